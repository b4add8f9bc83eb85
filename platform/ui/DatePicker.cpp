/*
 * Keeps a chosen date inside optional minimum and maximum limits and turns user input into a
 * change of that date. setDate from code clamps without notifying anyone. setDateByUser and
 * setValueTextByUser also clamp, then send ValueChanged only when the stored date really moves.
 * encode hands the page the mode, the date, the local text and, outside Time mode, the limits.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/ViewEncoder.h"

namespace ui {

// An empty frame keeps its origin but takes a 320 by 216 size; the date starts at the current
// moment.
DatePicker::DatePicker(Rect frame)
    : Control(frame.isEmpty() ? Rect{frame.origin, {320, 216}} : frame), date_(foundation::Date::now()) {
    setBackgroundColor(Color::whiteColor());
}

// Only limits that are set count; a date equal to a limit comes back unchanged.
foundation::Date DatePicker::clamped(foundation::Date date) const {
    if (minimum_ && date < *minimum_)
        return *minimum_;
    if (maximum_ && *maximum_ < date)
        return *maximum_;
    return date;
}

void DatePicker::setDate(foundation::Date date, bool) {
    date_ = clamped(date);
}

void DatePicker::setDateByUser(foundation::Date date) {
    if (!isEnabled())
        return;
    auto old = date_;
    date_ = clamped(date);
    // A user choice past a limit that clamps onto the date already held sends nothing.
    if (!(date_ == old))
        sendActions(ControlEvent::ValueChanged);
}

const char* DatePicker::pattern(DatePickerMode mode) {
    static const char* patterns[] = {"HH:mm", "yyyy-MM-dd", "yyyy-MM-dd'T'HH:mm"};
    // Indexed by the enum's order Time, Date, DateAndTime, so the array must follow that order.
    return patterns[static_cast<int>(mode)];
}

bool DatePicker::setValueTextByUser(const std::string& text) {
    auto parsed = foundation::DateFormatter(pattern(mode_)).dateFromString(text);
    if (!parsed)
        return false;
    // A bare time's day is not used: "14:30" is put onto the current date's day as 14:30:00.
    if (mode_ == DatePickerMode::Time) {
        auto calendar = foundation::Calendar::current();
        auto time = calendar.components(*parsed);
        auto day = calendar.components(date_);
        day.hour = time.hour;
        day.minute = time.minute;
        day.second = 0;
        parsed = calendar.dateFromComponents(day);
    }
    setDateByUser(*parsed);
    return true;
}

void DatePicker::encode(ViewEncoder& e) const {
    Control::encode(e);
    static const char* modes[] = {"time", "date", "dateAndTime"};
    e.setType("datePicker");
    e.set("mode", modes[static_cast<int>(mode_)]);
    e.set("date", date_.timeIntervalSince1970());
    // The local wall-clock value, as a date or time input of the page shows and edits it.
    const foundation::DateFormatter local(pattern(mode_));
    e.set("value", local.stringFromDate(date_));
    // The limits as the page's input takes them; a time of day has none (the limits are days).
    if (mode_ != DatePickerMode::Time) {
        if (minimum_)
            e.set("minimum", local.stringFromDate(*minimum_));
        if (maximum_)
            e.set("maximum", local.stringFromDate(*maximum_));
    }
    e.set("minuteInterval", minuteInterval_);
}

} // namespace ui
