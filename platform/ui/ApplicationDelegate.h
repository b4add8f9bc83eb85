#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <string>

namespace ui {

class Application;
class ViewController;

// The app's side of the application object: it supplies the first screen (our storyboard's
// entry) and hears of the life-cycle, URL and notification events. Every method but the first
// is optional. Owned by the Application; main thread only.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;

    // The window's root controller, made before launching finishes.
    virtual std::shared_ptr<ViewController> makeRootViewController(Application&) = 0;

    virtual bool didFinishLaunching(Application&, const foundation::Json& /*launchOptions*/) { return true; }
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void didBecomeActive(Application&) {}
    virtual void willTerminate(Application&) {}
    virtual void didReceiveLocalNotification(Application&, const foundation::Json& /*notification*/) {}
    virtual bool openURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/) {
        return false;
    }
    virtual void didReceiveRemoteNotification(Application&, const foundation::Json& /*payload*/) {}
    // The device token is raw bytes.
    virtual void didRegisterForRemoteNotifications(Application&, const std::string& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(Application&, const std::string& /*error*/) {}
};

} // namespace ui
