/*
 * Shared fixture for app tests. SetUp clears analytics and routes log lines into a mutex-guarded
 * list. start builds a new AppDelegate and a driver with the device, orientation, fixed clock and
 * bundle, and launch hands launch options to that driver. The helpers read the front screen, log
 * lines and analytics events, or tap and background through the driver. start must run before
 * launch or any helper that touches driver. TearDown resets the sensor while the driver still
 * exists, then drops driver and delegate before detaching the log sink.
 */
#include "AppShellTest.h"

#include "TemporaryContainer.h"
#include "app/shell/iPhoneHomeScreenViewController.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Log.h"
#include "platform/services/BiometricSensor.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TableView.h"
#include "tests/TestPaths.h"

// Each start uses this one fixed local time as the driver's clock, so records saved for
// startDate() match the launch day.
foundation::Date AppShellTest::startDate() {
    return TemporaryContainer::localDate(2026, 6, 10, 11);
}

void AppShellTest::SetUp() {
    foundation::Analytics::shared().clear();
    // The lock keeps logLines from copying the list while a line is being appended.
    foundation::Log::setSink([this](const std::string& line) {
        std::lock_guard lock(logMutex);
        lines.push_back(line);
    });
}

void AppShellTest::TearDown() {
    if (driver) {
        // The fingerprint sensor belongs to the device, which outlives the test's app.
        services::BiometricSensor::shared().setEnrolled(false);
        // Lets the app handle the sensor change before it is torn down.
        driver->runUntilIdle();
    }
    driver.reset();
    delegate.reset();
    // Detached last, because the sink captures this and must not outlive the fixture.
    foundation::Log::setSink({});
}

void AppShellTest::start(ui::DeviceKind device, const std::filesystem::path& bundle,
                         std::optional<ui::InterfaceOrientation> held) {
    driver.reset();
    testing::DriverOptions options;
    options.device = device;
    // An explicit orientation wins; otherwise the iPad starts in landscape-right and phones in
    // portrait.
    options.orientation =
        held.value_or(device == ui::DeviceKind::IPad ? ui::InterfaceOrientation::LandscapeRight
                                                     : ui::InterfaceOrientation::Portrait);
    options.now = startDate();
    // An empty bundle path falls back to the tests' bundle directory.
    options.bundle = bundle.empty() ? std::filesystem::path(test_paths::bundleDir()) : bundle;
    delegate = std::make_shared<AppDelegate>();
    driver.reset();
    driver = std::make_unique<testing::AppDriver>(delegate, options);
}

void AppShellTest::launch(const foundation::Json& launchOptions) {
    driver->launch(launchOptions);
}

// Unwraps a split view to its master side, then a navigation controller to its top screen;
// anything else is returned as it is.
std::shared_ptr<ui::ViewController> AppShellTest::frontScreen() {
    auto controller = front();
    if (const auto split = std::dynamic_pointer_cast<ui::SplitViewController>(controller)) {
        controller = split->masterViewController();
    }
    if (const auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        return navigation->topViewController();
    }
    return controller;
}

bool AppShellTest::homeShows() {
    return std::dynamic_pointer_cast<iPhoneHomeScreenViewController>(frontScreen()) != nullptr;
}

std::vector<std::string> AppShellTest::logLines() {
    std::lock_guard lock(logMutex);
    return lines;
}

bool AppShellTest::logged(const std::string& part) {
    for (const auto& line : logLines()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> AppShellTest::events() {
    std::vector<std::string> found;
    for (const auto& record : foundation::Analytics::shared().records()) {
        if (record.kind == foundation::AnalyticsKind::Event) {
            found.push_back(record.category + "/" + record.action + "/" + record.label);
        }
    }
    return found;
}

// Walks up from the named view to its cell and then to that cell's table, and scrolls the row to
// the middle before tapping. A view outside any table is tapped without scrolling.
bool AppShellTest::tapInTable(std::string_view name) {
    const auto view = driver->find(name);
    std::shared_ptr<ui::TableViewCell> cell;
    for (auto at = view; at && !cell; at = at->superview()) {
        cell = std::dynamic_pointer_cast<ui::TableViewCell>(at);
    }
    std::shared_ptr<ui::TableView> table;
    for (auto at = cell ? cell->superview() : nullptr; at && !table; at = at->superview()) {
        table = std::dynamic_pointer_cast<ui::TableView>(at);
    }
    if (table) {
        if (const auto row = table->indexPathForCell(*cell)) {
            table->scrollToRowAtIndexPath(*row, ui::TableViewScrollPosition::Middle, false);
            driver->runUntilIdle();
        }
    }
    return driver->tap(name);
}

// Leaves and returns at once with no time passing, so day-based checks still see the same day.
void AppShellTest::backgroundAndReturn() {
    driver->background();
    driver->foreground();
}
