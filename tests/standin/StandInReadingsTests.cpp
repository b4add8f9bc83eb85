#include "AppForm.h"
#include "standin/StandInService.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

using Json = nlohmann::json;

// The client's conversation on the stand-in, as the app's multipart uploads send it.
class StandInReadingsTest : public ::testing::Test {
  protected:
    // The client is built from service.start() in the initializer list, which works only because
    // `service` is declared before `client`.
    StandInReadingsTest() : client("127.0.0.1", service.start()) {
        // The client's two-minute waits match the request deadline set in options(), so the
        // largest photo is not cut off by the client first.
        client.set_read_timeout(std::chrono::minutes(2));
        client.set_write_timeout(std::chrono::minutes(2));
    }

    // Each call signs in as the demo client on the reading view. The last item carries the value
    // under test: with a file name it goes as an image/jpeg file, and without one as a plain
    // field. A body that is not JSON parses to a discarded value rather than throwing, and a
    // failed request gives a null Json.
    Json upload(const std::string& task, const std::string& readingID, const std::string& name,
                const std::string& bytes, const std::string& fileName = "") {
        const httplib::MultipartFormDataItems items = {
            {"format", "raw", "", ""},
            {"option", "com_mobileapp", "", ""},
            {"view", "reading", "", ""},
            {"task", task, "", ""},
            {"email", StandInService::demoClientEmail, "", ""},
            {"password", StandInService::demoClientPassword, "", ""},
            {"reading", readingID, "", ""},
            {name, bytes, fileName, fileName.empty() ? "" : "image/jpeg"}};
        auto result = client.Post("/index.php", items);
        EXPECT_TRUE(result);
        return result ? Json::parse(result->body, nullptr, false) : Json();
    }
    // Adds a question for `email` inside changeReadings and then sets its status. The id is
    // captured by reference out of the callback, so it is set once changeReadings returns.
    long long reading(long long status, const std::string& email = StandInService::demoClientEmail) {
        long long id = 0;
        service.changeReadings([&](StandInReadings& readings) {
            id = readings.addReading(email, 1, {{"question", "Will it rain?"}});
            readings.changeReading(id, {{"status", status}});
        });
        return id;
    }

    // A request here carries up to the largest photo, which a busy machine reads and parses more slowly
    // than the usual deadline and the client's usual wait allow; the limits of size are what is tried.
    static StandInOptions options() {
        StandInOptions options{":memory:", PasswordHash::Cost::Minimal};
        options.limits.requestDeadline = std::chrono::minutes(2);
        return options;
    }

    StandInService service{options()};
    httplib::Client client;
};

// The four leading bytes are what the service must accept as a photo, padded with 64 filler bytes.
// The "<svg/>" bodies used below lack them.
const std::string jpegBytes = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, 'x');

// Three uploads are refused: one to a reading in the wrong state, one to another account's
// reading, and one that is not a JPEG. Only then does an accepted upload change the reading's
// status and question and serve its bytes back unchanged.
TEST_F(StandInReadingsTest, APhotoIsTakenOnlyWhenAskedForAndOnlyAsJPEG) {
    const long long asked = reading(8);
    const long long notAsked = reading(3);
    service.createAccount("other@example.com", "other-pass", 0, "2");
    const long long otherAccounts = reading(8, "other@example.com");
    EXPECT_EQ(upload("photo", std::to_string(notAsked), "imagedata", jpegBytes, "photo.jpg")["status"],
              "State Error");
    EXPECT_EQ(upload("photo", std::to_string(otherAccounts), "imagedata", jpegBytes, "photo.jpg")["error"],
              "This reading is not on your account.");
    EXPECT_EQ(upload("photo", std::to_string(asked), "imagedata", "<svg/>", "photo.jpg")["status"], "Error");

    const Json answer = upload("photo", std::to_string(asked), "imagedata", jpegBytes, "photo.jpg");
    ASSERT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["reading"]["status"], 1);
    EXPECT_EQ(answer["reading"]["question"], R"(["Will it rain?","Attachment: \"Photo 1\""])");
    const auto& attachments = answer["reading"]["attachments"];
    ASSERT_EQ(attachments.size(), 1u);
    const std::string url = attachments.begin().value()["url"];
    // Only the path from "/attachment/" on is kept, so whatever host the service writes into the
    // address does not matter.
    const std::string path = url.substr(url.find("/attachment/"));
    const auto served = client.Get(path);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, jpegBytes);
    // An encoded "../" in the name must not reach any file outside the attachments.
    EXPECT_EQ(client.Get("/attachment/..%2Fservice.jpg")->status, 404);
}

