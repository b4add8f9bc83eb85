/*
 * Tests MorvaneUtilities' static helpers. Calendar arithmetic is checked in the container's local
 * zone across month ends, leap years and daylight-saving changes, and day counts and "today"
 * checks run against the container's clock. Other tests cover relative age texts, conversions
 * between dates and date strings, email validation, parsing JSON objects only, small text helpers,
 * resizing bitmaps at the screen scale, and the cloud container lookup. Each test runs in a
 * TemporaryContainer fixture, whose zone and clock the expected texts depend on. Most tests are
 * tables of cases, with SCOPED_TRACE naming the failing case.
 */
#include "TemporaryContainer.h"
#include "app/MorvaneUtilities.h"
#include "platform/foundation/Container.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using foundation::Date;
using Utilities = MorvaneUtilities;

namespace {

// A local date in the container's zone; hour and minute default to midnight.
Date at(int year, int month, int day, int hour = 0, int minute = 0) {
    return TemporaryContainer::localDate(year, month, day, hour, minute);
}

class MorvaneUtilitiesTest : public testing::Test {
  protected:
    TemporaryContainer container;
};

TEST_F(MorvaneUtilitiesTest, CalendarArithmetic) {
    struct Case {
        const char* name;
        Date input;
        std::function<Date(Date)> operation;
        const char* expected;
    };
    const auto advance = [](int days) {
        // changeDateAdvanceDays returns an optional. value() throws when it is empty, which fails
        // the case.
        return [days](Date date) { return Utilities::changeDateAdvanceDays(date, days).value(); };
    };
    const auto monday = [](bool skip) {
        return [skip](Date date) { return Utilities::nextMonday(date, skip); };
    };
    const auto weekStart = [](Date date) { return Utilities::startOfWeekTimeScale(date); };
    // The setters roll over and reset the time to midnight. 29 February 2016 moved to 2017 becomes
    // 1 March. 31 December plus two months becomes 31 February, three days past 28 February in
    // 2017 (3 March) and two days past 29 February in 2016 (2 March). changeTime 24:30 rolls into
    // the next day. Advancing keeps the wall-clock time across the 26 March and 29 October
    // changes. nextMonday returns Monday itself unless skipping, keeping the time. A Sunday
    // belongs to the week that began the previous Monday.
    const Case cases[] = {
        {"29 February to a common year", at(2016, 2, 29, 13, 45),
         [](Date d) { return Utilities::changeDateToYear(d, 2017); }, "2017-03-01 00:00:00"},
        {"29 February to a leap year", at(2016, 2, 29, 13, 45),
         [](Date d) { return Utilities::changeDateToYear(d, 2020); }, "2020-02-29 00:00:00"},
        {"31 December plus 2 months", at(2016, 12, 31, 10),
         [](Date d) { return Utilities::changeDateAddMonths(d, 2); }, "2017-03-03 00:00:00"},
        {"31 December plus 2 months into a leap year", at(2015, 12, 31, 10),
         [](Date d) { return Utilities::changeDateAddMonths(d, 2); }, "2016-03-02 00:00:00"},
        {"January minus 1 month", at(2017, 1, 15, 10),
         [](Date d) { return Utilities::changeDateAddMonths(d, -1); }, "2016-12-15 00:00:00"},
        {"31 January to February", at(2017, 1, 31, 10),
         [](Date d) { return Utilities::changeDateToMonth(d, 2); }, "2017-03-03 00:00:00"},
        {"day 31 of April", at(2017, 4, 10, 10), [](Date d) { return Utilities::changeDateToDay(d, 31); },
         "2017-05-01 00:00:00"},
        {"29 February plus a year", at(2016, 2, 29, 10),
         [](Date d) { return Utilities::changeDateAddYears(d, 1); }, "2017-03-01 00:00:00"},
        {"time 24:30 rolls into the next day", at(2017, 6, 10, 8, 15),
         [](Date d) { return Utilities::changeTime(d, 24, 30); }, "2017-06-11 00:30:00"},
        {"time 23:30", at(2017, 6, 10, 8, 15), [](Date d) { return Utilities::changeTime(d, 23, 30); },
         "2017-06-10 23:30:00"},
        {"advance over the spring change", at(2017, 3, 25, 8), advance(2), "2017-03-27 08:00:00"},
        {"advance over the autumn change", at(2017, 10, 28, 23, 30), advance(1), "2017-10-29 23:30:00"},
        {"advance over the new year", at(2017, 12, 31, 23, 30), advance(1), "2018-01-01 23:30:00"},
        {"advance backwards", at(2017, 3, 1, 12), advance(-1), "2017-02-28 12:00:00"},
        {"next Monday from Monday", at(2017, 6, 12, 10), monday(false), "2017-06-12 10:00:00"},
        {"next Monday from Monday, skipping", at(2017, 6, 12, 10), monday(true), "2017-06-19 10:00:00"},
        {"next Monday from Tuesday", at(2017, 6, 13, 10), monday(false), "2017-06-19 10:00:00"},
        {"next Monday from Wednesday, skipping", at(2017, 6, 14, 10), monday(true), "2017-06-19 10:00:00"},
        {"next Monday from Thursday", at(2017, 6, 15, 10), monday(false), "2017-06-19 10:00:00"},
        {"next Monday from Friday, skipping", at(2017, 6, 16, 10), monday(true), "2017-06-19 10:00:00"},
        {"next Monday from Saturday", at(2017, 6, 17, 10), monday(false), "2017-06-19 10:00:00"},
        {"next Monday from Saturday, skipping", at(2017, 6, 17, 10), monday(true), "2017-06-19 10:00:00"},
        {"next Monday from Sunday", at(2017, 6, 18, 10), monday(false), "2017-06-19 10:00:00"},
        {"next Monday from Sunday, skipping", at(2017, 6, 18, 10), monday(true), "2017-06-19 10:00:00"},
        {"next Monday over the spring change", at(2017, 3, 25, 22), monday(false), "2017-03-27 22:00:00"},
        {"week start of Monday", at(2017, 6, 12, 10), weekStart, "2017-06-12 10:00:00"},
        {"week start of Wednesday", at(2017, 6, 14, 10), weekStart, "2017-06-12 10:00:00"},
        {"week start of Saturday", at(2017, 6, 17, 10), weekStart, "2017-06-12 10:00:00"},
        {"week start of Sunday", at(2017, 6, 18, 10), weekStart, "2017-06-12 10:00:00"},
        {"week start of the autumn change's Sunday night", at(2017, 10, 29, 23, 30), weekStart,
         "2017-10-23 23:30:00"},
        {"week start over the spring change", at(2017, 3, 28, 0, 30), weekStart, "2017-03-27 00:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemporaryContainer::localText(c.operation(c.input)), c.expected);
    }
    // No date in gives no date out.
    EXPECT_EQ(Utilities::changeDateAdvanceDays(std::nullopt, 1), std::nullopt);
}

TEST_F(MorvaneUtilitiesTest, DayQuestions) {
    struct Case {
        const char* name;
        Date first;
        Date second;
        int days;
    };
    // Calendar days, not 24-hour periods. 25 March 23:00 to 27 March 01:00 is 25 hours across the
    // spring change, yet counts as 2. Reversed, it counts as -2.
    const Case cases[] = {
        {"same day", at(2017, 6, 14, 1), at(2017, 6, 14, 23), 0},
        {"late evening to early morning", at(2017, 3, 25, 23), at(2017, 3, 27, 1), 2},
        {"backwards", at(2017, 3, 27, 1), at(2017, 3, 25, 23), -2},
        {"over the autumn change", at(2017, 10, 28, 12), at(2017, 10, 30, 0), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utilities::daysBetweenDate(c.first, c.second), c.days);
    }

    // The clock stands at 2017-06-14 10:00.
    EXPECT_TRUE(Utilities::isDateToday(at(2017, 6, 14)));
    // The last second of the day still counts as today. The day before, the same date a year
    // earlier, and no date do not.
    EXPECT_TRUE(Utilities::isDateToday(TemporaryContainer::localDate(2017, 6, 14, 23, 59, 59)));
    EXPECT_FALSE(Utilities::isDateToday(TemporaryContainer::localDate(2017, 6, 13, 23, 59, 59)));
    EXPECT_FALSE(Utilities::isDateToday(at(2016, 6, 14, 10)));
    EXPECT_FALSE(Utilities::isDateToday(std::nullopt));
    EXPECT_EQ(Utilities::getMonth(at(2017, 12, 31, 23, 59)), 12u);
}

TEST_F(MorvaneUtilitiesTest, AgeTexts) {
    struct Case {
        double minutes;
        const char* text;
    };
    // Negative and sub-minute ages give "0 mins", and 1 to under 2 minutes gives "a minute".
    // Minutes are shown up to 60, then whole hours truncated up to 2880 (48 hours), then whole
    // days truncated. So 119.9 gives "1 hour" and 4319 gives "2 days".
    const Case cases[] = {
        {-5, "0 mins"},   {0, "0 mins"},      {0.9, "0 mins"},  {1, "a minute"},   {1.5, "a minute"},
        {2, "2 mins"},    {60, "60 mins"},    {61, "1 hour"},   {119.9, "1 hour"}, {120, "2 hours"},
        {179, "2 hours"}, {2880, "48 hours"}, {2881, "2 days"}, {4319, "2 days"},  {4320, "3 days"},
    };
    // Each age is measured back from this one instant.
    const Date now = Date::now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(Utilities::getPastTimeSinceUTCString(now.addingTimeInterval(-c.minutes * 60)), c.text);
    }
}

TEST_F(MorvaneUtilitiesTest, TimeScaleStrings) {
    EXPECT_EQ(Utilities::getTimeScaleFromDate(at(2017, 3, 26, 0, 30)), "2017-03-26");
    // 10:00 local in June prints as 09:00 UTC, so the container's zone is one hour ahead of UTC
    // then.
    EXPECT_EQ(Utilities::getUTCFormatDate(at(2017, 6, 14, 10)), "2017-06-14 09:00:00");

    // A "YYYY-MM-DD" text plus hour and minute gives a local date. Other orders and the empty text
    // give nothing.
    const auto reminder = Utilities::getDateFromTimeScaleString("2017-03-26", 8, 5);
    ASSERT_TRUE(reminder);
    EXPECT_EQ(TemporaryContainer::localText(*reminder), "2017-03-26 08:05:00");
    EXPECT_EQ(Utilities::getDateFromTimeScaleString("26-03-2017", 8, 5), std::nullopt);
    EXPECT_EQ(Utilities::getDateFromTimeScaleString("", 8, 5), std::nullopt);

    struct Case {
        const char* question;
        int kind;
        std::optional<std::string> timeScale;
    };
    // kind 1 reads "Week beginning <weekday>, <Month> <day>, <year>" as that date. kind 2 reads a
    // bare year as 1 January. kind 3 reads "<Month> <year>" as the first of the month. Other
    // wordings, and kind 4, give nothing.
    const Case cases[] = {
        {"Week beginning Monday, June 12, 2017", 1, "2017-06-12"},
        {"Week of Monday, June 12, 2017", 1, std::nullopt},
        {"2018", 2, "2018-01-01"},
        {"next year", 2, std::nullopt},
        {"June 2017", 3, "2017-06-01"},
        {"2017 June", 3, std::nullopt},
        {"June 2017", 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(Utilities::getTimeScaleFromQuestion(c.question, c.kind), c.timeScale);
    }
}

TEST_F(MorvaneUtilitiesTest, ValidateEmail) {
    struct Case {
        std::string address;
        bool valid;
    };
    // Only lower-case addresses pass. A quoted local part and a bracketed IP domain are accepted.
    // A domain without a dot, a label starting or ending with '-', doubled dots or '@', a space,
    // the empty text and a 262-character address are refused.
    const Case cases[] = {
        {"someone@example.com", true},
        {"some.one+tag@mail.example.co.uk", true},
        {"\"quoted.name\"@example.com", true},
        {"someone@[192.168.0.1]", true},
        {"Someone@example.com", false},
        {"someone@Example.com", false},
        {"someone@example", false},
        {"someone@-example.com", false},
        {"someone@example-.com", false},
        {"some..one@example.com", false},
        {"someone@@example.com", false},
        {"someone example@example.com", false},
        {"", false},
        {std::string(250, 'a') + "@example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(Utilities::validateEmail(c.address), c.valid);
    }
}

TEST_F(MorvaneUtilitiesTest, RetrieveJSONItemsAnswersObjectsOnly) {
    const auto object = Utilities::retrieveJSONItems(R"({"status": 1, "error": null})");
    ASSERT_TRUE(object);
    EXPECT_EQ((*object)["status"], 1);
    // Anything but a JSON object gives nothing: arrays, strings, numbers, null, the empty text and
    // truncated JSON.
    for (const char* text : {"[1, 2]", "\"text\"", "12", "null", "", "{\"open\": "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Utilities::retrieveJSONItems(text), std::nullopt);
    }
}

TEST_F(MorvaneUtilitiesTest, TextHelpers) {
    struct Case {
        std::optional<std::string> url;
        std::optional<std::string> videoID;
    };
    // The ID is taken from the v= query up to '&', or from the short link's path. An empty embed
    // path gives an empty text rather than nothing. A bare word is returned as is, and no URL
    // gives nothing.
    const Case cases[] = {
        {"https://www.youtube.com/watch?v=abc123&feature=share", "abc123"},
        {"https://www.youtube.com/watch?v=abc123", "abc123"},
        {"https://youtu.be/xyz789", "xyz789"},
        {"https://youtube.com/embed/", ""},
        {"plainid", "plainid"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.value_or("none"));
        EXPECT_EQ(Utilities::extractYouTubeVideoIDFromURL(c.url), c.videoID);
    }
    // Keeps ASCII letters and spaces only. Hyphen, apostrophe, digits, comma and the non-ASCII
    // bytes are dropped.
    EXPECT_EQ(Utilities::alphabetCharactersOnlyString("Anne-Marie O'Neil 3rd, Zo\xc3\xab"),
              "AnneMarie ONeil rd Zo");
    // Spaces and tabs go from both ends; an all-blank text becomes empty.
    EXPECT_EQ(Utilities::trimmedBlanks(" \t Ann Lee \t"), "Ann Lee");
    EXPECT_EQ(Utilities::trimmedBlanks("   "), "");
}

TEST_F(MorvaneUtilitiesTest, ImageResizeRedrawsTheWholePictureAtScreenScale) {
    constexpr services::Pixel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, clear{};
    // A 2 by 1 picture at scale 1, red on the left and blue on the right.
    const services::Bitmap redBlue =
        *services::Bitmap::fromPixels(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}, /*scale=*/1.0);
    struct Case {
        const char* what;
        services::Bitmap image;
        ui::Size size;
        int width, height;
        services::Pixel left, right;
    };
    // Sizes are in points and multiplied by the screen scale of 2, then rounded. So 1.5 by 1 gives
    // 3 by 2, and 323.6 gives 647.2, rounded to 647. Red and blue at opposite corners show the
    // whole picture was stretched. An empty source gives a transparent 4 by 4. Zero, negative, NaN
    // and huge sizes give an empty result, and reading a pixel outside it is expected to give
    // transparent.
    const Case cases[] = {
        {"stretched, not cropped", redBlue, {1.5, 1}, 3, 2, red, blue},
        {"fractional points round to whole pixels", redBlue, {200, 323.6}, 400, 647, red, blue},
        {"nothing drawn stays transparent", services::Bitmap(), {2, 2}, 4, 4, clear, clear},
        {"no width", redBlue, {0, 5}, 0, 0, clear, clear},
        {"negative", redBlue, {-3, 5}, 0, 0, clear, clear},
        {"not a number", redBlue, {NAN, 5}, 0, 0, clear, clear},
        {"beyond the image tools' limits", redBlue, {1e12, 1}, 0, 0, clear, clear},
    };
    // Every expected pixel size assumes a screen scale of 2.
    ASSERT_EQ(ui::Screen::main().scale(), 2.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const services::Bitmap resized = Utilities::imageResize(c.image, c.size);
        EXPECT_EQ(resized.width(), c.width);
        EXPECT_EQ(resized.height(), c.height);
        EXPECT_EQ(resized.pixel(0, 0), c.left);
        EXPECT_EQ(resized.pixel(c.width - 1, c.height - 1), c.right);
        if (!resized.isEmpty()) {
            // The scale is only checked on a non-empty result.
            EXPECT_EQ(resized.scale(), 2.0);
        }
    }
}

TEST_F(MorvaneUtilitiesTest, ICloudContainerFollowsTheSignIn) {
    // The container is shared, so the sign-in flag set here outlives this test.
    auto& shared = foundation::Container::shared();
    shared.setICloudSignedIn(false);
    EXPECT_EQ(Utilities::iCloudContainer(), std::nullopt);
    shared.setICloudSignedIn(true);
    EXPECT_EQ(Utilities::iCloudContainer(), "MORVANE.com.morvane.Morvane");
}

} // namespace
