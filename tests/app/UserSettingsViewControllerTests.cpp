/*
 * Tests that drive the settings screen through the app shell's driver, the way a user would, and
 * then check what each control stored, scheduled, showed or opened. Each test starts with
 * openSettings, which launches the app on the chosen device, taps the settings button and returns
 * the front screen as a UserSettingsViewController. It returns null if another screen shows.
 * detail reads a cell's detail label. alertMessage gives the showing alert as "title / message" so
 * a test can compare it in one step. The tests change stored settings, account fields,
 * notifications and stats files, then read them back through the same UserDefaults, UserAccount,
 * LocalNotifications and FileManager calls the screen uses.
 */
#include "AppShellTest.h"
#include "app/DailyReminderTimeViewController.h"
#include "app/GuideInHTMLViewController.h"
#include "app/LocalNotifications.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/KKPasscodeSettingsViewController.h"
#include "app/shell/UserSettingsViewController.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "service/UserAccount.h"
#include "spreads/TarotUserStats.h"

namespace {

using foundation::FileManager;

// Fixture shared by every test below; each helper works on the driver and screens set up by
// AppShellTest.
class UserSettingsTest : public AppShellTest {
  protected:
    // The flag is stored after launch and before the settings button is tapped. EXPECT_TRUE is
    // used rather than ASSERT_TRUE because gtest's ASSERT macros cannot return from a function
    // that returns a value. A failed tap or cast therefore yields null, and each caller stops on
    // it with ASSERT_TRUE.
    std::shared_ptr<UserSettingsViewController>
    openSettings(ui::DeviceKind device = ui::DeviceKind::IPhone5) {
        startAndLaunch(device);
        UserDefaults::saveUserPromptedVantorelDownload(true);
        EXPECT_TRUE(driver->tap("settingsButton")) << driver->lastError();
        auto settings = std::dynamic_pointer_cast<UserSettingsViewController>(frontScreen());
        EXPECT_TRUE(settings) << driver->screenText();
        return settings;
    }
    std::string detail(const std::shared_ptr<ui::TableViewCell>& cell) {
        return cell->detailTextLabel()->text();
    }
    // Checks the driver's own alert first, then an AlertController in front. It returns the empty
    // string when neither shows, which is the notice the cases expect for switches that say
    // nothing.
    std::string alertMessage() {
        if (const auto alert = driver->alert()) {
            return alert->title() + " / " + alert->message();
        }
        if (const auto controller = frontAs<ui::AlertController>()) {
            return controller->title() + " / " + controller->message();
        }
        return "";
    }
};

// Each switch shows its stored setting, and a tap stores the other value at once and says what
// follows from it where the change needs a word.
TEST_F(UserSettingsTest, SwitchesWriteThroughAtOnce) {
    // stored reads the setting back after the tap; before is the switch's state as the screen
    // opens; notice is the expected alertMessage text, or empty.
    struct Case {
        const char* name;
        bool (*stored)();
        bool before;
        const char* notice;
    };
    const Case cases[] = {
        {"tarotReversedCardsSwitch", &UserDefaults::getTarotReversedCards, false, ""},
        {"carouselCardPickerSwitch", &UserDefaults::getCarouselCardPicking, false, ""},
        {"skipTarotCardSelectionSwitchView", &UserDefaults::getSkipTarotCardSelection, false, ""},
        {"tarotDeckAnimationSwitch", &UserDefaults::getTarotDeckAnimation, true, ""},
        {"tarotSpreadPositionLabelSwitch", &UserDefaults::getTarotSpreadPositionLabel, true, ""},
        {"cardShadowSwitch", &UserDefaults::getTarotCardShadowEffect, true, ""},
        {"deckShopNotificationsSwitch", &UserDefaults::getTarotDeckShopUpdates, true, ""},
        {"numerologyMasterLettersSwitch", &UserDefaults::getNumerologyMasterLetters, true, ""},
        {"dailyTarotCardSwitchView", &UserDefaults::getDailyTarotCard, true, ""},
        {"limitSavedListSwitch", &UserDefaults::getTarotLimitSpreadSavedList, true,
         "Warning / The stability of this App cannot be guaranteed if you exceed 100 saved spreads. You may "
         "experience screen freezing and/or crashes by overloading it. Please delete any old unwanted "
         "spreads."},
        {"trendsPerDeckSwitch", &UserDefaults::getTarotTrendsPerDeck, false,
         "Per Deck Trends On / Tarot Trends will count card appearances by Tarot Deck."},
    };
    const auto settings = openSettings();
    ASSERT_TRUE(settings);
    // For every switch: check its starting state, tap it, expect the stored value flipped and the
    // expected notice. Whichever kind of alert appeared is then closed, so the next case starts
    // with nothing in front.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const auto control = driver->find<ui::Switch>(item.name);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->isOn(), item.before);
        ASSERT_TRUE(tapInTable(item.name)) << driver->lastError();
        EXPECT_EQ(item.stored(), !item.before);
        EXPECT_EQ(alertMessage(), item.notice);
        if (driver->alert()) {
            driver->answerAlert("OK");
        } else if (const auto controller = frontAs<ui::AlertController>()) {
            // Dismissed without animation, then the run loop is drained so the settings screen is
            // back in front before the next tap.
            controller->dismissViewController(false);
            driver->runUntilIdle();
        }
    }
    EXPECT_EQ(settings->limitedSavedListLabel->text(), "Limit Saved List (Max 100)");
}