TEST_F(StandInReadingsTest, APhotoIsServedOnlyToThoseTheReadingIsShownTo) {
    const long long id = reading(8);
    const Json answer = upload("photo", std::to_string(id), "imagedata", jpegBytes, "photo.jpg");
    const std::string url = answer["reading"]["attachments"].begin().value()["url"];
    const std::string path = url.substr(url.find("/attachment/"));
    // Paths have the form "/attachment/<number>-<key>.jpg", and "/attachment/" is 12 characters
    // long, so "/attachment/17-…" gives the number "17".
    const std::string number = path.substr(12, path.find('-') - 12);

    // The reader the reading is assigned to gets the same address with the desk's records.
    auto desk = client.Post("/index.php", appForm("clients", "upload",
                                                  {{"email", StandInService::demoReaderEmail},
                                                   {"password", StandInService::demoReaderPassword}}));
    ASSERT_TRUE(desk);
    // The desk's records for the assigned reader carry the same attachment address the client's
    // upload answer gave.
    EXPECT_EQ(Json::parse(desk->body)["readings"][0]["attachments"].begin().value()["url"], url);
    EXPECT_EQ(client.Get(path)->status, 200);

    // Changing the first of the key's 32 characters gives a different key of the same length. The
    // guesses below try no key, this wrong key, and the right key on the next number, and each
    // must get a 404.
    std::string otherKey = path.substr(path.find('-') + 1, 32);
    otherKey[0] = otherKey[0] == 'a' ? 'b' : 'a';
    for (const std::string& guess :
         {"/attachment/" + number + ".jpg", "/attachment/" + number + "-" + otherKey + ".jpg",
          "/attachment/" + std::to_string(std::stoll(number) + 1) + path.substr(path.find('-'))}) {
        auto refused = client.Get(guess);
        ASSERT_TRUE(refused) << guess;
        EXPECT_EQ(refused->status, 404) << guess;
    }
}

TEST_F(StandInReadingsTest, APhotoAsLargeAsAllowedFitsInARequest) {
    const long long id = reading(8);
    // The photo is exactly largestPhoto bytes with the JPEG leading bytes kept, so the
    // request-size limits must admit the whole photo plus its form fields.
    std::string largest = jpegBytes + std::string(StandInReadings::largestPhoto - jpegBytes.size(), 'x');
    EXPECT_EQ(upload("photo", std::to_string(id), "imagedata", largest, "photo.jpg")["status"], "ok");
}

TEST_F(StandInReadingsTest, ANewSpreadJoinsTheReadingItWasAskedFor) {
    const long long id = reading(9);
    // Both plain text and 70000 nested arrays must be answered with status "Error".
    for (const std::string& unreadable :
         {std::string("not json"), std::string(70000, '[') + std::string(70000, ']')}) {
        EXPECT_EQ(upload("addspread", std::to_string(id), "spread", unreadable)["status"], "Error");
    }
    const Json answer =
        upload("addspread", std::to_string(id), "spread", R"({"created":"2026-12-14 10:00:00","type":312})");
    ASSERT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["reading"]["status"], 1);
    // The spread's "readings" field holds the reading id as a string, and the reading's "spreads"
    // field holds the new spread's id.
    EXPECT_EQ(answer["spread"]["readings"], std::to_string(id));
    EXPECT_EQ(answer["reading"]["spreads"], answer["spread"]["id"]);
    // Once the spread has joined, the reading's status is 1, so a second spread for it is refused
    // as "State Error".
    EXPECT_EQ(upload("addspread", std::to_string(id), "spread", R"({"type":312})")["status"], "State Error");
}

