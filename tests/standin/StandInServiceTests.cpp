#include "standin/StandInService.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iterator>

namespace {

using Json = nlohmann::json;

class StandInServiceTest : public ::testing::Test {
  protected:
    StandInServiceTest() : client("127.0.0.1", service.start()) {}

    Json post(const std::string& view, const std::string& task, httplib::Params fields = {}) {
        fields.emplace("format", "raw");
        fields.emplace("option", "com_mobileapp");
        fields.emplace("view", view);
        fields.emplace("task", task);
        auto result = client.Post("/index.php", fields);
        EXPECT_TRUE(result);
        return result ? Json::parse(result->body, nullptr, false) : Json();
    }
    Json asClient(const std::string& view, const std::string& task, httplib::Params fields = {}) {
        fields.emplace("email", StandInService::demoClientEmail);
        fields.emplace("password", StandInService::demoClientPassword);
        return post(view, task, std::move(fields));
    }

    StandInService service{{":memory:", PasswordHash::Cost::Minimal}};
    httplib::Client client;
};

TEST_F(StandInServiceTest, EveryAuthenticatedRequestChecksTheCredentials) {
    const std::pair<const char*, const char*> authenticated[] = {
        {"private", "credits"},  {"private", "sync"},    {"packages", "enquire"},
        {"packages", "reading"}, {"reading", "enquire"}, {"reading", "spreadreading"},
        {"reading", "upload"},   {"reading", "fetch"},   {"reading", "refresh"},
        {"reading", "reply"},    {"clients", "upload"},  {"clients", "submit"},
    };
    for (const auto& [view, task] : authenticated) {
        const Json wrong =
            post(view, task, {{"email", StandInService::demoClientEmail}, {"password", "guess"}});
        EXPECT_EQ(wrong["status"], "Login Error") << view << "/" << task;
        const Json none = post(view, task);
        EXPECT_EQ(none["status"], "Login Error") << view << "/" << task;
    }
    const Json right = asClient("private", "credits");
    EXPECT_EQ(right["status"], "ok");
    EXPECT_EQ(right["email"], StandInService::demoClientEmail);
    EXPECT_EQ(right["credits"], 5000);
    EXPECT_EQ(right["groups"], "2");
}

TEST_F(StandInServiceTest, RequestsOutsideTheProtocolAreRefused) {
    auto result = client.Post("/index.php", httplib::Params{{"view", "private"}, {"task", "credits"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_EQ(post("private", "secrets")["status"], "Error");
}

TEST_F(StandInServiceTest, RegistrationValidatesAndThenTheAccountLogsIn) {
    httplib::Params form{{"firstname", "Mira"},
                         {"name", "Mira Holt"},
                         {"username", "mira@example.com"},
                         {"email", "mira@example.com"},
                         {"password", "tarot-7"},
                         {"password2", "tarot-7"},
                         {"newsletter", "1"}};
    auto mismatched = form;
    mismatched.find("password2")->second = "other";
    EXPECT_EQ(post("accounts", "register", mismatched)["status"], "Registration Error");
    EXPECT_EQ(post("accounts", "register", form)["status"], "OK");
    EXPECT_EQ(post("accounts", "register", form)["error"],
              "An account with this email address already exists.");

    const Json login = post("private", "credits", {{"email", "mira@example.com"}, {"password", "tarot-7"}});
    EXPECT_EQ(login["status"], "ok");
    EXPECT_EQ(login["credits"], 0);
    EXPECT_EQ(post("accounts", "recover", {{"email", "nobody@example.com"}})["status"], "OK")
        << "recovery does not reveal who has an account";
}

TEST_F(StandInServiceTest, PasswordsAreStoredOnlyAsHashes) {
    const auto folder = std::filesystem::temp_directory_path() / ("standin-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        StandInService onDisk({(folder / "service.sqlite").string(), PasswordHash::Cost::Minimal});
        onDisk.createAccount("ann@example.com", "plain-secret-42", 0, "2");
    }
    std::ifstream file(folder / "service.sqlite", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::filesystem::remove_all(folder);
    EXPECT_NE(bytes.find("ann@example.com"), std::string::npos);
    EXPECT_EQ(bytes.find("plain-secret-42"), std::string::npos);
    EXPECT_EQ(bytes.find(StandInService::demoClientPassword), std::string::npos);
}

TEST_F(StandInServiceTest, AnOrderSentTwiceIsChargedOnce) {
    const httplib::Params order{{"package", "1"}, {"question", "Will we move this year?"}, {"medium", "1"}};
    EXPECT_EQ(asClient("packages", "enquire", {{"package", "1"}})["productID"], "pkg.heart");
    const Json first = asClient("packages", "reading", order);
    const Json again = asClient("packages", "reading", order);
    ASSERT_EQ(first["status"], "ok");
    EXPECT_EQ(first["credits"], 5000 - 1200);
    EXPECT_EQ(again["credits"], 5000 - 1200);
    EXPECT_EQ(again["reading"]["id"], first["reading"]["id"]);
    EXPECT_EQ(first["reading"]["reader_name"], "Isolde Marrow");
    EXPECT_EQ(first["reading"]["question"], R"(["Will we move this year?"])");
}

TEST_F(StandInServiceTest, OrdersAreRefusedForUnavailableReadersAndShortBalances) {
    const Json unavailable = asClient("reading", "enquire", {{"spread", "305"}, {"reader", "4"}});
    EXPECT_EQ(unavailable["reader"], "Unavailable");
    service.createAccount("poor@example.com", "poor-pass", 100, "2");
    const Json poor = post("packages", "enquire",
                           {{"email", "poor@example.com"}, {"password", "poor-pass"}, {"package", "2"}});
    EXPECT_EQ(poor["status"], "Insufficient Credits");

    const Json spread = asClient("reading", "spreadreading",
                                 {{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}});
    ASSERT_EQ(spread["status"], "ok");
    EXPECT_EQ(spread["readerID"], 1);
    EXPECT_EQ(spread["spreadRef"], "SPR-" + spread["spreadID"].dump());
    EXPECT_EQ(spread["reading"]["id"], spread["readingID"]);
}

TEST_F(StandInServiceTest, NoClientSpreadGetsTheDemonstrationSpreadsWebID) {
    const httplib::Params order{{"spread", "305"}, {"reader", "1"}, {"cards", "12,-47,3"}, {"deck", "1"}};
    const Json first = asClient("reading", "spreadreading", order);
    ASSERT_EQ(first["status"], "ok");
    EXPECT_GT(first["spreadID"].get<long long>(), 1) << "web id 1 is the demonstration spread";

    service.createAccount("new@example.com", "new-pass", 5000, "2");
    const Json other = post("reading", "spreadreading", {{"email", "new@example.com"},
                                                         {"password", "new-pass"},
                                                         {"spread", "305"},
                                                         {"reader", "2"},
                                                         {"cards", "1,2,3"},
                                                         {"deck", "1"}});
    ASSERT_EQ(other["status"], "ok");
    EXPECT_GT(other["spreadID"].get<long long>(), first["spreadID"].get<long long>());
}

TEST_F(StandInServiceTest, ReadersReachOnlyTheReadingsAssignedToThem) {
    const Json reading = asClient("packages", "reading", {{"package", "2"}})["reading"];
    EXPECT_EQ(asClient("clients", "upload")["status"], "Access Denied") << "a client is no reader";

    service.createAccount("casimir@morvane.test", "reader-2", 0, "2,10", 2);
    const httplib::Params casimir{{"email", "casimir@morvane.test"}, {"password", "reader-2"}};
    const httplib::Params isolde{{"email", StandInService::demoReaderEmail},
                                 {"password", StandInService::demoReaderPassword}};
    auto with = [](httplib::Params fields, httplib::Params more) {
        fields.insert(more.begin(), more.end());
        return fields;
    };
    EXPECT_EQ(post("clients", "upload", casimir)["readings"].size(), 1u);
    EXPECT_EQ(post("clients", "upload", isolde)["readings"].size(), 0u);
    const std::string id = reading["id"].dump();
    EXPECT_EQ(post("clients", "submit", with(isolde, {{"readingID", id}, {"message", "x"}}))["status"],
              "Access Denied");
    EXPECT_EQ(post("clients", "submit",
                   with(casimir, {{"readingID", id}, {"message", "Take the offer."}}))["status"],
              "ok");
    EXPECT_EQ(asClient("reading", "fetch", {{"reading_id", id}})["reading"]["interpretation"],
              "Take the offer.");
}

TEST_F(StandInServiceTest, SyncKeepsTheAccountsSpreads) {
    httplib::MultipartFormDataItems parts = {{"format", "raw", "", ""},
                                             {"option", "com_mobileapp", "", ""},
                                             {"view", "private", "", ""},
                                             {"task", "sync", "", ""},
                                             {"email", StandInService::demoClientEmail, "", ""},
                                             {"password", StandInService::demoClientPassword, "", ""},
                                             {"spreads", R"([{"created":"1700000000","type":305}])", "", ""}};
    auto result = client.Post("/index.php", parts);
    ASSERT_TRUE(result);
    const Json answer = Json::parse(result->body);
    EXPECT_EQ(answer["status"], "ok");
    ASSERT_EQ(answer["spreads"].size(), 1u);
    EXPECT_EQ(answer["spreads"][0]["type"], 305);
}

TEST_F(StandInServiceTest, PagesEscapeWhatTheyShow) {
    auto testimonials = client.Get(
        "/index.php?option=com_mobileapp&view=tarotreaders&task=testimonials&format=raw&alias=wren");
    ASSERT_TRUE(testimonials);
    EXPECT_EQ(testimonials->status, 200);
    EXPECT_NE(testimonials->body.find("Wren&#39;s moon reading"), std::string::npos);
    auto unknown =
        client.Get("/index.php?option=com_mobileapp&view=tarotreaders&task=testimonials&alias=%3Cscript%3E");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(StandInServiceTest, FaultsApplyToTheNextRequestOfTheirKind) {
    service.addFault("private", "credits", {StandInFault::Kind::Refuse});
    service.addFault("private", "credits", {StandInFault::Kind::WrongContentType});
    service.addFault("private", "credits", {StandInFault::Kind::DropConnection});
    httplib::Params login{{"format", "raw"},
                          {"option", "com_mobileapp"},
                          {"view", "private"},
                          {"task", "credits"},
                          {"email", StandInService::demoClientEmail},
                          {"password", StandInService::demoClientPassword}};
    auto refused = client.Post("/index.php", login);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    auto html = client.Post("/index.php", login);
    ASSERT_TRUE(html);
    EXPECT_EQ(html->get_header_value("Content-Type"), "text/html");
    EXPECT_FALSE(client.Post("/index.php", login)) << "the connection closes without an answer";
    EXPECT_EQ(asClient("private", "credits")["status"], "ok");
    EXPECT_EQ(service.journal().size(), 4u);
}

TEST_F(StandInServiceTest, ReadersAndDecksHavePictures) {
    for (const char* path : {"/img/isolde.png", "/img/deck3.png"}) {
        auto picture = client.Get(path);
        ASSERT_TRUE(picture) << path;
        EXPECT_EQ(picture->status, 200) << path;
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(picture->body.substr(1, 3), "PNG") << path;
    }
    for (const char* path :
         {"/img/nobody.png", "/img/deck99.png", "/img/..%2Fservice.png", "/img/ISOLDE.png"}) {
        auto missing = client.Get(path);
        ASSERT_TRUE(missing) << path;
        EXPECT_EQ(missing->status, 404) << path;
    }
}

} // namespace
