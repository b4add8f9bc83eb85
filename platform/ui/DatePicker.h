#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/Control.h"

#include <optional>

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime };

// Chooses a date, a time of day or both, within optional limits; a choice by the user sends
// ValueChanged. Main thread only.
class DatePicker : public Control {
  public:
    explicit DatePicker(Rect frame = {});

    DatePickerMode mode() const { return mode_; }
    void setMode(DatePickerMode mode) { mode_ = mode; }
    foundation::Date date() const { return date_; }
    void setDate(foundation::Date date, bool animated = false);
    std::optional<foundation::Date> minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<foundation::Date> date) { minimum_ = date; }
    std::optional<foundation::Date> maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<foundation::Date> date) { maximum_ = date; }
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int minutes) { minuteInterval_ = minutes > 0 ? minutes : 1; }

    void setDateByUser(foundation::Date date);
    // The user enters the local text the page shows ("HH:mm", "yyyy-MM-dd" or both joined by
    // 'T'); a time keeps the day already chosen. False for text that does not read.
    bool setValueTextByUser(const std::string& text);
    void encode(ViewEncoder& encoder) const override;

  private:
    static const char* pattern(DatePickerMode mode);
    foundation::Date clamped(foundation::Date date) const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    foundation::Date date_;
    std::optional<foundation::Date> minimum_;
    std::optional<foundation::Date> maximum_;
    int minuteInterval_ = 1;
};

} // namespace ui