// iCloud storage can be turned on only with an iCloud account; turning it off always stores the
// choice.
TEST_F(UserSettingsTest, ICloudSwitch) {
    const auto settings = openSettings();
    ASSERT_TRUE(settings);
    // No iCloud account is signed in yet, so the tap leaves the switch off and the stored value
    // false, and shows the unavailable alert.
    ASSERT_TRUE(tapInTable("iCloudStorageSwitchView"));
    EXPECT_FALSE(settings->iCloudStorageSwitchView->isOn());
    EXPECT_FALSE(UserDefaults::getIsiCloudOn());
    EXPECT_EQ(alertMessage(),
              "iCloud Unavailable / iCloud is unavailable on this device. Please sign into your "
              "iCloud account in the device Settings");
    ASSERT_TRUE(driver->answerAlert("OK"));

    // After sign-in the same tap turns storage on with no alert; the third tap turns it off, and
    // the choice is stored.
    ASSERT_TRUE(driver->setICloudSignedIn(true));
    ASSERT_TRUE(tapInTable("iCloudStorageSwitchView"));
    EXPECT_TRUE(settings->iCloudStorageSwitchView->isOn());
    EXPECT_TRUE(UserDefaults::getIsiCloudOn());
    EXPECT_FALSE(driver->alert());
    ASSERT_TRUE(tapInTable("iCloudStorageSwitchView"));
    EXPECT_FALSE(UserDefaults::getIsiCloudOn());
}

// The daily forecast switch takes the scheduled forecasts away and brings them back.
TEST_F(UserSettingsTest, DailyForecastSwitchReschedules) {
    const auto settings = openSettings();
    ASSERT_TRUE(settings);
    // 86400 seconds is one day, so the forecast is stored for the day after the test's start date.
    const auto tomorrow = startDate().addingTimeInterval(86400);
    UserDefaults::saveDailyForecastForDate(
        tomorrow, {{kMorvaneLocalNotification, "DailyArcanumeric"},
                   {kMorvaneForecastDate, foundation::Preferences::jsonFromDate(tomorrow)},
                   {kMorvaneTarotDeckID, 1},
                   {kMorvaneTarotCardID, 3},
                   {kMorvaneTarotCardTitle, "The High Priestess"},
                   {kMorvaneTodaysNumerology, "A day to begin."},
                   {kMorvaneTodaysTarot, "Listen inward."},
                   {kMorvanePersonalDayNumber, 1}});
    // The forecast stored above is the only one, so scheduling from it yields exactly one marked
    // notification.
    LocalNotifications::setupForecastNotifications();
    ASSERT_EQ(LocalNotifications::lookupNotifications(LocalNotifications::dailyForecastMarker).size(), 1u);

    // The switch starts on, so this tap turns it off: the forecast and the weekly spread reminder
    // both go. The second tap turns it back on and reschedules the one forecast.
    ASSERT_TRUE(tapInTable("dailyTarotCardSwitchView"));
    EXPECT_TRUE(LocalNotifications::lookupNotifications(LocalNotifications::dailyForecastMarker).empty());
    EXPECT_TRUE(LocalNotifications::lookupNotifications(LocalNotifications::weeklySpreadReminder).empty());
    ASSERT_TRUE(tapInTable("dailyTarotCardSwitchView"));
    EXPECT_EQ(LocalNotifications::lookupNotifications(LocalNotifications::dailyForecastMarker).size(), 1u);
}

// The account line, the reminder time, the essence start and the lock's state are read again at
// each appearance.
TEST_F(UserSettingsTest, ValuesShownAtEachAppearance) {
    struct Case {
        const char* email;
        const char* groups;
        long credits;
        const char* text;
        const char* detail;
    };
    // Expected results: no email shows the sign-up line; groups "2,10" show the 1234 credits as
    // the balance $12.34; group "2" alone shows them as a credit count.
    const Case cases[] = {
        {"", "", 0, "Account Settings", "Login or Sign-up"},
        {"ada@example.com", "2,10", 1234, "ada@example.com", "Balance: $12.34"},
        {"ada@example.com", "2", 1234, "ada@example.com", "Credits: 1234"},
    };
    const auto settings = openSettings();
    ASSERT_TRUE(settings);
    // Values as first shown, before anything below changes them.
    EXPECT_EQ(detail(settings->dailyReminderTime), "08:00 AM");
    EXPECT_EQ(detail(settings->essenceStartCell), "1");
    EXPECT_EQ(detail(settings->passcodeProtectionCell), "Off");
    EXPECT_EQ(settings->softwareVersionCell->textLabel()->text(), "Version 1.0");
    for (const Case& item : cases) {
        SCOPED_TRACE(item.detail);
        UserAccount::setMorvaneUserAccountEmailAddr(item.email);
        // A password is stored only when the email is non-empty; the first character decides.
        UserAccount::setMorvaneUserAccountPassword(*item.email ? "secret" : "");
        UserAccount::setMorvaneUserGroups(item.groups);
        UserAccount::setMorvaneUserCredits(item.credits);
        // 19 * 3600 + 45 * 60 = 71100 seconds after midnight, expected to show as 07:45 PM.
        UserDefaults::saveDailyReminderTime(19 * 3600 + 45 * 60);
        UserDefaults::saveEssenceStartYear(2);
        // Going into the passcode screen and back makes the settings screen appear again. Every
        // value checked below must therefore come from a fresh read, not from the first showing.
        ASSERT_TRUE(tapInTable("passcodeProtectionCell"));
        ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
        EXPECT_EQ(settings->userAccountCell->textLabel()->text(), item.text);
        EXPECT_EQ(detail(settings->userAccountCell), item.detail);
        EXPECT_EQ(detail(settings->dailyReminderTime), "07:45 PM");
        EXPECT_EQ(detail(settings->essenceStartCell), "2");
    }
    EXPECT_EQ(driver->screenText().find("secret"), std::string::npos) << "the password is never shown";
}

