#include "standin/StandInService.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

using Json = nlohmann::json;

// The client's conversation on the stand-in, as the app's multipart uploads send it.
class StandInReadingsTest : public ::testing::Test {
  protected:
    StandInReadingsTest() : client("127.0.0.1", service.start()) {}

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
    long long reading(long long status, const std::string& email = StandInService::demoClientEmail) {
        long long id = 0;
        service.changeReadings([&](StandInReadings& readings) {
            id = readings.addReading(email, 1, {{"question", "Will it rain?"}});
            readings.changeReading(id, {{"status", status}});
        });
        return id;
    }

    StandInService service{{":memory:", PasswordHash::Cost::Minimal}};
    httplib::Client client;
};

const std::string jpegBytes = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(64, 'x');

TEST_F(StandInReadingsTest, ReadingIdsNeverMeetTheAppsSampleReading) {
    EXPECT_GE(reading(1), 1001);
}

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
    const std::string path = url.substr(url.find("/attachment/"));
    const auto served = client.Get(path);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body, jpegBytes);
    EXPECT_EQ(client.Get("/attachment/..%2Fservice.jpg")->status, 404);
}

TEST_F(StandInReadingsTest, APhotoIsServedOnlyToThoseTheReadingIsShownTo) {
    const long long id = reading(8);
    const Json answer = upload("photo", std::to_string(id), "imagedata", jpegBytes, "photo.jpg");
    const std::string url = answer["reading"]["attachments"].begin().value()["url"];
    const std::string path = url.substr(url.find("/attachment/"));
    const std::string number = path.substr(12, path.find('-') - 12);

    // The reader the reading is assigned to gets the same address with the desk's records.
    auto desk = client.Post("/index.php", httplib::Params{{"format", "raw"},
                                                          {"option", "com_mobileapp"},
                                                          {"view", "clients"},
                                                          {"task", "upload"},
                                                          {"email", StandInService::demoReaderEmail},
                                                          {"password", StandInService::demoReaderPassword}});
    ASSERT_TRUE(desk);
    EXPECT_EQ(Json::parse(desk->body)["readings"][0]["attachments"].begin().value()["url"], url);
    EXPECT_EQ(client.Get(path)->status, 200);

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
    std::string largest = jpegBytes + std::string(StandInReadings::largestPhoto - jpegBytes.size(), 'x');
    EXPECT_EQ(upload("photo", std::to_string(id), "imagedata", largest, "photo.jpg")["status"], "ok");
}

TEST_F(StandInReadingsTest, ANewSpreadJoinsTheReadingItWasAskedFor) {
    const long long id = reading(9);
    EXPECT_EQ(upload("addspread", std::to_string(id), "spread", "not json")["status"], "Error");
    const Json answer =
        upload("addspread", std::to_string(id), "spread", R"({"created":"2026-12-14 10:00:00","type":312})");
    ASSERT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["reading"]["status"], 1);
    EXPECT_EQ(answer["spread"]["readings"], std::to_string(id));
    EXPECT_EQ(answer["reading"]["spreads"], answer["spread"]["id"]);
    EXPECT_EQ(upload("addspread", std::to_string(id), "spread", R"({"type":312})")["status"], "State Error");
}

} // namespace
