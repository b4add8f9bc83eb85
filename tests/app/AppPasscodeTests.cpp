#include "AppDelegateTest.h"
#include "app/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace {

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

} // namespace
