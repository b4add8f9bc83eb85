/*
 * Tests of the app delegate's launch, run through the AppDelegateTest fixture: a test calls start,
 * sometimes with a device kind or a bundle folder, then launches, and inspects what the launch
 * left behind. It checks the platform singletons, the preferences and keychain values, the
 * analytics events and the driver's window. Table-driven tests loop over cases; StorageChoice
 * calls start again for each case, while VersionRecord calls it once. Analytics are cleared before
 * the part being checked, so events() holds only what that part logged.
 */
#include "AppDelegateTest.h"
#include "app/PreferenceKeys.h"
#include "app/UserDefaults.h"
#include "app/shell/AppVersionChangeMonitor.h"
#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/WhatsNewViewController.h"
#include "app/shell/iPhoneBootViewController.h"
#include "numerology/ForecastSpreadSource.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Preferences.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/DropboxSession.h"
#include "platform/services/ReviewPrompt.h"
#include "platform/services/SharingKit.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "spreads/TarotSpreads.h"
#include "tests/TestPaths.h"

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

using foundation::Json;

namespace {

// Each launch step leaves its mark: the platform components configured with the installation's
// (empty) keys, notifications registered, the status bar hidden, the badge cleared, the passcode
// defaults written, the version recorded, the house-ad timer running, the home screen reached.
TEST_F(AppDelegateTest, LaunchRunsEveryStep) {
    start();
    // A nonzero badge set before the launch, so the zero expected afterwards shows the launch
    // cleared it rather than finding it already clear.
    application().setApplicationIconBadgeNumber(4);
    launch();

    // The crash reporter must be configured, started and authenticated even though its identifier
    // is the installation's empty one.
    const auto& crashReporter = services::CrashReporter::shared();
    EXPECT_TRUE(crashReporter.isConfigured() && crashReporter.isStarted() &&
                crashReporter.isInstallationAuthenticated());
    EXPECT_EQ(crashReporter.identifier(), "");

    // The expected review-prompt settings, built field by field and compared whole, so a change to
    // any one of them fails the test.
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
    // Each of these sharer secrets must be present as an empty string, which differs from a
    // missing setting.
    for (const char* secret :
         {"facebookAppId", "twitterConsumerKey", "twitterSecret", "flickrSecretKey", "tumblrSecret"}) {
        EXPECT_EQ(sharing->setting(secret), "")
            << secret << " stays empty unless the installation supplies it";
    }
    // is_null tells a setting that is absent from one that is present but empty.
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

    // The passcode defaults are written as the strings "NO", not left unset, while the lock's
    // erase option is turned on.
    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::passcodeOnKey), "NO");
    EXPECT_EQ(KKKeychain::getStringForKey(KKPasscodeLock::eraseDataOnKey), "NO");
    EXPECT_TRUE(KKPasscodeLock::sharedLock().eraseOption);
    EXPECT_EQ(AppVersionChangeMonitor::lastAppVersion(), foundation::Bundle::main().shortVersion());

    // The fire date is measured from the fixture's start date, so it must equal the delay exactly,
    // within EXPECT_DOUBLE_EQ's rounding.
    ASSERT_TRUE(delegate->vtAdPopupTimer && delegate->vtAdPopupTimer->isValid());
    EXPECT_DOUBLE_EQ(delegate->vtAdPopupTimer->fireDate().timeIntervalSince(startDate()),
                     AppDelegate::adPopupDelay);
    // Every launch flag is cleared and the passcode screen is down once the launch has settled.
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
    // Marked as asked before so no storage question alert comes up over the home screen.
    UserDefaults::saveIsFirstiCloudLaunch(false);
    // The first block queued waits on the gate, holding back everything queued after it. The probe
    // queued after the launch therefore runs only once the gate opens, and reports whether the
    // forecast source existed at that moment.
    std::promise<void> gate;
    auto& queue = TarotSpreads::initFilesQueue();
    queue.async([opened = gate.get_future().share()] { opened.wait(); });
    // Unlike the other tests, this calls the application's launch directly instead of the
    // fixture's launch.
    application().launch();
    // Starts true, so a probe that never runs fails the EXPECT_FALSE below.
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
    // The temporary bundle links every entry of the test bundle, so WhatsNew.json can be added
    // without changing the shared one.
    const testing::TemporaryFolder folder("morvane-bundle");
    const std::filesystem::path& bundle = folder.path();
    for (const auto& entry : std::filesystem::directory_iterator(test_paths::bundleDir())) {
        std::filesystem::create_symlink(entry.path(), bundle / entry.path().filename());
    }
    // The news carries the running version, so it counts as this version's news.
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
    // Returning from the background must not bring the grid back, since it is shown once.
    backgroundAndReturn();
    EXPECT_TRUE(homeShows());

    // The driver is reset here, so the app ends while the temporary bundle it was started from
    // still exists.
    driver.reset();
}

