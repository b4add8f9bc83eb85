#include "AppDelegateTest.h"
#include "TemporaryContainer.h"
#include "app/HelpPopUpViewController.h"
#include "app/LocalNotifications.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Preferences.h"
#include "platform/services/SandboxStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "shop/editor/DeckEditHomeTableViewController.h"
#include "spreads/screens/TarotEventTimingViewController.h"

#include <functional>
#include <string>
#include <utility>

namespace {

// The day's pop-up comes with the first launch windows of a day that has a record, then not again
// that day; a day without a record leaves the day open; the setting switched off shows none.
TEST_F(AppDelegateTest, DailyPopUpAtMostOncePerDay) {
    start();
    declineHouseAds();
    UserDefaults::saveDailyForecastForDate(startDate(), forecastRecord("Listen inward."));
    launch();
    ASSERT_TRUE(dailyPopUpShows());
    const auto cardText = driver->find<ui::Label>("cardTextLabel");
    ASSERT_TRUE(cardText);
    EXPECT_EQ(cardText->text(), "Listen inward.");
    closeDailyPopUp();
    EXPECT_TRUE(homeShows()) << "the boot screen moves on once the pop-up has gone";

    backgroundAndReturn();
    backgroundAndReturn();
    EXPECT_FALSE(dailyPopUpShows());

    // Next day, no record yet: nothing, and the day stays open.
    driver->background();
    driver->advance(24 * 3600);
    driver->foreground();
    EXPECT_FALSE(dailyPopUpShows());
    UserDefaults::saveDailyForecastForDate(foundation::Date::now(), forecastRecord("Trust the season."));
    backgroundAndReturn();
    ASSERT_TRUE(dailyPopUpShows());
    closeDailyPopUp();

    driver->background();
    driver->advance(24 * 3600);
    UserDefaults::saveDailyForecastForDate(foundation::Date::now(), forecastRecord("Set the rules."));
    UserDefaults::saveDailyTarotCard(false);
    driver->foreground();
    EXPECT_FALSE(dailyPopUpShows());
    EXPECT_TRUE(homeShows());
}

// A week of forecasts scheduled at 08:00 and the app started ten seconds before: the day's
// notification reaches the app in front at 08:00; the next day's, with the app on the Home screen,
// waits as a banner, and opening it brings the app back with that day's pop-up.
TEST_F(AppDelegateTest, ForecastNotificationsAreDeliveredAtTheReminderTime) {
    start();
    declineHouseAds();
    const char* texts[] = {"Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat.", "Sun."};
    for (int day = 0; day < 7; ++day) {
        const auto date = TemporaryContainer::localDate(2026, 6, 8 + day, 8);
        auto record = forecastRecord(texts[day]);
        record[kMorvaneForecastDate] = foundation::Preferences::jsonFromDate(date);
        UserDefaults::saveDailyForecastForDate(date, record);
    }
    TemporaryContainer::setClock(TemporaryContainer::localDate(2026, 6, 9, 7, 59, 50));
    LocalNotifications::setupForecastNotifications();
    launch();
    ASSERT_TRUE(dailyPopUpShows());
    closeDailyPopUp();

    driver->advance(9);
    EXPECT_TRUE(application().receivedNotifications().empty());
    driver->advance(1);
    const auto received = driver->screen()["receivedNotifications"];
    ASSERT_EQ(received.size(), 1u);
    EXPECT_NE(foundation::jsonText(received[0]["alertBody"]).find("Tue."), std::string::npos);
    EXPECT_TRUE(driver->screen()["notifications"].empty()) << "no banner for the app in front";

    driver->background();
    driver->advance(24 * 3600);
    const auto banners = driver->screen()["notifications"];
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_NE(foundation::jsonText(banners[0]["alertBody"]).find("Wed."), std::string::npos);
    EXPECT_EQ(banners[0]["userInfo"][kMorvaneTodaysTarot], "Wed.");

    ASSERT_TRUE(driver->send({{"type", "notification"}, {"index", 0}})) << driver->lastError();
    EXPECT_EQ(application().state(), ui::ApplicationState::Active);
    EXPECT_TRUE(driver->screen()["notifications"].empty());
    ASSERT_TRUE(dailyPopUpShows());
    EXPECT_EQ(driver->find<ui::Label>("cardTextLabel")->text(), "Wed.");
}

// The invitation to the other app comes 240 s after launch or a return, at most once a day,
// never once answered for good, and not while the app is in the background.
TEST_F(AppDelegateTest, HouseAdTimer) {
    start();
    UserDefaults::saveUserPromptedVantorelDownload(true);
    launch();
    EXPECT_FALSE(delegate->vtAdPopupTimer) << "answered for good before";
    UserDefaults::saveUserPromptedVantorelDownload(false);

    backgroundAndReturn();
    ASSERT_TRUE(delegate->vtAdPopupTimer);
    driver->advance(100);
    driver->background();
    EXPECT_FALSE(delegate->vtAdPopupTimer->isValid());
    driver->advance(AppDelegate::adPopupDelay);
    EXPECT_FALSE(driver->alert()) << "stopped in the background";

    driver->foreground();
    driver->advance(AppDelegate::adPopupDelay - 1);
    EXPECT_FALSE(driver->alert());
    driver->advance(1);
    const auto invitation = driver->alert();
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->title(), "Also Available");
    EXPECT_TRUE(UserDefaults::wasUserPromptedVantorelAdToday());
    ASSERT_TRUE(driver->answerAlert("Remind Me Later"));
    EXPECT_FALSE(UserDefaults::getUserPromptedVantorelDownload());

