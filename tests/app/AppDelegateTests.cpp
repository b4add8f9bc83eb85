#include "AppShellTest.h"
#include "TemporaryContainer.h"
#include "app/LocalNotifications.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "app/shell/AppDataEraser.h"
#include "app/shell/AppVersionChangeMonitor.h"
#include "app/shell/HomePageViewController.h"
#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/KKPasscodeViewController.h"
#include "app/shell/WhatsNewViewController.h"
#include "app/shell/iPhoneBootViewController.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "numerology/DailyForecastViewController.h"
#include "numerology/ForecastSpreadSource.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/DropboxSession.h"
#include "platform/services/ImageCodec.h"
#include "platform/services/ImageThumbnails.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/ReviewPrompt.h"
#include "platform/services/SandboxStore.h"
#include "platform/services/ShareSheet.h"
#include "platform/services/SharingKit.h"
#include "platform/testing/KilledWriter.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "readings/ClientAssignments.h"
#include "readings/screens/ReadingPopUpViewController.h"
#include "service/UserAccount.h"
#include "shop/editor/CardGuideEditorViewController.h"
#include "shop/editor/DeckCardEditorViewController.h"
#include "shop/editor/DeckEditHomeTableViewController.h"
#include "shop/editor/DeckSuiteEditTableViewController.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "spreads/screens/TarotEventTimingViewController.h"
#include "tests/TestPaths.h"

#include <chrono>
#include <csignal>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using foundation::Json;