// The first launch that has iCloud asks where saved spreads go; a launch without iCloud leaves the
// question for later; later launches ask nothing.
TEST_F(AppDelegateTest, StorageChoice) {
    struct Case {
        const char* name;
        bool iCloudSignedIn;
        bool askedBefore;
        // A case with no alert expected, -1, skips the answer, and the alert check below expects
        // no alert.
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
        // Cleared before start and cleared again after the launch, so events() holds only what
        // answering the alert logged.
        foundation::Analytics::shared().clear();
        start();
        // The sign-in state is set between start and launch, so the launch sees it.
        foundation::Container::shared().setICloudSignedIn(item.iCloudSignedIn);
        if (item.askedBefore) {
            UserDefaults::saveIsFirstiCloudLaunch(false);
        }
        launch();
        foundation::Analytics::shared().clear();
        const auto alert = driver->alert();
        // An alert must show exactly when the case gives an answer index. For "use iCloud" the
        // answer is 1, "Use iCloud", after which the first-launch flag is false, iCloud is on and
        // "iCloud requested" is logged. For "no iCloud yet" no alert shows and the flag stays
        // true, so a later launch asks.
        EXPECT_EQ(alert != nullptr, item.answer >= 0);
        if (alert) {
            EXPECT_EQ(alert->title(), "Choose Storage Option");
            EXPECT_EQ(alert->message(),
                      "Should saved Tarot spreads be stored in iCloud and available on all your devices?");
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "Local Only");
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "Use iCloud");
            // The answer is a button index: 0 is "Local Only" and 1 is "Use iCloud".
            EXPECT_TRUE(driver->answerAlert(item.answer));
        }
        EXPECT_EQ(UserDefaults::getIsFirstiCloudLaunch(), item.firstLaunchFlagAfter);
        EXPECT_EQ(UserDefaults::getIsiCloudOn(), item.iCloudOnAfter);
        EXPECT_EQ(events(), item.events);
    }
}

// The front controller of the presentation chain, entering only a presented plain navigation
// controller.
TEST_F(AppDelegateTest, TopViewController) {
    startAndLaunch();
    const auto root = driver->window().rootViewController();
    const auto homeContainer = root->presentedViewController();
    ASSERT_TRUE(homeContainer);
    // The root's presented home container is a navigation subclass, which the search stops at
    // instead of entering.
    EXPECT_EQ(AppDelegate::topViewController(root), homeContainer) << "a navigation subclass is not entered";

    const auto inner = std::make_shared<ui::ViewController>();
    const auto plain = std::make_shared<ui::NavigationController>(inner);
    // A plain navigation controller presented over the home container is entered, and its root
    // controller, inner, becomes the front.
    homeContainer->presentViewController(plain, false);
    driver->runUntilIdle();
    EXPECT_EQ(AppDelegate::topViewController(root), inner);
    EXPECT_EQ(AppDelegate::topViewController(inner), inner);
    // A null start yields null rather than a controller.
    EXPECT_EQ(AppDelegate::topViewController(nullptr), nullptr);
}

// Each case clears the stored version, optionally stores one, asks whether the version changed,
// and then expects the current version to be the one recorded. For example, "0.9" reports a change
// and leaves the current version stored.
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
        // Removed first, so the "first run" case finds no version stored, whatever an earlier case
        // left behind.
        foundation::Preferences::standard().removeObjectForKey("kMorvaneLastAppVersion");
        if (item.stored) {
            AppVersionChangeMonitor::setLastAppVersion(*item.stored);
        }
        EXPECT_EQ(AppVersionChangeMonitor::appVersionHasChanged(), item.changed);
        EXPECT_EQ(AppVersionChangeMonitor::lastAppVersion(), current);
    }
}

} // namespace
