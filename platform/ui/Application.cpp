/*
 * Drives one application through its states and routes outside events to its delegate. Each
 * construction configures the main screen, makes the window and becomes the current application,
 * remembering the previous one so destruction restores it. Lifecycle calls check state_ first and
 * ignore calls out of order. launch goes through finishLaunching, which sets the root controller
 * and shows the window while inactive, and then becomeActive. URLs and notifications launch a
 * stopped app with themselves as launch options; otherwise they reach the delegate between the
 * return to the foreground and activation. Preferences are flushed on entering the background and
 * on termination.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ViewController.h"

#include <cassert>

namespace ui {

namespace {

Application* currentApplication = nullptr;

// A stable stand-in for the token the push service would hand out: 32 bytes.
std::string deviceToken() {
    std::string token;
    for (int i = 0; i < 32; ++i)
        token.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return token;
}

} // namespace

Application::Application(std::shared_ptr<ApplicationDelegate> delegate, DeviceKind device,
                         InterfaceOrientation deviceOrientation)
    : delegate_(std::move(delegate)), previous_(currentApplication) {
    UI_ASSERT_MAIN_THREAD();
    Screen::main().configure(device, deviceOrientation);
    window_ = Window::make(Screen::main().bounds());
    currentApplication = this;
}

Application::~Application() {
    // Restores only while this one is still current, so destroying an older one first leaves the
    // newer one current.
    if (currentApplication == this)
        currentApplication = previous_;
}

Application* Application::current() {
    return currentApplication;
}

Application& Application::shared() {
    // shared asserts that an application exists; current returns null instead.
    assert(currentApplication);
    return *currentApplication;
}

void Application::launch(const foundation::Json& launchOptions) {
    // Launching twice, or while in the background, does nothing.
    if (state_ != ApplicationState::NotRunning)
        return;
    finishLaunching(launchOptions);
    becomeActive();
}

void Application::finishLaunching(const foundation::Json& launchOptions) {
    state_ = ApplicationState::Inactive;
    // The root controller is in place before didFinishLaunching runs, and the window shows only
    // after the delegate returns.
    if (delegate_)
        window_->setRootViewController(delegate_->makeRootViewController(*this));
    if (delegate_)
        delegate_->didFinishLaunching(*this, launchOptions);
    window_->makeKeyAndVisible();
}

void Application::becomeActive() {
    state_ = ApplicationState::Active;
    if (delegate_)
        delegate_->didBecomeActive(*this);
}

void Application::enterBackground() {
    // From NotRunning or Background nothing happens; willResignActive is told while the old state
    // still holds.
    if (state_ != ApplicationState::Active && state_ != ApplicationState::Inactive)
        return;
    if (delegate_)
        delegate_->willResignActive(*this);
    state_ = ApplicationState::Background;
    if (delegate_)
        delegate_->didEnterBackground(*this);
    // A suspended app may be ended without another word: its settings are on disk first.
    foundation::Preferences::flushAll();
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background)
        return;
    state_ = ApplicationState::Inactive;
    if (delegate_)
        delegate_->willEnterForeground(*this);
    becomeActive();
}

void Application::terminate() {
    if (state_ == ApplicationState::NotRunning)
        return;
    // Terminating from NotRunning does nothing; otherwise the delegate hears willTerminate before
    // the state is reset.
    if (delegate_)
        delegate_->willTerminate(*this);
    state_ = ApplicationState::NotRunning;
    foundation::Preferences::flushAll();
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
    if (state_ == ApplicationState::NotRunning) {
        // A cold start passes the URL in the launch options and then to openURL before
        // becomeActive, so the delegate gets it both ways.
        finishLaunching(foundation::Json{{"url", url}, {"sourceApplication", sourceApplication}});
        const bool handled = delegate_ && delegate_->openURL(*this, url, sourceApplication);
        becomeActive();
        return handled;
    }
    bool handled = false;
    // The delivery runs synchronously inside deliverComingForward, so handled is set before it is
    // returned.
    deliverComingForward([&] { handled = delegate_ && delegate_->openURL(*this, url, sourceApplication); });
    return handled;
}

// What brings the app back from the background reaches the delegate between its return to the
// foreground and its becoming active, so that the activation can act on it at once.
void Application::deliverComingForward(const std::function<void()>& delivery) {
    // From Background the state goes to Inactive, with willEnterForeground, before the delivery
    // and to Active after it; from Active or Inactive the delivery runs alone.
    const bool fromBackground = state_ == ApplicationState::Background;
    if (fromBackground) {
        state_ = ApplicationState::Inactive;
        if (delegate_)
            delegate_->willEnterForeground(*this);
    }
    delivery();
    if (fromBackground)
        becomeActive();
}

void Application::receiveRemoteNotification(const foundation::Json& payload) {
    if (state_ == ApplicationState::NotRunning) {
        // A stopped app gets the payload only in the launch options; didReceiveRemoteNotification
        // is not called for it.
        launch(foundation::Json{{"remoteNotification", payload}});
        return;
    }
    deliverComingForward([&] {
        if (delegate_)
            delegate_->didReceiveRemoteNotification(*this, payload);
    });
}

void Application::openLocalNotification(foundation::Json notification) {
    std::erase(delivered_, notification); // by value: it may have been an element of the list
    if (state_ == ApplicationState::NotRunning) {
        launch(foundation::Json{{"localNotification", notification}});
        return;
    }
    bool fromBackground = state_ == ApplicationState::Background;
    // Same order as deliverComingForward: foreground, then the delegate, then active.
    if (fromBackground) {
        state_ = ApplicationState::Inactive;
        if (delegate_)
            delegate_->willEnterForeground(*this);
    }
    if (delegate_)
        delegate_->didReceiveLocalNotification(*this, notification);
    if (fromBackground)
        becomeActive();
}

void Application::deliverLocalNotification(foundation::Json notification) {
    // Inactive also counts as not in front: the notification waits in delivered_ until
    // openLocalNotification removes it.
    if (state_ != ApplicationState::Active) {
        delivered_.push_back(std::move(notification));
        return;
    }
    // Recorded in received_ before the delegate is told, so the delegate already finds it in
    // receivedNotifications.
    received_.push_back(notification);
    if (delegate_)
        delegate_->didReceiveLocalNotification(*this, notification);
}

void Application::registerForRemoteNotifications() {
    auto delegate = delegate_;
    // Availability is read now, so changing it before the posted answer runs does not change that
    // answer; the registered flag is set at once.
    bool available = remoteAvailable_;
    registeredForRemote_ = available;
    foundation::RunLoop::main().post([this, delegate, available] {
        // The posted answer is dropped when there is no delegate or when this application is no
        // longer current by the time it runs.
        if (!delegate || current() != this)
            return;
        if (available)
            delegate->didRegisterForRemoteNotifications(*this, deviceToken());
        else
            delegate->didFailToRegisterForRemoteNotifications(*this,
                                                              "Remote notifications are not available.");
    });
}

bool Application::canOpenURL(const std::string& url) const {
    for (const char* scheme : {"http://", "https://", "mailto:", "tel:", "itms-apps://", "itms://", "sms:"})
        if (url.rfind(scheme, 0) == 0)
            return true;
    return false;
}

bool Application::openURL(const std::string& url) {
    if (!canOpenURL(url)) {
        foundation::Log::message("Cannot open the address " + url);
        return false;
    }
    // Only addresses that pass canOpenURL are recorded.
    openedURLs_.push_back(url);
    return true;
}

namespace {

bool prefersHidden(const ViewController& controller) {
    // Searches the visible children depth first; any controller in that tree preferring the bar
    // hidden hides it.
    if (controller.prefersStatusBarHidden())
        return true;
    for (const auto& child : controller.visibleChildViewControllers())
        if (prefersHidden(*child))
            return true;
    return false;
}

} // namespace

bool Application::isStatusBarVisible() const {
    if (statusBarHidden_)
        return false;
    auto front = window_->frontController();
    // With no front controller the bar shows unless it is hidden here.
    return !front || !prefersHidden(*front);
}

void Application::setDeviceOrientation(InterfaceOrientation orientation) {
    Screen::main().setDeviceOrientation(orientation);
    window_->updateOrientation();
}

std::string Application::stateName(ApplicationState state) {
    switch (state) {
    case ApplicationState::NotRunning:
        return "notRunning";
    case ApplicationState::Active:
        return "active";
    case ApplicationState::Inactive:
        return "inactive";
    case ApplicationState::Background:
        return "background";
    }
    // Reached only for values outside the listed enumerators.
    return "notRunning";
}

} // namespace ui