namespace {

constexpr char readingURL[] = "morvane://tarot/reading?task=spread&id=12";

// A day's record; `tarotText` tells the days apart.
Json forecastRecord(const std::string& tarotText) {
    return {{kMorvaneLocalNotification, "DailyArcanumeric"},
            {kMorvaneTarotDeckID, 1},
            {kMorvaneTarotCardID, 3},
            {kMorvaneTarotCardTitle, "The High Priestess"},
            {kMorvaneTodaysNumerology, "A day to begin."},
            {kMorvaneTodaysTarot, tarotText},
            {kMorvanePersonalDayNumber, 1}};
}

void lockWithPasscode(const std::string& passcode, bool eraseData = false) {
    KKKeychain::setString("YES", KKPasscodeLock::passcodeOnKey);
    KKKeychain::setString(passcode, KKPasscodeLock::passcodeKey);
    KKKeychain::setString(eraseData ? "YES" : "NO", KKPasscodeLock::eraseDataOnKey);
}

class AppDelegateTest : public AppShellTest {
  protected:
    bool passcodeShows() {
        return std::dynamic_pointer_cast<KKPasscodeViewController>(frontScreen()) != nullptr;
    }
    bool dailyPopUpShows() { return frontAs<DailyForecastViewController>() != nullptr; }
    bool enterPasscode(const std::string& passcode) { return driver->type("passcodeField", passcode); }
    void closeDailyPopUp() { ASSERT_TRUE(driver->tap("dismissButton")) << driver->lastError(); }
    // Four wrong entries out of five, each answered by its warning.
    void enterWrongPasscodesUntilTheLastAttempt() {
        for (unsigned attempt = 1; attempt < KKPasscodeLock::sharedLock().attemptsAllowed; ++attempt) {
            ASSERT_TRUE(enterPasscode("0000"));
            ASSERT_TRUE(passcodeShows()) << "attempt " << attempt;
        }
    }
    static std::string mirroredFullNameKey() { return foundation::Bundle::main().identifier() + ".FullName"; }
    // What the user keeps beside the settings: a saved spread, a statistics log, a reading, the
    // reader's desk database, a deck of their own and the profile in the iCloud mirror.
    static std::vector<std::filesystem::path> keepUserData() {
        const auto documents = foundation::Container::shared().documents();
        std::vector<std::filesystem::path> files = {
            documents / "TarotSpreads" / "1781000000.spread", documents / "TarotStats" / "1781000000.clog",
            documents / "TarotReadings" / "42.reading", ClientAssignments::assignmentsDBPath()};
        for (const auto& file : files) {
            EXPECT_TRUE(foundation::FileManager::createDirectories(file.parent_path()));
            EXPECT_TRUE(foundation::FileManager::writeFileAtomically(file, "{}"));
        }
        const auto deck = UserDecks::createUserTarotDeck("Night Garden");
        EXPECT_TRUE(deck);
        files.push_back(deck.value_or(documents));
        foundation::Preferences::ubiquitous().setString(mirroredFullNameKey(), "Ada Lovelace");
        return files;
    }
    // Started and launched with a user deck of that name whose every card has a picture, so the
    // card editor asks for none; nullptr when the deck or the home screen is missing.
    std::shared_ptr<TarotDeck> launchWithCompleteDeck(const std::string& name) {
        start();
        const auto folder = UserDecks::createUserTarotDeck(name);
        const auto deck = folder ? TarotDecks::getInstance().installUserDeck(*folder) : nullptr;
        if (deck) {
            UserDecks::prepopulateUserDeck(deck);
        }
        launch();
        return homeShows() ? deck : nullptr;
    }
    static std::shared_ptr<DeckCardEditorViewController>
    firstCardEditor(const std::shared_ptr<TarotDeck>& deck) {
        auto card = std::make_shared<DeckCardEditorViewController>();
        card->setUserDeck(deck);
        card->setSuite(deck->suites.front());
        card->setCard(TarotCard::initFromSuite(deck, 5, 1));
        return card;
    }
    // No house-ad invitation gets in the way of tests that move the clock.
    static void declineHouseAds() { UserDefaults::saveUserPromptedVantorelDownload(true); }
};

// Each launch step leaves its mark: the platform components configured with the installation's
// (empty) keys, notifications registered, the status bar hidden, the badge cleared, the passcode
// defaults written, the version recorded, the house-ad timer running, the home screen reached.
TEST_F(AppDelegateTest, LaunchRunsEveryStep) {
    start();
    application().setApplicationIconBadgeNumber(4);
    launch();

    const auto& crashReporter = services::CrashReporter::shared();
    EXPECT_TRUE(crashReporter.isConfigured() && crashReporter.isStarted() &&
                crashReporter.isInstallationAuthenticated());
    EXPECT_EQ(crashReporter.identifier(), "");

    services::ReviewPromptSettings review;
    review.significantEventsUntilPrompt = 3;
    review.daysBeforeReminding = 3;
    review.daysUntilPrompt = 3;
    review.usesUntilPrompt = 0;
    review.promptAgainAfterRating = false;
    EXPECT_EQ(services::ReviewPrompt::shared().settings(), review);

    const auto sharing = services::SharingKit::shared().configuration();
    ASSERT_TRUE(sharing);
    EXPECT_EQ(sharing->appName(), "Morvane");
    EXPECT_EQ(sharing->setting("facebookLocalAppId"), "Morvane");
    for (const char* secret :
         {"facebookAppId", "twitterConsumerKey", "twitterSecret", "flickrSecretKey", "tumblrSecret"}) {
        EXPECT_EQ(sharing->setting(secret), "")
            << secret << " stays empty unless the installation supplies it";
    }
    EXPECT_TRUE(sharing->setting("googlePlusClientId").is_null()) << "sharers not offered have no settings";
    EXPECT_EQ(sharing->favouriteSharers(services::ShareContent::File, "video/mp4"),
              (std::vector<std::string>{"Mail", "Tumblr"}));
    const auto dropbox = services::DropboxSession::shared();
    ASSERT_TRUE(dropbox);
    EXPECT_EQ(dropbox->root(), "dropbox");
    EXPECT_EQ(dropbox->appKey(), "");
    EXPECT_FALSE(dropbox->hasAppSecret());
    EXPECT_EQ(delegate->tracker, &foundation::Analytics::shared());

    EXPECT_EQ(application().userNotificationTypes(), 7u);
    EXPECT_TRUE(application().isRegisteredForRemoteNotifications());
    EXPECT_TRUE(UserDefaults::getDeviceToken().has_value());
    EXPECT_EQ(events(),
              std::vector<std::string>{"Notifications/Device Registration/Successful Registration"});
    EXPECT_TRUE(application().isStatusBarHidden());
    EXPECT_EQ(application().applicationIconBadgeNumber(), 0);

    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "NO");
    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::eraseDataOnKey), "NO");
    EXPECT_TRUE(KKPasscodeLock::sharedLock().eraseOption);
    EXPECT_EQ(AppVersionChangeMonitor::lastAppVersion(), foundation::Bundle::main().shortVersion());

    ASSERT_TRUE(delegate->vtAdPopupTimer && delegate->vtAdPopupTimer->isValid());
    EXPECT_DOUBLE_EQ(delegate->vtAdPopupTimer->fireDate().timeIntervalSince(startDate()),
                     AppDelegate::adPopupDelay);
    EXPECT_FALSE(delegate->launchWindowsPending);
    EXPECT_FALSE(delegate->launchInProgress);
    EXPECT_FALSE(delegate->passcodeScreenShowing);
    EXPECT_TRUE(homeShows());
    EXPECT_TRUE(std::dynamic_pointer_cast<iPhoneBootViewController>(driver->window().rootViewController()));
}

// The saved spreads are read on their queue once the home screen is up, not beside it: a block
// queued there as the launch returns finds the store not yet built, and it is built by the time
// the launch has settled.
TEST_F(AppDelegateTest, SavedSpreadsAreReadOnceTheFirstScreenIsUp) {
    start();
    UserDefaults::saveIsFirstiCloudLaunch(false);
    std::promise<void> gate;
    auto& queue = TarotSpreads::initFilesQueue();
    queue.async([opened = gate.get_future().share()] { opened.wait(); });
    application().launch();
    bool builtAtLaunch = true;
    queue.async([&builtAtLaunch] { builtAtLaunch = ForecastSpreadSource::shared() != nullptr; });
    gate.set_value();
    driver->runUntilIdle();
    EXPECT_FALSE(builtAtLaunch);
    EXPECT_TRUE(ForecastSpreadSource::shared());
    EXPECT_TRUE(homeShows());
}

