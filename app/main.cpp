// Start-up of the app: reads the command line, sets up the container, the clock and the device,
// and reports where everything is.
#include "app/Device.h"
#include "app/LaunchOptions.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"

#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// Looks for Morvane.bundle beside the executable, found through the /proc/self/exe link. When that
// link cannot be read, the current directory is used instead.
std::filesystem::path bundleBesideExecutable() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::current_path() : executable.parent_path()) / "Morvane.bundle";
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto parsed = LaunchOptions::parse(arguments);
    // A parse failure prints the message and the usage to standard error and exits with 2. Help
    // prints the usage to standard output and exits with 0.
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "morvane: " << *error << "\n\n" << LaunchOptions::usage();
        return 2;
    }
    const auto& options = std::get<LaunchOptions>(parsed);
    if (options.help) {
        std::cout << LaunchOptions::usage();
        return 0;
    }

    // The shared container is set up first, before anything below reads stored settings, paths or
    // the clock.
    foundation::Container::setShared(options.data, bundleBesideExecutable());
    // The clock's now is replaced only when a time was given; otherwise the printed clock shows
    // the real time.
    if (options.now) {
        foundation::Clock::shared().setNow(*options.now);
    }
    // The model identifier from the options sets the hardware string that the description printed
    // below is based on.
    Device::setHardwareString(options.modelIdentifier());

    const auto& bundle = foundation::Bundle::main();
    const auto& container = foundation::Container::shared();
    const bool portrait = options.effectiveOrientation() == LaunchOptions::Orientation::Portrait;
    // Prints one status report: name and version, the container and bundle paths, the device, the
    // orientation, the clock and the stored iCloud choice.
    std::cout << bundle.displayName() << " " << bundle.shortVersion() << "\n"
              << "Container: " << container.root().string() << "\n"
              << "Bundle: " << container.bundleResources().string() << "\n"
              << Device::hardwareSimpleDescription() << " (" << Device::hardwareString() << "), "
              << (portrait ? "portrait" : "landscape") << ", clock "
              << foundation::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(foundation::Date::now())
              << ", iCloud " << (UserDefaults::getIsiCloudOn() ? "on" : "off") << "\n";
    // Start-up ends after the report; no screen is shown.
    return 0;
}