// The reader's side of the website: asking for a new spread (with a sketch) or a photo, signed in
// as the reader the reading is assigned to.
TEST_F(StandInReadingsTest, TheReaderAsksForANewSpreadWithASketchAndThenAPhoto) {
    const long long id = reading(3);
    const auto ask = [&](const std::string& task, const std::string& email, const std::string& password,
                         const std::string& picture) {
        // Only the picture is optional here; a non-empty `picture` is added as a JPEG file named
        // sketch.jpg.
        httplib::MultipartFormDataItems items = {{"format", "raw", "", ""},
                                                 {"option", "com_mobileapp", "", ""},
                                                 {"view", "clients", "", ""},
                                                 {"task", task, "", ""},
                                                 {"email", email, "", ""},
                                                 {"password", password, "", ""},
                                                 {"readingID", std::to_string(id), "", ""},
                                                 {"message", "Please draw again, as in my sketch.", "", ""}};
        if (!picture.empty()) {
            items.push_back({"picture", picture, "sketch.jpg", "image/jpeg"});
        }
        auto result = client.Post("/index.php", items);
        return result ? Json::parse(result->body, nullptr, false) : Json();
    };
    const std::string reader = StandInService::demoReaderEmail;
    const std::string password = StandInService::demoReaderPassword;
    // The demo client is not the assigned reader, so the request is refused before the picture is
    // looked at.
    EXPECT_EQ(
        ask("askspread", StandInService::demoClientEmail, StandInService::demoClientPassword, "")["status"],
        "Access Denied");
    EXPECT_EQ(ask("askspread", reader, password, "<svg/>")["status"], "Error");
    ASSERT_EQ(ask("askspread", reader, password, jpegBytes)["status"], "ok");

    // The client's next spread upload shows the reader's message in the preamble, with the sketch
    // as the reading's only attachment.
    Json record = upload("addspread", std::to_string(id), "spread", R"({"type":312})")["reading"];
    EXPECT_EQ(record["preamble"], R"(["Please draw again, as in my sketch. Attachment: \"Sketch 1\""])");
    ASSERT_EQ(record["attachments"].size(), 1u);
    EXPECT_EQ(record["attachments"].begin().value()["title"], "Sketch 1");
    EXPECT_EQ(record["status"], 1) << "the new spread went back to the reader";

    // Asking for a photo lets the client's photo upload through, which adds a second attachment
    // next to the sketch.
    ASSERT_EQ(ask("askphoto", reader, password, "")["status"], "ok");
    const Json photo = upload("photo", std::to_string(id), "imagedata", jpegBytes, "photo.jpg");
    ASSERT_EQ(photo["status"], "ok") << photo.dump();
    record = photo["reading"];
    EXPECT_EQ(record["attachments"].size(), 2u);
    EXPECT_NE(record["question"].get<std::string>().find(R"(Attachment: \"Photo 1\")"), std::string::npos);
}

// What a person writes is taken up to the documented limit, far beyond the HTTP library's own 8 KB
// for forms; beyond it the service refuses in words, never by dropping the connection.
TEST_F(StandInReadingsTest, LongMessagesAreTakenUpToTheLimitAndRefusedBeyondIt) {
    const long long id = reading(4);
    service.changeReadings([&](StandInReadings& readings) {
        readings.changeReading(id, {{"interpretation", "The cards say yes."}});
    });
    const auto reply = [&](const std::string& text) {
        auto result = client.Post("/index.php", appForm("reading", "reply",
                                                        {{"email", StandInService::demoClientEmail},
                                                         {"password", StandInService::demoClientPassword},
                                                         {"reading_id", std::to_string(id)},
                                                         {"question", text}}));
        // A failed request gives the pair {0, null} rather than throwing.
        return result ? std::pair{result->status, Json::parse(result->body, nullptr, false)}
                      : std::pair{0, Json()};
    };
    // One byte past largestMessage is still a normal 200 answer that names the problem.
    const auto [tooLongStatus, tooLong] = reply(std::string(StandInService::largestMessage + 1, 'a'));
    EXPECT_EQ(tooLongStatus, 200);
    EXPECT_EQ(tooLong["status"], "Message Too Long");
    // A body past largestForm is refused at the HTTP level with 413 rather than by dropping the
    // connection.
    EXPECT_EQ(reply(std::string(StandInService::largestForm + 1, 'a')).first, 413);

    // A 200 KB reply, so the test holds only while largestMessage is at least that large; the
    // stored feedback is the JSON text of an array holding it whole.
    const std::string longReply(200 * 1024, 'w');
    const auto [status, answer] = reply(longReply);
    EXPECT_EQ(status, 200);
    ASSERT_EQ(answer["status"], "ok");
    EXPECT_TRUE(answer["reading"]["feedback"] == Json::array({longReply}).dump())
        << "the whole reply is kept";
}

} // namespace