// The first launch of a version with news shows them in a grid over the first screen, once; the
// boot screen moves on when the grid is closed.
TEST_F(AppDelegateTest, WhatsNewOncePerVersion) {
    const testing::TemporaryFolder folder("morvane-bundle");
    const std::filesystem::path& bundle = folder.path();
    for (const auto& entry : std::filesystem::directory_iterator(test_paths::bundleDir())) {
        std::filesystem::create_symlink(entry.path(), bundle / entry.path().filename());
    }
    const Json news = {
        {"version", foundation::Bundle::main().shortVersion()},
        {"features",
         {{{"title", "Week Ahead"}, {"detail", "Seven days in one spread."}, {"image", "home-forecast.png"}},
          {{"title", "Help"}, {"detail", "Every screen explains itself."}, {"image", "checkmark.png"}}}}};
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(bundle / "WhatsNew.json", news.dump()));

    start(ui::DeviceKind::IPhone5, bundle);
    launch();
    const auto grid = frontAs<WhatsNewViewController>();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->features.size(), 2u);
    EXPECT_EQ(grid->features[0].title, "Week Ahead");
    EXPECT_EQ(grid->backgroundView->colors(),
              (std::vector<ui::Color>{ui::Color::hsb(0.77, 0.77, 0.76), ui::Color::hsb(0.78, 0.60, 0.95)}));
    ASSERT_TRUE(driver->tap("closeWhatsNew"));
    EXPECT_TRUE(homeShows());
    backgroundAndReturn();
    EXPECT_TRUE(homeShows());

    driver.reset();
}

// The first launch that has iCloud asks where saved spreads go; a launch without iCloud leaves the
// question for later; later launches ask nothing.
TEST_F(AppDelegateTest, StorageChoice) {
    struct Case {
        const char* name;
        bool iCloudSignedIn;
        bool askedBefore;
        long answer; // -1: no alert expected
        bool firstLaunchFlagAfter;
        bool iCloudOnAfter;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"no iCloud yet", false, false, -1, true, false, {}},
        {"use iCloud", true, false, 1, false, true, {"User Preferences/iCloud requested/"}},
        {"local only", true, false, 0, false, false, {"User Preferences/iCloud declined/"}},
        {"asked before", true, true, -1, false, false, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        foundation::Analytics::shared().clear();
        start();
        foundation::Container::shared().setICloudSignedIn(item.iCloudSignedIn);
        if (item.askedBefore) {
            UserDefaults::saveIsFirstiCloudLaunch(false);
        }
        launch();
        foundation::Analytics::shared().clear();
        const auto alert = driver->alert();
        EXPECT_EQ(alert != nullptr, item.answer >= 0);
        if (alert) {
            EXPECT_EQ(alert->title(), "Choose Storage Option");
            EXPECT_EQ(alert->message(),
                      "Should saved Tarot spreads be stored in iCloud and available on all your devices?");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "Local Only");
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "Use iCloud");
            EXPECT_TRUE(driver->answerAlert(item.answer));
        }
        EXPECT_EQ(UserDefaults::getIsFirstiCloudLaunch(), item.firstLaunchFlagAfter);
        EXPECT_EQ(UserDefaults::getIsiCloudOn(), item.iCloudOnAfter);
        EXPECT_EQ(events(), item.events);
    }
}

// A push's URL waits for the launch windows, which route it (without an account the reading cannot
// arrive yet, so the URL keeps waiting); a push leaves a waiting URL in place, an opened URL
// replaces it.
TEST_F(AppDelegateTest, PendingAppURLs) {
    start();
    launch({{"remoteNotification", {{"url", readingURL}, {"aps", {{"alert", "A reply"}}}}}});
    EXPECT_EQ(delegate->pendingAppURL, readingURL);
    const auto recorded = events();
    EXPECT_NE(std::find(recorded.begin(), recorded.end(),
                        "Notifications/Received notification/Remote notification"),
              recorded.end());

    auto& app = application();
    delegate->didReceiveRemoteNotification(app, {{"url", "morvane://account/update"}});
    delegate->didReceiveRemoteNotification(app, {{"url", "morvane://tarot/reading?task=media&id=3"}});
    delegate->didReceiveRemoteNotification(app, {{"aps", {}}});
    EXPECT_EQ(delegate->pendingAppURL, readingURL);
    EXPECT_TRUE(delegate->openURL(app, "morvane://tarot/reading?task=question&id=7", ""));
    EXPECT_EQ(delegate->pendingAppURL, "morvane://tarot/reading?task=question&id=7");
    backgroundAndReturn();
    EXPECT_EQ(delegate->pendingAppURL, "morvane://tarot/reading?task=question&id=7");
    EXPECT_TRUE(delegate->openURL(app, "morvane://account/update", ""));
    backgroundAndReturn();
    EXPECT_FALSE(delegate->pendingAppURL) << "routed";

    // A push tapped while the app is away brings it back, and that return routes it.
    app.enterBackground();
    app.receiveRemoteNotification({{"url", "morvane://account/update"}});
    EXPECT_EQ(app.state(), ui::ApplicationState::Active);
    EXPECT_FALSE(delegate->pendingAppURL) << "routed as the app became active";
}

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

