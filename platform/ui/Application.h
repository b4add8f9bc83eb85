#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class ApplicationState { NotRunning, Active, Inactive, Background };

// The running app: its delegate, its window on the simulated screen, its state (launched,
// active, in the background), the badge, the status bar, and the ways in from outside (opening
// an app URL, a push payload, a delivered local notification). One at a time: the newest made is
// `current()` until it is destroyed. Main thread only.
class Application {
  public:
    // The device starts held as `deviceOrientation`; the interface turns as the first screen allows.
    Application(std::shared_ptr<ApplicationDelegate> delegate, DeviceKind device,
                InterfaceOrientation deviceOrientation = InterfaceOrientation::Portrait);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    static Application* current();
    // The current application; only valid while one exists.
    static Application& shared();

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    const std::shared_ptr<Window>& window() const { return window_; }
    ApplicationState state() const { return state_; }

    // Life cycle, as the system drives it: launch (finish launching, show the window, become
    // active), leave for the Home screen, come back, terminate.
    void launch(const foundation::Json& launchOptions = foundation::Json::object());
    void enterBackground();
    void enterForeground();
    void terminate();

    // From outside: an app URL (foreground first when in the background; answers the delegate's
    // answer), a push payload, a delivered local notification being opened. Each launches an app
    // that is not running, with itself in the launch options ("url" and "sourceApplication",
    // "remoteNotification", "localNotification"); a URL then reaches the delegate before the app
    // becomes active, so the activation can act on it.
    bool handleOpenURL(const std::string& url, const std::string& sourceApplication = "");
    void receiveRemoteNotification(const foundation::Json& payload);
    void openLocalNotification(foundation::Json notification);

    // A local notification comes due: in front, the delegate hears it at once; otherwise it waits
    // among the delivered ones (banners on the device page) until the user opens it.
    void deliverLocalNotification(foundation::Json notification);
    // Waiting to be opened, oldest first.
    const std::vector<foundation::Json>& deliveredNotifications() const { return delivered_; }
    // Those the delegate heard in front, oldest first (the device page shows that they came).
    const std::vector<foundation::Json>& receivedNotifications() const { return received_; }
    void clearDeliveredNotifications() { delivered_.clear(); }

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int badge) { badge_ = badge; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    // Whether the status bar shows now: not hidden here, nor by the front screen (or a screen it
    // shows) preferring it hidden.
    bool isStatusBarVisible() const;

    // Notification registration: the token is answered on the main queue (a fixed token on this
    // machine), or a failure when remote notifications are switched off.
    void registerUserNotificationSettings(unsigned types) { notificationTypes_ = types; }
    unsigned userNotificationTypes() const { return notificationTypes_; }
    void registerForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    void setRemoteNotificationsAvailable(bool available) { remoteAvailable_ = available; }

    // Opening an outside address: recorded (the device page shows it), true for schemes a phone
    // can open.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // The device turns; the interface follows where the screens on show allow it.
    void setDeviceOrientation(InterfaceOrientation orientation);

    static std::string stateName(ApplicationState state);

  private:
    void becomeActive();
    // Launching up to the window shown; the app is inactive until becomeActive().
    void finishLaunching(const foundation::Json& launchOptions);
    void deliverComingForward(const std::function<void()>& delivery);

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::shared_ptr<Window> window_;
    ApplicationState state_ = ApplicationState::NotRunning;
    std::vector<foundation::Json> delivered_;
    std::vector<foundation::Json> received_;
    std::vector<std::string> openedURLs_;
    int badge_ = 0;
    bool statusBarHidden_ = false;
    unsigned notificationTypes_ = 0;
    bool registeredForRemote_ = false;
    bool remoteAvailable_ = true;
    Application* previous_;
};

} // namespace ui