    backgroundAndReturn();
    EXPECT_FALSE(delegate->vtAdPopupTimer->isValid()) << "not twice on one day";
    driver->background();
    driver->advance(24 * 3600);
    driver->foreground();
    EXPECT_TRUE(delegate->vtAdPopupTimer->isValid()) << "again on a later day";
    driver->advance(AppDelegate::adPopupDelay);
    ASSERT_TRUE(driver->answerAlert("Install"));
    EXPECT_TRUE(UserDefaults::getUserPromptedVantorelDownload());
    driver->background();
    driver->advance(24 * 3600);
    driver->foreground();
    EXPECT_FALSE(delegate->vtAdPopupTimer->isValid()) << "never again once installed";
}

// A due invitation waits until the user is back on a list or menu: not over a purchase sheet, in
// the deck editor, over a spread being drawn or on a page being read; it comes a few seconds after
// the user is back, once.
TEST_F(AppDelegateTest, HouseAdWaitsForAListOrMenu) {
    struct Moment {
        const char* what;
        std::function<void()> enter;
        std::function<void()> leave;
    };
    std::shared_ptr<ui::ViewController> shown;
    const auto present = [&](std::shared_ptr<ui::ViewController> screen) {
        shown = std::make_shared<ui::NavigationController>(std::move(screen));
        front()->presentViewController(shown, false);
        driver->runUntilIdle();
    };
    const auto dismiss = [&] {
        shown->dismissViewController(false);
        driver->runUntilIdle();
    };
    const Moment moments[] = {
        {"purchase sheet",
         [&] {
             services::SandboxStore::shared().purchase(
                 {"com.morvane.deck.night", "Night Garden", 1.99, "$1.99"}, [](services::PurchaseResult) {});
         },
         [&] { ASSERT_TRUE(driver->answerAlert("Cancel")); }},
        {"deck editor",
         [&] {
             const auto folder = UserDecks::createUserTarotDeck("Ad Free Garden");
             ASSERT_TRUE(folder);
             auto home = std::make_shared<DeckEditHomeTableViewController>();
             home->setUserDeck(TarotDecks::getInstance().installUserDeck(*folder));
             present(home);
         },
         dismiss},
        {"spread being drawn", [&] { present(std::make_shared<TarotEventTimingViewController>()); }, dismiss},
        {"page being read", [&] { present(std::make_shared<ui::ViewController>()); }, dismiss},
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.what);
        startAndLaunch();
        driver->advance(AppDelegate::adPopupDelay - 1);
        moment.enter();
        driver->advance(1 + 3 * AppDelegate::adPromptRecheckDelay);
        const auto before = driver->alert();
        EXPECT_FALSE(before && before->title() == "Also Available");
        EXPECT_FALSE(UserDefaults::wasUserPromptedVantorelAdToday());
        moment.leave();
        ASSERT_TRUE(homeShows());
        driver->advance(AppDelegate::adPromptRecheckDelay);
        const auto invitation = driver->alert();
        ASSERT_TRUE(invitation);
        EXPECT_EQ(invitation->title(), "Also Available");
        ASSERT_TRUE(driver->answerAlert("Remind Me Later"));
        driver->advance(10 * AppDelegate::adPromptRecheckDelay);
        EXPECT_FALSE(driver->alert()) << "once";
    }
}

// A reading pop-up left open goes when the app leaves for the background.
TEST_F(AppDelegateTest, BackgroundDismissesTheReadingPopUp) {
    startAndLaunch();
    delegate->readingPopUp = std::make_shared<ReadingPopUpViewController>();
    delegate->popUpReadingNavControl = std::make_shared<ui::NavigationController>(delegate->readingPopUp);
    AppDelegate::topViewController(driver->window().rootViewController())
        ->presentViewController(delegate->popUpReadingNavControl, false);
    driver->runUntilIdle();
    ASSERT_EQ(frontScreen(), delegate->readingPopUp);

    backgroundAndReturn();
    EXPECT_FALSE(delegate->readingPopUp);
    EXPECT_TRUE(homeShows());
}

// The day's pop-up coming back to the app while a first-time guide is up (on iPad both are sheets)
// closes the guide first: the pop-up is the one sheet on show, not a guide left behind it.
TEST_F(AppDelegateTest, TheDailyPopUpClosesTheGuideInFront) {
    startAndLaunch(ui::DeviceKind::IPad);
    declineHouseAds();
    HelpPopUpViewController::presentPageHelper("Tarot", true, *frontScreen());
    driver->runUntilIdle();
    ASSERT_TRUE(frontAs<HelpPopUpViewController>());
    UserDefaults::saveDailyForecastForDate(startDate(), forecastRecord("Listen inward."));

    backgroundAndReturn();
    ASSERT_TRUE(dailyPopUpShows());
    for (const auto& shown : driver->window().shownControllers()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<HelpPopUpViewController>(shown)) << "a guide left up";
    }
}

} // namespace