// With the lock on at launch, nothing of the launch windows (the day's pop-up, a push's URL) runs
// before the correct passcode; then the boot screen moves on and the windows follow.
TEST_F(AppDelegateTest, PasscodeAtLaunchHoldsTheLaunchWindows) {
    start();
    declineHouseAds();
    lockWithPasscode("1234");
    UserDefaults::saveDailyForecastForDate(startDate(), forecastRecord("Hope returns."));
    launch({{"remoteNotification", {{"url", readingURL}}}});

    ASSERT_TRUE(passcodeShows());
    EXPECT_TRUE(delegate->passcodeScreenShowing);
    EXPECT_TRUE(delegate->launchInProgress);
    EXPECT_FALSE(UserDefaults::getLastDailyForecastDisplayDate());
    EXPECT_EQ(delegate->pendingAppURL, readingURL);

    ASSERT_TRUE(enterPasscode("4321"));
    EXPECT_TRUE(passcodeShows());
    ASSERT_TRUE(enterPasscode("1234"));
    EXPECT_FALSE(delegate->passcodeScreenShowing);
    EXPECT_FALSE(delegate->launchInProgress);
    EXPECT_TRUE(dailyPopUpShows());
    EXPECT_EQ(delegate->pendingAppURL, readingURL)
        << "routed by the launch windows; without an account its reading cannot come yet, so it waits";
    closeDailyPopUp();
    EXPECT_TRUE(homeShows());
}

// Leaving the app puts the lock up before it is shown again; the launch windows wait for the
// passcode, and the screens under the lock stay as they were.
TEST_F(AppDelegateTest, PasscodeAfterTheBackground) {
    startAndLaunch();
    declineHouseAds();
    ASSERT_TRUE(homeShows());
    lockWithPasscode("2468");
    UserDefaults::saveDailyForecastForDate(startDate(), forecastRecord("Walk by the moon."));

    backgroundAndReturn();
    ASSERT_TRUE(passcodeShows());
    EXPECT_FALSE(dailyPopUpShows());
    backgroundAndReturn();
    EXPECT_EQ(std::dynamic_pointer_cast<ui::NavigationController>(front()), delegate->passcodeLockNavControl)
        << "a second return keeps the one lock screen";

    ASSERT_TRUE(enterPasscode("2468"));
    EXPECT_TRUE(dailyPopUpShows());
    closeDailyPopUp();
    EXPECT_TRUE(homeShows());
}

// Leaving the app while the launch's lock screen is up must not strand the app on its boot screen
// once the passcode is entered.
TEST_F(AppDelegateTest, LaunchPasscodeSurvivesTheBackground) {
    start();
    lockWithPasscode("1357");
    launch();
    ASSERT_TRUE(passcodeShows());
    backgroundAndReturn();
    ASSERT_TRUE(passcodeShows());
    ASSERT_TRUE(enterPasscode("1357"));
    EXPECT_TRUE(homeShows());
}

// Too many wrong entries with erase on turn the lock off and delete the account, the desk's
// database and the settings; the notice's "OK" also stores iCloud off.
TEST_F(AppDelegateTest, EraseAfterTooManyWrongPasscodes) {
    start();
    lockWithPasscode("1111", true);
    UserAccount::setMorvaneUserAccountEmailAddr("reader@example.com");
    UserAccount::setMorvaneUserAccountPassword("secret");
    UserDefaults::saveUsersFullName("Ada Lovelace");
    UserDefaults::saveIsiCloudOn(true);
    const auto userData = keepUserData();
    launch();
    ASSERT_TRUE(passcodeShows());
    foundation::Analytics::shared().clear();

    enterWrongPasscodesUntilTheLastAttempt();
    EXPECT_TRUE(UserAccount::isUserLoggedIn());
    ASSERT_TRUE(enterPasscode("0000"));

    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "NO");
    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeKey), "");
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountEmailAddr());
    EXPECT_FALSE(UserAccount::getMorvaneUserAccountPassword());
    EXPECT_FALSE(UserDefaults::getLocalUsersFullName());
    EXPECT_FALSE(foundation::Preferences::ubiquitous().objectForKey(mirroredFullNameKey()));
    for (const auto& file : userData) {
        EXPECT_FALSE(foundation::FileManager::fileExists(file)) << file;
    }
    EXPECT_TRUE(TarotDecks::getInstance().created().empty());
    EXPECT_FALSE(delegate->passcodeScreenShowing);
    const auto notice = driver->alert();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title(), "");
    EXPECT_EQ(notice->message(), "You have entered an incorrect passcode too many times. All account data in "
                                 "this app has been deleted.");
    ASSERT_TRUE(driver->answerAlert("OK"));
    EXPECT_FALSE(UserDefaults::getIsiCloudOn());
    EXPECT_EQ(events(), std::vector<std::string>{"User Preferences/iCloud declined/"});
    EXPECT_TRUE(homeShows());
}

