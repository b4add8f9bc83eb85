/*
 * Checks the daily reminder time screen under an in-memory app driver whose root is a plain home
 * controller. Each case stores 21:45 and the forecast setting, presents the screen over home, may
 * send a picked time to its picker, dismisses it, and then reads the stored time and the rebuilds
 * captured through a hook on LocalNotifications.
 */
#include "TemporaryContainer.h"
#include "app/DailyReminderTimeViewController.h"
#include "app/LocalNotifications.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Calendar.h"
#include "platform/testing/AppDriver.h"
#include "platform/ui/ApplicationDelegate.h"

#include <gtest/gtest.h>

namespace {

// Gives the driver a plain root controller that the screen can be presented over.
class HomeDelegate final : public ui::ApplicationDelegate {
  public:
    std::shared_ptr<ui::ViewController> home = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::ViewController> makeRootViewController(ui::Application&) override { return home; }
};

} // namespace

// The picker opens at the stored time; leaving the screen stores a picked time and rebuilds the
// schedule with the stored daily forecast setting, while an untouched picker, or 00:00, changes
// nothing.
TEST(DailyReminderTimeViewController, StoresAPickedTimeWhenItCloses) {
    struct Case {
        const char* name;
        std::optional<std::string> picked;
        bool dailyForecast;
        unsigned stored;
        std::vector<bool> rebuilds;
    };
    // Times are stored as seconds from midnight: 78300 is 21:45, and 07:15 gives 7*3600 + 15*60 =
    // 26100; each rebuild records the daily forecast setting seen at that moment.
    const std::vector<Case> cases = {
        {"untouched", std::nullopt, true, 78300, {}},
        {"07:15", "07:15", true, 26100, {true}},
        {"07:15 with the daily forecast off", "07:15", false, 26100, {false}},
        {"midnight counts as no change", "00:00", true, 78300, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<HomeDelegate>();
        testing::AppDriver driver(delegate);
        driver.launch();
        UserDefaults::saveDailyReminderTime(78300); // 21:45
        UserDefaults::saveDailyTarotCard(c.dailyForecast);
        std::vector<bool> rebuilds;
        // The hook records, on each call, the daily forecast setting in force, so the vector shows
        // both how many rebuilds ran and what they saw.
        LocalNotifications::setSavedSpreadsSearch(
            [&rebuilds] { rebuilds.push_back(UserDefaults::getDailyTarotCard()); });

        auto screen = std::make_shared<DailyReminderTimeViewController>();
        delegate->home->presentViewController(screen, false);
        driver.runUntilIdle();
        // The picker's date is read in the current calendar and compared as minutes since
        // midnight.
        const auto shown = foundation::Calendar::current().components(screen->timePicker->date());
        EXPECT_EQ(shown.hour * 60 + shown.minute, 21 * 60 + 45);
        EXPECT_EQ(foundation::Analytics::shared().records().back().name, "Daily Reminder Time");
        if (c.picked) {
            EXPECT_TRUE(
                driver.send({{"type", "value"}, {"id", screen->timePicker->viewID()}, {"value", *c.picked}}))
                << driver.lastError();
        }
        screen->dismissViewController(false);
        driver.runUntilIdle();

        EXPECT_EQ(UserDefaults::getDailyReminderTime(), c.stored);
        EXPECT_EQ(rebuilds, c.rebuilds);
        // The hook is cleared each round so it never outlives the rebuilds vector it captures.
        LocalNotifications::setSavedSpreadsSearch(nullptr);
    }
}
