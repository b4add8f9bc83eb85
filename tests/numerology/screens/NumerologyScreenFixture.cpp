/*
 * Runs each screen test in an in-memory app and reads what it shows. show builds a driver from the
 * device, its orientation, the fixed clock and the test bundle, runs beforeLaunch, and then
 * launches; the delegate asks the factory for the root only at launch. Every query helper starts
 * from frontScreen, finds the first table among that screen's direct subviews, and reads cells,
 * headers, alerts or bar buttons through it, falling back to a placeholder or null. beforeLaunch
 * must be set before show, and the driver is dropped on teardown and on each new show.
 */
#include "tests/numerology/screens/NumerologyScreenFixture.h"

#include "platform/foundation/Analytics.h"
#include "platform/foundation/Calendar.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/Window.h"
#include "tests/TestPaths.h"
#include "tests/numerology/NumerologyTestDates.h"

namespace {

// Hands the fixture's factory to the application as its root-making callback, so the root is made
// when the application asks for it.
class FactoryDelegate final : public ui::ApplicationDelegate {
  public:
    explicit FactoryDelegate(NumerologyScreenFixture::RootFactory make) : make(std::move(make)) {}
    std::shared_ptr<ui::ViewController> makeRootViewController(ui::Application&) override { return make(); }

  private:
    NumerologyScreenFixture::RootFactory make;
};

// A split view is first replaced by its master. A navigation controller then gives its top. Any
// other controller is returned unchanged, so a master that is not a navigation controller comes
// back as itself.
std::shared_ptr<ui::ViewController> topOf(std::shared_ptr<ui::ViewController> controller) {
    if (auto split = std::dynamic_pointer_cast<ui::SplitViewController>(controller)) {
        controller = split->masterViewController();
    }
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        return navigation->topViewController();
    }
    return controller;
}

// Only rows on screen have cells: the row is scrolled to first.
std::shared_ptr<ui::TableViewCell> cellAt(ui::TableView& table, std::size_t section, std::size_t row) {
    table.scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::None, false);
    return table.cellForRowAtIndexPath({section, row});
}

} // namespace

// This is noon on 10 June 2026, local time, and show gives it to the driver as the current time.
foundation::Date NumerologyScreenFixture::today() {
    return localDate(2026, 6, 10, 12);
}

void NumerologyScreenFixture::TearDown() {
    driver.reset();
}

void NumerologyScreenFixture::show(RootFactory makeRoot, ui::DeviceKind device) {
    foundation::Analytics::shared().clear();
    testing::DriverOptions options;
    options.device = device;
    // An iPad launches in landscape left, and every other device in portrait.
    options.orientation = device == ui::DeviceKind::IPad ? ui::InterfaceOrientation::LandscapeLeft
                                                         : ui::InterfaceOrientation::Portrait;
    options.now = today();
    options.bundle = test_paths::bundleDir();
    // The earlier app is torn down before the next one is built, so a second show in one test
    // starts afresh.
    driver.reset();
    driver =
        std::make_unique<testing::AppDriver>(std::make_shared<FactoryDelegate>(std::move(makeRoot)), options);
    // This runs after the driver exists but before launch, so whatever it stores is already
    // present when the root is made and loads.
    if (beforeLaunch) {
        beforeLaunch();
    }
    driver->launch();
}

std::shared_ptr<ui::ViewController> NumerologyScreenFixture::frontScreen() const {
    return topOf(driver->window().frontController());
}

// Only direct subviews of the front screen's view are searched, so a table nested deeper gives
// null.
std::shared_ptr<ui::TableView> NumerologyScreenFixture::table() const {
    auto screen = frontScreen();
    if (!screen) {
        return nullptr;
    }
    for (const auto& view : screen->view()->subviews()) {
        if (auto found = std::dynamic_pointer_cast<ui::TableView>(view)) {
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<ui::TableViewCell> NumerologyScreenFixture::rowCell(std::size_t section,
                                                                    std::size_t row) const {
    return table() ? cellAt(*table(), section, row) : nullptr;
}

std::string NumerologyScreenFixture::rowTitle(std::size_t section, std::size_t row) const {
    const auto cell = rowCell(section, row);
    // A missing cell reads "<no row>", which differs from any empty label text.
    return cell ? cell->textLabel()->text() : "<no row>";
}

std::string NumerologyScreenFixture::rowDetail(std::size_t section, std::size_t row) const {
    const auto cell = rowCell(section, row);
    return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : "<no detail>";
}

std::string NumerologyScreenFixture::headerTitle(std::size_t section) const {
    auto shown = table();
    auto source = shown ? shown->dataSource() : nullptr;
    // The header title comes from the table's data source, because headers have no cell to read.
    return source ? source->titleForHeaderInSection(*shown, section) : "<no table>";
}

bool NumerologyScreenFixture::select(std::size_t section, std::size_t row) {
    auto shown = table();
    // The row is selected through the driver by the table's name. This returns false when no table
    // is shown or the driver refuses.
    return shown && driver->selectRow(shown->name(), section, row);
}

std::string NumerologyScreenFixture::alertTitle() const {
    auto alert = driver->alert();
    // An absent or hidden alert gives an empty string.
    return alert && alert->isVisible() ? alert->title() : std::string();
}

bool NumerologyScreenFixture::tapRightBarButton() {
    auto item = frontScreen()->navigationItem()->rightBarButtonItem();
    if (!item) {
        return false;
    }
    // Running until idle lets the button's action finish before the test reads state. The result
    // is false only when the screen has no right item.
    item->trigger();
    driver->runUntilIdle();
    return true;
}