// An erase cut short by the end of the app, after any of its pieces, is finished by the next
// launch before anything is shown: the lock, still on until then, comes off, nothing of the user's
// is left, and the notice says why the app is empty.
TEST_F(AppDelegateTest, EraseCutShortIsFinishedAtTheNextLaunch) {
    for (std::size_t cut = 0; cut < AppDataEraser::pieceCount; ++cut) {
        SCOPED_TRACE("ended after piece " + std::to_string(cut));
        start();
        lockWithPasscode("1111", true);
        UserAccount::setMorvaneUserAccountEmailAddr("reader@example.com");
        UserAccount::setMorvaneUserAccountPassword("secret");
        UserDefaults::saveUsersFullName("Ada Lovelace");
        const auto userData = keepUserData();
        // The settings written first: a fork has no writer threads, and none may hold a lock then.
        driver->runUntilIdle();
        testing::KilledWriter::killAfter([cut] {
            AppDataEraser::eraseApplicationData([cut](std::size_t piece) {
                if (piece == cut) {
                    ::kill(::getpid(), SIGKILL);
                }
            });
        });
        ASSERT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "YES") << "cut short";

        launch();
        EXPECT_FALSE(passcodeShows());
        EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "NO");
        EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeKey), "");
        EXPECT_FALSE(UserAccount::getMorvaneUserAccountEmailAddr());
        EXPECT_FALSE(UserDefaults::getLocalUsersFullName());
        EXPECT_FALSE(foundation::Preferences::ubiquitous().objectForKey(mirroredFullNameKey()));
        for (const auto& file : userData) {
            EXPECT_FALSE(foundation::FileManager::fileExists(file)) << file;
        }
        EXPECT_TRUE(TarotDecks::getInstance().created().empty());
        EXPECT_FALSE(foundation::FileManager::fileExists(AppDataEraser::eraseRecordFile()));
        const auto notice = driver->alert();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->message(),
                  "You have entered an incorrect passcode too many times. All account data in "
                  "this app has been deleted.");
        ASSERT_TRUE(driver->answerAlert("OK"));
        EXPECT_TRUE(homeShows());
    }
}

