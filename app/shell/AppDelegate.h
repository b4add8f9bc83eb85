#pragma once

#include "app/UserDefaults.h"
#include "app/shell/KKPasscodeViewControllerDelegate.h"
#include "app/shell/PlatformKeys.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "readings/TarotReadingObserver.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class KKPasscodeViewController;
class ReadingPopUpViewController;
class TarotReading;

// The application's delegate. It launches the app in a fixed order (platform components,
// notification registration, passcode defaults, the deck registry, the storage choice, the
// passcode screen, the version record, the house-ad timer), shows the launch windows (the day's
// forecast pop-up at most once a day, then the pending app URL) when the app becomes active after
// launch or after the background, puts the passcode screen up before the app is shown again, and
// erases the user's data when the passcode was entered wrongly too often. One per process, owned
// by the application; main thread only.
class AppDelegate final : public ui::ApplicationDelegate,
                          public ui::AlertViewDelegate,
                          public KKPasscodeViewControllerDelegate,
                          public TarotReadingObserver,
                          public std::enable_shared_from_this<AppDelegate> {
  public:
    static constexpr double adPopupDelay = 240;
    // How often a due invitation looks again for the user to be back on a list or menu.
    static constexpr double adPromptRecheckDelay = 5;

    explicit AppDelegate(PlatformKeys keys = {});

    // Application life cycle.
    std::shared_ptr<ui::ViewController> makeRootViewController(ui::Application& application) override;
    bool didFinishLaunching(ui::Application& application, const foundation::Json& launchOptions) override;
    void didEnterBackground(ui::Application& application) override;
    void willTerminate(ui::Application& application) override;
    void willEnterForeground(ui::Application& application) override;
    void didBecomeActive(ui::Application& application) override;
    // An outside URL becomes the pending app URL, unless the Dropbox client takes it.
    bool openURL(ui::Application& application, const std::string& url,
                 const std::string& sourceApplication) override;
    // A push's "url" becomes the pending app URL, replacing an older one.
    void didReceiveRemoteNotification(ui::Application& application, const foundation::Json& payload) override;
    void didRegisterForRemoteNotifications(ui::Application& application,
                                           const std::string& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(ui::Application& application,
                                                 const std::string& error) override;

    void displayLaunchWindows();
    void displayDailyForecastPopUp(const UserDefaults::DailyForecastRecord& record);
    void checkIfScreenLockRequired();
    // The controller at the end of the presentation chain; a presented plain navigation
    // controller is followed into the top of its stack.
    static std::shared_ptr<ui::ViewController>
    topViewController(std::shared_ptr<ui::ViewController> controller);
    void scheduleAdPopupTimer();
    void promptUserWithVantorelAdPopUp();
    // Routes and clears the pending app URL: the credit balance is refreshed, or the reading opens
    // in its pop-up. A reading not on the device stays pending until it arrives; one that never can
    // (deleted by the user, no account) is dropped.
    void processApplicationURL();
    void readingHasUpdate(const std::shared_ptr<TarotReading>& reading) override;
    void displayReadingFromURL(const std::shared_ptr<TarotReading>& reading);
    std::function<bool()> readingWanted(const std::shared_ptr<ui::NavigationController>& navigation);
    // Shows a pop-up (the daily forecast, a reading) over the front screen while `wanted` says so,
    // waiting at most `turnsLeft` turns of the main loop for the front screen to be free.
    void presentPopUp(const std::shared_ptr<ui::ViewController>& popUp, const std::function<bool()>& wanted,
                      int turnsLeft = 100);
    // Tells the service where to send this device's pushes.
    void registerDeviceWithServer(const std::string& deviceToken);
    static void popUpAlertMessage(const std::string& title, const std::string& message);

    // The storage choice's answer (and the erase alert's "OK", which has the same delegate).
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, long buttonIndex) override;

    void didPasscodeEnteredCorrectly(KKPasscodeViewController& controller) override;
    void shouldEraseApplicationData(KKPasscodeViewController& controller) override;

    std::weak_ptr<ui::Window> window;
    foundation::Analytics* tracker = nullptr;
    std::shared_ptr<ui::NavigationController> passcodeLockNavControl;
    std::shared_ptr<ui::NavigationController> popUpReadingNavControl;
    std::shared_ptr<ReadingPopUpViewController> readingPopUp;
    std::shared_ptr<foundation::Timer> vtAdPopupTimer;

    // Set from the moment the passcode screen is queued until the correct passcode or the erase.
    bool passcodeScreenShowing = false;
    // The launch windows are due at the next becoming active.
    bool launchWindowsPending = false;
    // The passcode screen went up during launch, so on iPhone the correct passcode also leaves
    // the boot screen.
    bool launchInProgress = false;
    std::optional<std::string> pendingAppURL;
    // The erase after too many wrong passcodes could not remove everything: the lock stays on.
    bool lockStaysAfterErase = false;

  private:
    void linkStores();
    void launchPlatformComponents(ui::Application& application);
    void offerWhatsNew();
    void chooseStorage();
    void presentPasscodeScreen(const std::shared_ptr<KKPasscodeViewController>& passcode);
    void leaveBootScreen();
    // Closes every screen, pop-up and modal and shows a fresh first screen.
    void startOverFromHome();
    void startAdPopupTimer(double delay);
    // Says whether the erase after too many wrong passcodes removed everything.
    void showEraseNotice(bool erased);

    const PlatformKeys keys;
    foundation::ObserverToken cloudAvailability;
};
