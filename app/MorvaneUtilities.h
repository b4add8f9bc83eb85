#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/services/Bitmap.h"
#include "platform/ui/Rect.h"

#include <optional>
#include <string>
#include <string_view>

// Calendar arithmetic, the day strings forecast spreads carry (TimeScaleString "yyyy-MM-dd"),
// short age texts, e-mail checking, JSON parsing and picture resizing, shared by the whole app.
// Stateless; any thread. Dates are read in the user's current calendar and the local time zone; day
// steps are calendar days, so the time of day survives daylight-saving changes.
class MorvaneUtilities final {
  public:
    MorvaneUtilities() = delete;

    // The orientations of the screens that fix theirs: portrait on iPhone, either landscape on iPad.
    static unsigned fixedInterfaceOrientations();
    // The identifier of the app's iCloud container while iCloud is available, else none.
    static std::optional<std::string> iCloudContainer();
    static std::optional<std::string> extractYouTubeVideoIDFromURL(const std::optional<std::string>& url);
    // The whole picture stretched into a new bitmap, with transparency, of `size` points at the main
    // screen's scale; the empty bitmap for a size the image tools would refuse.
    static services::Bitmap imageResize(const services::Bitmap& image, ui::Size size);

    static bool isDateToday(const std::optional<foundation::Date>& date);
    // Day boundaries from the start of the first date's day to the start of the second's.
    static int daysBetweenDate(foundation::Date first, foundation::Date second);
    // "a minute", "%tu mins", "1 hour", "%tu hours" or "%tu days" since the date (future = 0 mins).
    static std::string getPastTimeSinceUTCString(foundation::Date date);
    static bool validateEmail(std::string_view text);
    // The parsed JSON only when its top level is an object.
    static std::optional<foundation::Json> retrieveJSONItems(std::string_view data);
    static std::string getUTCFormatDate(foundation::Date date);

    static std::string getTimeScaleFromDate(foundation::Date date);
    static std::optional<foundation::Date> getDateFromTimeScaleString(const std::string& timeScale,
                                                                      unsigned hours, unsigned minutes);
    // Kind 1: "Week beginning <full date>"; 2: a year number; 3: "MMMM yyyy"; others: none.
    static std::optional<std::string> getTimeScaleFromQuestion(const std::string& question, int forecastType);

    // The same day at the given time, seconds 0; an hour of 24 or more rolls into the next day.
    static foundation::Date changeTime(foundation::Date date, int hours, int minutes);
    // These answer midnight; fields beyond their range roll over (29 February to 2017 is 1 March).
    static foundation::Date changeDateToYear(foundation::Date date, int year);
    static foundation::Date changeDateToMonth(foundation::Date date, int month);
    static foundation::Date changeDateToDay(foundation::Date date, int day);
    static foundation::Date changeDateAddMonths(foundation::Date date, int months);
    static foundation::Date changeDateAddYears(foundation::Date date, int years);
    // Calendar days later, time of day kept; none (and a log line) for no date.
    static std::optional<foundation::Date> changeDateAdvanceDays(const std::optional<foundation::Date>& date,
                                                                 int days);
    static unsigned getMonth(foundation::Date date);
    // A Monday answers itself (a week later with skipThisWeek); other days the next Monday.
    static foundation::Date nextMonday(foundation::Date date, bool skipThisWeek);
    // The Monday that starts the date's week, same time of day.
    static foundation::Date startOfWeekTimeScale(foundation::Date date);

    // The text without the blanks (spaces and tabs) at either end.
    static std::string trimmedBlanks(std::string_view text);
    // The text with everything but A-Z, a-z and the blank removed.
    static std::string alphabetCharactersOnlyString(std::string_view text);
};