// After the erase nothing personal is left in any place the app or the widget keeps it (what the
// user typed into a mail, shared, or did, as the analytics log records it, included), no
// notification fires, turning iCloud on again brings nothing back, and no daily forecast pops up.
TEST_F(AppDelegateTest, EraseLeavesNothingPersonalAnywhere) {
    start();
    lockWithPasscode("1111", true);
    UserDefaults::saveDailyTarotCard(true);
    UserDefaults::saveUsersFullName("Ada Lovelace");
    const auto userData = keepUserData();
    // A list row drew one of the user deck's pictures, which keeps its thumbnail for later launches.
    const auto picture = userData[4] / "card.png";
    ASSERT_TRUE(
        services::ImageCodec::writeFile(picture, services::Bitmap(40, 60), services::ImageFormat::PNG));
    ASSERT_TRUE(services::ImageThumbnails::imageForFile(picture, {44, 44}));
    // Made well before the launch, so the deck registry, when the launch builds it, always keeps
    // the deck with its artist's name in its cache: a deck changed just before is not kept.
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& deckItem : {userData[4] / "tarotdeck.sqlite", userData[4]}) {
        std::filesystem::last_write_time(deckItem, longAgo);
    }
    const auto& container = foundation::Container::shared();
    const auto appGroup = container.appGroup(morvaneAppGroupIdentifier);
    UserDefaults::saveDailyForecastForDate(foundation::Date::now(), forecastRecord("Personal forecast"));
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(appGroup / "1-card.jpg", "picture"));
    const auto iCloudSpread = container.iCloudStorage() / "Documents" / "1781000000.spread";
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(iCloudSpread, "{}"));
    const auto deskJournal = ClientAssignments::assignmentsDBPath().string() + "-journal";
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(deskJournal, "clients"));
    services::LocalNotification reminder;
    reminder.fireDate = foundation::Date::now().addingTimeInterval(3600);
    reminder.alertBody = "Your forecast for Ada";
    services::NotificationScheduler::shared().schedule(reminder);
    launch();
    ASSERT_TRUE(passcodeShows());
    foundation::Analytics::shared().event("Decks", "Opened", "Ada's Night Garden");
    const auto mail = std::make_shared<services::MailComposeViewController>();
    mail->setToRecipients({"friend@example.com"});
    mail->setMessageBody("Ada's question to support");
    mail->send();
    ASSERT_FALSE(mail->sentFile().empty());
    // Shared from a screen the lock screen covers.
    const auto sharer = std::make_shared<ui::ViewController>();
    const auto sharedLink = services::ShareSheet::present(
        *sharer, services::ShareItem::link("https://example.com", "Ada's link"), "");
    const auto sharedPicture =
        services::ShareSheet::present(*sharer, services::ShareItem::image(services::Bitmap(8, 8), ""), "");
    ASSERT_FALSE(sharedLink.empty());
    ASSERT_FALSE(sharedPicture.empty());
    // A card drawn: the statistics count it, and keep their counts in a fold.
    ASSERT_TRUE(foundation::FileManager::writeFileAtomically(
        userData[1],
        R"([{"cardID": "5", "deckID": "1", "suite": "5", "suiteID": "1", "timestamp": "1781000000"}])"));
    TarotUserStats::getInstance().reset();
    driver->runUntilIdle();
    const auto statsFold = foundation::FileManager::readFile(TarotUserStats::foldFile());
    ASSERT_TRUE(statsFold);
    enterWrongPasscodesUntilTheLastAttempt();
    ASSERT_TRUE(enterPasscode("0000"));
    ASSERT_TRUE(driver->answerAlert("OK"));

    const std::pair<const char*, std::filesystem::path> places[] = {
        {"app group", appGroup},
        {"iCloud folder", container.iCloudStorage()},
        {"saved spreads", userData[0]},
        {"statistics", userData[1]},
        {"readings", userData[2]},
        {"desk database", userData[3]},
        {"desk journal", deskJournal},
        {"user decks", UserDecks::userTarotDecksDirectory()},
        {"picture thumbnails", services::ImageThumbnails::cacheFolder()},
        {"mail", mail->sentFile()},
        {"shared link", sharedLink},
        {"shared picture", sharedPicture},
    };
    for (const auto& [place, path] : places) {
        const bool holdsAFile = foundation::FileManager::isDirectory(path)
                                    ? std::filesystem::recursive_directory_iterator(path) !=
                                          std::filesystem::recursive_directory_iterator()
                                    : foundation::FileManager::fileExists(path);
        EXPECT_FALSE(holdsAFile) << place << ": " << path;
    }
    // Nor is anything left elsewhere: the settings, the keychain, the logs.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(container.root())) {
        const auto bytes =
            entry.is_regular_file() ? foundation::FileManager::readFile(entry.path()) : std::nullopt;
        for (const char* personal : {"Ada Lovelace", "Personal forecast", "Your forecast for Ada",
                                     "Ada's Night Garden", "Ada's question to support", "Ada's link"}) {
            EXPECT_EQ(bytes.value_or("").find(personal), std::string::npos)
                << personal << " in " << entry.path();
        }
    }
    // The statistics read again count nothing, and their fold is of that reading.
    EXPECT_NE(foundation::FileManager::readFile(TarotUserStats::foldFile()), statsFold);
    EXPECT_TRUE(TarotUserStats::getInstance()
                    .getAllTimeTrendingCards(0)
                    .value_or(std::vector<TarotCardStats>())
                    .empty());
    EXPECT_TRUE(services::NotificationScheduler::shared().scheduledNotifications().empty());
    EXPECT_TRUE(UserDefaults::getAllDailyForecasts().empty());
    EXPECT_TRUE(foundation::Preferences::ubiquitous().dictionaryRepresentation().empty());
    EXPECT_TRUE(homeShows());
    EXPECT_FALSE(dailyPopUpShows()) << "the erased forecast must not pop up";
    backgroundAndReturn();
    EXPECT_FALSE(dailyPopUpShows());
}

// An erase closes whatever was open (screens, modals, alerts) and starts over from a fresh home: a
// screen left open would still show what was erased, and its save would bring it back.
TEST_F(AppDelegateTest, EraseClosesEveryScreenAndStartsOverFromHome) {
    for (const auto device : {ui::DeviceKind::IPhone5, ui::DeviceKind::IPad}) {
        SCOPED_TRACE(device == ui::DeviceKind::IPad ? "iPad" : "iPhone");
        start(device);
        lockWithPasscode("1111", true);
        const auto folder = UserDecks::createUserTarotDeck("Erased Garden");
        const auto deck = folder ? TarotDecks::getInstance().installUserDeck(*folder) : nullptr;
        ASSERT_TRUE(deck);
        UserDecks::prepopulateUserDeck(deck);
        launch();
        ASSERT_TRUE(enterPasscode("1111"));
        driver->runUntilIdle();
        const auto home = frontScreen();
        auto editing = firstCardEditor(deck);
        front()->presentViewController(std::make_shared<ui::NavigationController>(editing), false);
        driver->runUntilIdle();
        ASSERT_TRUE(driver->type("cardNameTextBox", "Typed by Ada")) << driver->lastError();
        const std::weak_ptr<ui::ViewController> editor = editing;
        editing.reset();
        std::make_shared<ui::AlertView>("Left open", "", std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                        std::vector<std::string>{})
            ->show();

        backgroundAndReturn();
        ASSERT_TRUE(passcodeShows());
        enterWrongPasscodesUntilTheLastAttempt();
        ASSERT_TRUE(enterPasscode("0000"));
        EXPECT_EQ(driver->window().alerts().size(), 1u) << "the erase's notice alone";
        ASSERT_TRUE(driver->answerAlert("OK"));
        driver->runUntilIdle();
        EXPECT_TRUE(editor.expired()) << "the editor and the card it showed are gone";
        EXPECT_TRUE(homeShows() || std::dynamic_pointer_cast<HomePageViewController>(frontScreen()));
        EXPECT_NE(frontScreen(), home) << "a fresh home";
        driver->background();
        EXPECT_FALSE(foundation::FileManager::fileExists(*folder)) << "nothing wrote the deck back";
    }
}