// Rows lead to their screens by their segues, or open the maker's pages by their tags.
TEST_F(UserSettingsTest, RowsLeadToTheirScreensAndPages) {
    for (const auto device : {ui::DeviceKind::IPhone5, ui::DeviceKind::IPad}) {
        SCOPED_TRACE(ui::Screen::deviceName(device));
        ASSERT_TRUE(openSettings(device));
        struct Row {
            const char* name;
            const char* title;
            const char* guideFile;
        };
        // Rows that push a screen with the expected title; guideFile names the bundled guide the
        // screen must load, or is null for plain screens.
        const Row screens[] = {{"userAccountCell", "Account", nullptr},
                               {"dailyReminderTime", "Reminder Time", nullptr},
                               {"essenceStartCell", "Essence Start", nullptr},
                               {"passcodeProtectionCell", "Passcode Lock", nullptr},
                               {"tipsCell", "Tips, Tricks & FAQ", "FAQ"},
                               {"shareAppCell", "Tell a Friend", nullptr},
                               {"acknowledgementsCell", "Acknowledgements", "Acknowledgements"}};
        // Each row is tapped, its screen checked and left with Back, so every row is reached from
        // the settings screen itself.
        for (const auto& [row, title, guideFile] : screens) {
            ASSERT_TRUE(tapInTable(row)) << row << ": " << driver->lastError();
            EXPECT_EQ(frontScreen()->title(), title) << driver->screenText();
            if (guideFile) {
                // The guide shipped in the bundle shows, not an empty page.
                const auto guide = std::dynamic_pointer_cast<GuideInHTMLViewController>(frontScreen());
                ASSERT_TRUE(guide && guide->htmlBox) << row;
                EXPECT_EQ(guide->guideFile, guideFile);
                EXPECT_NE(guide->htmlBox->html().find("<h1>"), std::string::npos) << row;
            }
            ASSERT_TRUE(driver->tap("backButton")) << driver->lastError();
            EXPECT_TRUE(std::dynamic_pointer_cast<UserSettingsViewController>(frontScreen()));
        }
        // These four rows open outside addresses rather than screens; the test expects exactly
        // four opened addresses after the four taps.
        for (const char* row : {"facebookCell", "twitterCell", "vantorelCell", "otherAppCell"}) {
            ASSERT_TRUE(tapInTable(row)) << row;
        }
        EXPECT_EQ(application().openedURLs().size(), 4u);
    }
}

// Resetting the statistics asks first; "This Month Only" keeps the history, "All Stats" does
// not, "Cancel" keeps everything.
TEST_F(UserSettingsTest, ResetStatisticsAsksFirst) {
    struct Case {
        const char* button;
        bool logKept;
        bool historyKept;
    };
    const Case cases[] = {
        {"Cancel", true, true}, {"This Month Only", false, true}, {"All Stats", false, false}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.button);
        // Each button gets a freshly opened settings screen and freshly written files, so one
        // case's deletions cannot affect the next.
        ASSERT_TRUE(openSettings());
        const auto folder = *TarotUserStats::tarotStatsDirectory();
        // A log file and the history file are written first, so each button's effect shows as
        // which of them still exists.
        const auto log = folder / "1781000000.clog";
        const auto history = folder / TarotUserStats::historyFileName;
        ASSERT_TRUE(FileManager::writeFileAtomically(log, "[]"));
        ASSERT_TRUE(FileManager::writeFileAtomically(history, "{}"));
        ASSERT_TRUE(tapInTable("resetStatsCell"));
        ASSERT_TRUE(driver->alert());
        EXPECT_EQ(driver->alert()->title(), "Reset Tarot Trends?");
        ASSERT_TRUE(driver->answerAlert(item.button));
        // Draining the run loop lets any deletion started by the answer finish before the files
        // are checked.
        driver->runUntilIdle();
        EXPECT_EQ(FileManager::fileExists(log), item.logKept);
        EXPECT_EQ(FileManager::fileExists(history), item.historyKept);
    }
}

} // namespace
