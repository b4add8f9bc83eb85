// The app: reads the command line, sets up the container, the clock and the simulated device,
// starts delivering local notifications, launches the application (by an app URL or a push when
// the command line names one), serves its screen as the device page on 127.0.0.1, prints the
// page's address and runs the main loop until interrupted, or until the page asks to quit the app
// and start it again.
#include "app/Device.h"
#include "app/LaunchOptions.h"
#include "app/shell/AppDelegate.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/SandboxStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/VideoPlayerView.h"
#include "platform/web/DeviceServer.h"
#include "service/ServiceRequest.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

std::filesystem::path bundleBesideExecutable() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : executable.parent_path()) / "Morvane.bundle";
}

ui::DeviceKind deviceKind(LaunchOptions::DeviceKind kind) {
    switch (kind) {
    case LaunchOptions::DeviceKind::iPhone4:
        return ui::DeviceKind::IPhone4;
    case LaunchOptions::DeviceKind::iPad:
        return ui::DeviceKind::IPad;
    case LaunchOptions::DeviceKind::iPhone5:
        break;
    }
    return ui::DeviceKind::IPhone5;
}

// Interrupts end the main loop from a thread of their own: a signal handler may not touch it.
std::thread stopOnInterrupt() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return std::thread([signals] {
        int received = 0;
        sigwait(&signals, &received);
        foundation::RunLoop::main().stop();
    });
}

// Launches as the system does for an app that is not running: plainly, or by an app URL or a push,
// which then reach the delegate as launch options and as their own callbacks.
void launch(ui::Application& application, const LaunchOptions& options) {
    if (!options.openURL.empty()) {
        application.handleOpenURL(options.openURL, "");
    } else if (options.push) {
        application.receiveRemoteNotification(*options.push);
    } else {
        application.launch();
    }
}

// Replaces this process with the app started again by what the page asked for, on the same port
// with the same token and at the device clock's time; answers only when that fails.
int startAgain(LaunchOptions options, const web::DeviceServer& server, const web::DeviceRelaunch& relaunch) {
    options.port = server.port();
    options.token = server.token();
    if (options.now) {
        options.now = foundation::Clock::shared().now();
    }
    options.openURL = relaunch.url;
    options.push = relaunch.payload;
    std::vector<std::string> arguments = options.arguments();
    arguments.insert(arguments.begin(), "morvane");
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::cout.flush();
    // Nothing this process opened is handed on to the next.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execv("/proc/self/exe", argv.data());
    std::cerr << "morvane: cannot start the app again: " << std::strerror(errno) << "\n";
    return 1;
}

// The leak check a sanitizer build makes at a normal end of the process: std::_Exit and exec skip
// it, so it is made here, on what the stop leaves. Held by the app's objects still alive or by work
// dropped under way is no leak; memory nothing points to is, and its report ends the process.
void checkLeaks() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = LaunchOptions::parse(arguments);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "morvane: " << *error << "\n\n" << LaunchOptions::usage();
        return 2;
    }
    const auto& options = std::get<LaunchOptions>(parsed);
    if (options.help) {
        std::cout << LaunchOptions::usage();
        return 0;
    }

    // Blocked before any other thread starts, so that every thread inherits the mask.
    auto interrupts = stopOnInterrupt();
    interrupts.detach();

    foundation::Container::setShared(options.data, bundleBesideExecutable());
    ServiceRequest::setServiceURL(options.service);
    // The readers' videos come from the service's video host; the service's stand-in is also the
    // sandbox store's test server.
    if (!ServiceRequest::serviceURL().empty()) {
        ui::VideoPlayerView::setVideoHost(ServiceRequest::serviceURL() + "video/");
        services::SandboxStore::shared().setServerURL(ServiceRequest::serviceURL() + "store/");
    }
    if (options.now) {
        foundation::Clock::shared().setNow(*options.now);
    }
    Device::setHardwareString(options.modelIdentifier());

    const bool portrait = options.effectiveOrientation() == LaunchOptions::Orientation::Portrait;
    ui::Application application(std::make_shared<AppDelegate>(), deviceKind(options.device),
                                portrait ? ui::InterfaceOrientation::Portrait
                                         : ui::InterfaceOrientation::LandscapeRight);
    // The page is served from before the launch: what it asks meanwhile is answered on the main
    // loop once the launch is done, so the first screen shows as soon as there is one.
    web::DeviceServer server(application, {options.port, options.token});
    if (!options.widgetPage.empty()) {
        server.setWidgetPage(options.widgetPage);
    }
    if (!server.start()) {
        std::cerr << "morvane: cannot serve the device page on 127.0.0.1 port " << options.port << ": "
                  << server.startError() << "\n";
        return 3;
    }
    std::optional<web::DeviceRelaunch> relaunch;
    server.setRelaunchHandler([&relaunch](const web::DeviceRelaunch& asked) {
        relaunch = asked;
        foundation::RunLoop::main().stop();
    });
    // Delivery starts before the launch, so what came due while the app was not running waits as
    // banners, and the launch's rebuild of the schedule finds it delivered.
    auto& notifications = services::NotificationScheduler::shared();
    notifications.start();
    try {
        launch(application, options);
    } catch (const TarotDecksError& error) {
        std::cerr << "morvane: cannot start: " << error.what() << "\n";
        return 1;
    }
    // Last of what the start prints, the launch's own notes included: the address is what to open.
    std::cout << "Device page: " << server.pageAddress() << std::endl;
    foundation::RunLoop::main().run();
    server.stop();
    notifications.stop();
    application.terminate();
    // What must last is written; work that can be made again ends with the process, which does not
    // wait for it, nor take apart what it made, as the system ends an app.
    foundation::DispatchQueue::settleForExit();
    checkLeaks();
    if (relaunch) {
        return startAgain(options, server, *relaunch);
    }
    std::cout.flush();
    std::_Exit(0);
}