// What the user makes is the user's alone: the container and its folders are closed to others,
// and so are the files the app writes, its databases among them.
TEST_F(AppDelegateTest, PersonalDataIsOwnerOnly) {
    start();
    const auto userData = keepUserData();
    launch();
    const auto mode = [](const std::filesystem::path& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0777u;
    };
    const auto& container = foundation::Container::shared();
    for (const auto& folder : {container.root(), container.documents(), container.library(),
                               container.appGroup(morvaneAppGroupIdentifier), userData[4]}) {
        EXPECT_EQ(mode(folder), 0700u) << folder;
    }
    ASSERT_TRUE(ClientAssignments::openAssignmentsDB());
    for (const auto& file :
         {userData[0], userData[2], ClientAssignments::assignmentsDBPath(), userData[4] / "tarotdeck.sqlite",
          container.preferences() / (foundation::Bundle::main().identifier() + ".json")}) {
        EXPECT_EQ(mode(file), 0600u) << file;
    }
}

// Text being typed is written when the app goes to the background or ends, not only when its
// editor is left: a phone app may be stopped without notice from the background.
TEST_F(AppDelegateTest, TypedTextIsSavedWhenTheAppGoesAway) {
    struct Editor {
        const char* what;
        const char* field;
        std::function<std::shared_ptr<ui::ViewController>(const std::shared_ptr<TarotDeck>&)> make;
        std::function<std::string(const std::shared_ptr<TarotDeck>&)> stored;
    };
    const auto firstCard = [](const std::shared_ptr<TarotDeck>& deck) {
        return TarotCard::initFromSuite(deck, 5, 1);
    };
    const auto reread = [](const std::shared_ptr<TarotDeck>& deck) {
        return TarotDecks::loadTarotDeck(deck->directory);
    };
    const Editor editors[] = {
        {"card guide", "textBox",
         [&](const auto& deck) {
             auto guide = std::make_shared<CardGuideEditorViewController>();
             guide->setEditCard(firstCard(deck));
             guide->setDeck(deck);
             return guide;
         },
         [&](const auto& deck) { return firstCard(reread(deck))->interp_general; }},
        {"card name", "cardNameTextBox", [](const auto& deck) { return firstCardEditor(deck); },
         [&](const auto& deck) { return firstCard(reread(deck))->name; }},
        {"suite name", "suiteNameField",
         [&](const auto& deck) {
             auto suite = std::make_shared<DeckSuiteEditTableViewController>();
             suite->setUserDeck(deck);
             suite->setSuite(*deck->getSuiteWithID(5));
             return suite;
         },
         [&](const auto& deck) { return reread(deck)->getSuiteWithID(5)->name; }},
        {"deck name", "deckNameBox",
         [&](const auto& deck) {
             auto home = std::make_shared<DeckEditHomeTableViewController>();
             home->setUserDeck(deck);
             return home;
         },
         [&](const auto& deck) { return reread(deck)->name; }},
    };
    for (const bool terminating : {false, true}) {
        for (const auto& editor : editors) {
            SCOPED_TRACE(std::string(editor.what) + (terminating ? " on terminate" : " on background"));
            const auto deck = launchWithCompleteDeck("Night Garden");
            ASSERT_TRUE(deck);
            front()->presentViewController(std::make_shared<ui::NavigationController>(editor.make(deck)),
                                           false);
            driver->runUntilIdle();
            // Names are unique among the decks the registry knows, which outlives each start.
            const std::string typed = std::string("Typed by Ada") + (terminating ? " before the end" : "");
            ASSERT_TRUE(driver->type(editor.field, typed)) << driver->lastError();
            if (terminating) {
                application().terminate();
            } else {
                driver->background();
            }
            EXPECT_EQ(editor.stored(deck), typed);
        }
    }
}

