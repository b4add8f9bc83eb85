// The app: reads the command line, sets up the container, the clock and the simulated device,
// starts delivering local notifications, launches the application, serves its screen as the device page on
// 127.0.0.1, prints the page's address and runs the main loop until interrupted.
#include "app/Device.h"
#include "app/LaunchOptions.h"
#include "app/shell/AppDelegate.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/SandboxStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/VideoPlayerView.h"
#include "platform/web/DeviceServer.h"
#include "service/ServiceRequest.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>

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
    // Delivery starts before the launch, so what came due while the app was not running waits as
    // banners, and the launch's rebuild of the schedule finds it delivered.
    auto& notifications = services::NotificationScheduler::shared();
    notifications.start();
    try {
        application.launch();
    } catch (const TarotDecksError& error) {
        std::cerr << "morvane: cannot start: " << error.what() << "\n";
        return 1;
    }

    ui::DeviceServer server(application, {options.port, options.token});
    if (!options.widgetPage.empty()) {
        server.setWidgetPage(options.widgetPage);
    }
    if (!server.start()) {
        std::cerr << "morvane: cannot serve the device page on 127.0.0.1 port " << options.port << ": "
                  << server.startError() << "\n";
        return 3;
    }
    std::cout << "Device page: " << server.pageAddress() << std::endl;
    foundation::RunLoop::main().run();
    server.stop();
    notifications.stop();
    application.terminate();
    return 0;
}
