#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace ui {
class Application;
}

namespace web {

class LoopbackHttpServer;

// What the page's panel offers: the controls of a phone or tablet (rotate, Home, iCloud, pushes...),
// or none for a Today widget, which only shows its screen and acts through its own views.
enum class DevicePanel { Device, Widget };

struct DeviceServerOptions {
    int port = 0;      // 0 picks a free port
    std::string token; // empty: a random one
    DevicePanel panel = DevicePanel::Device;
};

// What the device page asks the app to be started again with, once it has quit: an app URL, a
// push payload (a JSON object), or neither.
struct DeviceRelaunch {
    std::string url;
    std::optional<foundation::Json> payload;
};

// Serves the device page and its /api on 127.0.0.1 for one application. Every request must carry
// the session token (?token= or the X-Morvane-Token header), come with the loopback Host and no
// foreign Origin. Server threads never touch the view tree: each request is queued on the main
// run loop and answered from there, so the loop must be running. Pictures are served only by the
// ids the encoded tree handed out. Made, started and stopped on the main thread; the destructor
// stops and joins.
class DeviceServer {
  public:
    DeviceServer(ui::Application& application, DeviceServerOptions options = {});
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;
    ~DeviceServer();

    // Binds and starts listening; false when the port cannot be had (startError() says why).
    bool start();
    const std::string& startError() const { return startError_; }
    void stop();
    int port() const { return port_; }
    const std::string& token() const { return token_; }
    // "http://127.0.0.1:<port>/?token=<token>"
    std::string pageAddress() const;
    // Another device page shown beside this one (the widget's), handed to the page in /api/screen.
    // Only an http://127.0.0.1 address is taken; false leaves the page without one.
    bool setWidgetPage(const std::string& address);
    // Whether `address` names a page on the loopback address ("http://127.0.0.1:<port>...").
    static bool isLoopbackPage(const std::string& address);

    // Called on the main thread, shortly after the page's "relaunch" event was answered, to quit
    // the app and start it again with what the page asked for; without it the event is refused.
    // The process that starts again keeps the port and the token, so the page finds it again.
    void setRelaunchHandler(std::function<void(const DeviceRelaunch&)> handler);

    // The screen as /api/screen answers it, with its version (main thread).
    foundation::Json screen();

    struct State;

  private:
    void installRoutes();

    std::shared_ptr<State> state_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::thread thread_;
    std::string token_;
    int requestedPort_;
    int port_ = 0;
    std::string startError_;
};

} // namespace web
