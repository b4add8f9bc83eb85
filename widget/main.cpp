// Start-up of the Today widget: reads the command line, points the container at the app's data
// (of which only the app group is read) and shows today's forecast.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Preferences.h"
#include "widget/ForecastText.h"
#include "widget/ForecasterOptions.h"
#include "widget/TodayViewController.h"

#include <iostream>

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
    foundation::Container::setShared(options.data, {});
    foundation::Preferences::resetAll();
    if (options.now) {
        foundation::Clock::shared().setNow(*options.now);
    }
    if (options.text) {
        return printForecast();
    }
    std::cerr << "forecaster: the device page is not available in this build; use --text\n";
    return ForecasterOptions::exitFailure;
}