// A card picture whose Save was answered is on disk, whole, once the app has ended: the end waits
// for the picture being cut out and written, and until then the old picture stays whole.
TEST_F(AppDelegateTest, ACardPictureBeingSavedIsWrittenWholeBeforeTheAppEnds) {
    const auto deck = launchWithCompleteDeck("Picture Garden");
    ASSERT_TRUE(deck);
    const auto editor = firstCardEditor(deck);
    front()->presentViewController(std::make_shared<ui::NavigationController>(editor), false);
    driver->runUntilIdle();
    const auto file = editor->card->picturePath();
    const auto old = foundation::FileManager::readFile(file);
    ASSERT_TRUE(old);

    ASSERT_TRUE(driver->tap("tarotCardImage"));
    ASSERT_TRUE(driver->answerAlert("Photos"));
    services::Bitmap photo(600, 960);
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            photo.setPixel(x, y, {200, static_cast<std::uint8_t>(x % 256), 40, 255});
        }
    }
    ASSERT_TRUE(driver->upload("pictureChooser",
                               services::ImageCodec::encode(photo, services::ImageFormat::PNG).value()));
    // The writer is held up past the tap, so the end comes while the picture is being saved.
    std::promise<void> writerFree;
    DeckPictureEditorViewController::pictureQueue().async(
        [busy = writerFree.get_future().share()] { busy.wait(); });
    // Tapped as the page taps, without waiting for the held-up writer.
    driver->screen();
    const auto save = driver->find("Save");
    ASSERT_TRUE(save);
    EXPECT_EQ(driver->events().tap(*save), "");
    EXPECT_EQ(foundation::FileManager::readFile(file), old) << "the old picture stays whole meanwhile";
    std::thread freeLater([&writerFree] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writerFree.set_value();
    });
    application().terminate();
    const auto saved = services::ImageCodec::readFile(file);
    freeLater.join();
    ASSERT_TRUE(saved) << "the new picture is whole";
    EXPECT_EQ(saved->width(), 600);
    EXPECT_NEAR(saved->pixel(300, 100).red, 200, 4);
    for (const auto& name : foundation::FileManager::contentsOfDirectory(file.parent_path())) {
        EXPECT_NE(name.front(), '.') << "no half-written file is left behind: " << name;
    }
}

// An erase that cannot remove everything (here the iCloud key-value mirror cannot be written)
// leaves the lock on: a fresh lock screen follows, and the right passcode still opens the app.
TEST_F(AppDelegateTest, IncompleteEraseKeepsTheLock) {
    start();
    lockWithPasscode("1111", true);
    ASSERT_TRUE(foundation::FileManager::createDirectories(foundation::Container::shared().root() / "iCloud" /
                                                           ".kvstore.json" / "in-the-way"));
    launch();
    ASSERT_TRUE(passcodeShows());
    enterWrongPasscodesUntilTheLastAttempt();
    ASSERT_TRUE(enterPasscode("0000"));

    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "YES");
    const auto notice = driver->alert();
    ASSERT_TRUE(notice);
    EXPECT_NE(notice->message().find("the passcode lock stays on"), std::string::npos);
    ASSERT_TRUE(driver->answerAlert("OK"));
    ASSERT_TRUE(passcodeShows());
    EXPECT_TRUE(delegate->passcodeScreenShowing);
    ASSERT_TRUE(enterPasscode("1111"));
    EXPECT_TRUE(homeShows());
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

// The front controller of the presentation chain, entering only a presented plain navigation
// controller.
TEST_F(AppDelegateTest, TopViewController) {
    startAndLaunch();
    const auto root = driver->window().rootViewController();
    const auto homeContainer = root->presentedViewController();
    ASSERT_TRUE(homeContainer);
    EXPECT_EQ(AppDelegate::topViewController(root), homeContainer) << "a navigation subclass is not entered";

    const auto inner = std::make_shared<ui::ViewController>();
    const auto plain = std::make_shared<ui::NavigationController>(inner);
    homeContainer->presentViewController(plain, false);
    driver->runUntilIdle();
    EXPECT_EQ(AppDelegate::topViewController(root), inner);
    EXPECT_EQ(AppDelegate::topViewController(inner), inner);
    EXPECT_EQ(AppDelegate::topViewController(nullptr), nullptr);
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

TEST_F(AppDelegateTest, VersionRecord) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool changed;
    };
    const std::string current = foundation::Bundle::main().shortVersion();
    const Case cases[] = {
        {"first run", std::nullopt, true}, {"same version", current, false}, {"older", "0.9", true}};
    start();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        foundation::Preferences::standard().removeObjectForKey("kMorvaneLastAppVersion");
        if (item.stored) {
            AppVersionChangeMonitor::setLastAppVersion(*item.stored);
        }
        EXPECT_EQ(AppVersionChangeMonitor::appVersionHasChanged(), item.changed);
        EXPECT_EQ(AppVersionChangeMonitor::lastAppVersion(), current);
    }
}

} // namespace
