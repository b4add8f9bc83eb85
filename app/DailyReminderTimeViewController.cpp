/*
 * Lets the user pick the time of day for the daily reminder. The picker starts at the stored time
 * on today's date, and each move records the picked time as seconds after midnight. Only when the
 * screen goes away is that value saved and the reminder notifications rebuilt for the daily card.
 */
#include "app/DailyReminderTimeViewController.h"

#include "app/LocalNotifications.h"
#include "app/MorvaneUtilities.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double pickerHeight = 216;

} // namespace

void DailyReminderTimeViewController::loadView() {
    const ui::Rect bounds = ui::Screen::main().bounds();
    auto root = std::make_shared<ui::View>(bounds);
    root->setBackgroundColor(ui::Color::whiteColor());
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);

    timePicker = std::make_shared<ui::DatePicker>(ui::Rect(0, 0, bounds.width(), pickerHeight));
    timePicker->setName("timePicker");
    timePicker->setMode(ui::DatePickerMode::Time);
    timePicker->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // Captured weakly, so the picker's action does not hold this controller; once the controller
    // is gone, a change does nothing.
    std::weak_ptr<ViewController> weak = weak_from_this();
    timePicker->addAction(ui::ControlEvent::ValueChanged, [weak](ui::Control& sender) {
        if (auto self = std::static_pointer_cast<DailyReminderTimeViewController>(weak.lock())) {
            self->dateChanged(static_cast<ui::DatePicker&>(sender));
        }
    });
    root->addSubview(timePicker);
    setView(root);
}

void DailyReminderTimeViewController::viewDidLoad() {
    timeInterval = 0;
    // The stored time is in seconds after midnight. For 27000, the hour is 27000 / 3600 = 7 and
    // the minute is (27000 % 3600) / 60 = 30, which gives 07:30.
    const unsigned reminder = UserDefaults::getDailyReminderTime();
    timePicker->setDate(MorvaneUtilities::changeTime(foundation::Date::now(),
                                                     static_cast<int>(reminder / 3600),
                                                     static_cast<int>((reminder % 3600) / 60)));
    foundation::Analytics::shared().screen("Daily Reminder Time");
}

void DailyReminderTimeViewController::dateChanged(const ui::DatePicker& picker) {
    const auto parts = foundation::Calendar::current().components(picker.date());
    timeInterval = static_cast<unsigned>(parts.hour * 3600 + parts.minute * 60);
}

void DailyReminderTimeViewController::viewWillDisappear(bool /*animated*/) {
    // 00:00 reads as "not touched": midnight cannot be chosen as the reminder time.
    if (timeInterval == 0) {
        return;
    }
    UserDefaults::saveDailyReminderTime(timeInterval);
    // Cleared so that a second disappearance without a new pick neither saves nor reschedules
    // again.
    timeInterval = 0;
    LocalNotifications::dailyReminderNotifications(UserDefaults::getDailyTarotCard());
}
