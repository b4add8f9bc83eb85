// Start-up of the Today widget: reads the command line, points the container at the app's data
// (of which only the app group is read) and shows today's forecast.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/web/DeviceServer.h"
#include "widget/ForecastText.h"
#include "widget/ForecasterOptions.h"
#include "widget/TodayViewController.h"
#include "widget/TodayWidgetHost.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

int printForecast() {
    auto controller = std::make_shared<TodayViewController>();
    auto result = WidgetUpdateResult::NoData;
    controller->widgetPerformUpdateWithCompletionHandler(
        [&result](WidgetUpdateResult answer) { result = answer; });
    std::cout << ForecastText::render(*controller) << std::flush;
    return result == WidgetUpdateResult::NewData ? ForecasterOptions::exitForecast
                                                 : ForecasterOptions::exitNoForecast;
}

// Serves the widget's panel on its own device page until interrupted. The signals are taken by a
// thread of their own, blocked everywhere else, so stopping the loop happens outside a handler.
int servePage(const ForecasterOptions& options) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ui::Application application(std::make_shared<TodayWidgetHost>(), ui::DeviceKind::IPhone5);
    application.launch();
    web::DeviceServer server(application, {options.port, options.token, web::DevicePanel::Widget});
    if (!server.start()) {
        std::cerr << "forecaster: cannot serve the device page on 127.0.0.1 port " << options.port << ": "
                  << server.startError() << "\n";
        return ForecasterOptions::exitFailure;
    }
    std::cout << "Forecaster device page: " << server.pageAddress() << std::endl;

    std::thread signalWaiter([&stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        foundation::RunLoop::main().stop();
    });
    foundation::RunLoop::main().run();
    signalWaiter.join();
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = ForecasterOptions::parse(arguments);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "forecaster: " << *error << "\n\n" << ForecasterOptions::usage();
        return ForecasterOptions::exitUsage;
    }
    const auto& options = std::get<ForecasterOptions>(parsed);
    if (options.help) {
        std::cout << ForecasterOptions::usage();
        return 0;
    }

    // The widget has no bundle of its own: everything it shows comes from the app group.
    foundation::Container::setShared(options.data, {}, foundation::Container::Access::ReadOnly);
    foundation::Preferences::resetAll();
    if (options.now) {
        foundation::Clock::shared().setNow(*options.now);
    }
    if (options.text) {
        return printForecast();
    }
    return servePage(options);
}
