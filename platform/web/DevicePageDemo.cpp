// device_page_demo: serves a small screen of generic views on the device page, to try the page
// and to drive it from the browser tests. Prints the page's address, then runs until stopped.

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GradientView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/web/DeviceServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A second screen with the other controls: segments, a slider, a picker, a time picker, a spinner,
// a carousel, an action sheet, a progress overlay that hides itself and a secret field.
class ControlsViewController final : public ui::ViewController,
                                     public ui::PickerViewDataSource,
                                     public ui::PickerViewDelegate,
                                     public ui::CarouselDataSource {
  public:
    // Lays out the controls at fixed frames, from the segments at y 12 down to the secret field at
    // y 410, within a 320-point-wide column.
    void viewDidLoad() override {
        setTitle("Controls");
        auto root = view();
        // shared_from_this needs this controller to be owned by a shared_ptr already, which the
        // More button's make_shared ensures.
        auto self = std::static_pointer_cast<ControlsViewController>(shared_from_this());
        auto segments = std::make_shared<ui::SegmentedControl>(
            std::vector<std::string>{"Day", "Week", "Month"}, ui::Rect{20, 12, 280, 29});
        segments->setName("segments");
        segments->setSelectedSegmentIndex(0);
        root->addSubview(segments);
        auto slider = std::make_shared<ui::Slider>(ui::Rect{20, 50, 200, 30});
        slider->setName("slider");
        slider->setValue(0.4);
        root->addSubview(slider);
        auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
        spinner->setFrame({250, 55, 20, 20});
        spinner->startAnimating();
        root->addSubview(spinner);
        auto picker = std::make_shared<ui::PickerView>(ui::Rect{0, 85, 160, 120});
        picker->setName("picker");
        picker->setDataSource(self);
        picker->setDelegate(self);
        root->addSubview(picker);
        auto time = std::make_shared<ui::DatePicker>(ui::Rect{160, 85, 160, 120});
        time->setName("time");
        time->setMode(ui::DatePickerMode::Time);
        root->addSubview(time);
        auto carousel = std::make_shared<ui::CarouselView>(ui::Rect{0, 210, 320, 140});
        carousel->setName("carousel");
        carousel->setType(ui::CarouselType::CoverFlow2);
        carousel->setDataSource(self);
        root->addSubview(carousel);
        // Reloads before scrolling so the carousel has its six items, then moves to index 2, the
        // third item, with the flag false.
        carousel->reloadData();
        carousel->scrollToItemAtIndex(2, false);
        auto work = ui::Button::make(ui::ButtonType::System, {20, 360, 130, 40});
        work->setName("work");
        work->setTitle("Work");
        // The button lives inside the root view, so it holds the view weakly.
        work->addAction(
            ui::ControlEvent::TouchUpInside, [weakRoot = std::weak_ptr<ui::View>(root)](ui::Control&) {
                // Shows nothing once the root view is gone; otherwise the overlay is shown and at
                // once told to hide with true and 2, so it leaves by itself.
                if (auto shown = weakRoot.lock())
                    ui::ProgressOverlay::showWaitingOn(*shown, "Working", "Please wait")->hide(true, 2);
            });
        root->addSubview(work);
        auto sheet = ui::Button::make(ui::ButtonType::System, {170, 360, 130, 40});
        sheet->setName("sheet");
        sheet->setTitle("Choose");
        // The sheet gets an empty delegate, so nothing in this screen hears which of Cancel,
        // Delete or Keep was chosen.
        sheet->addAction(ui::ControlEvent::TouchUpInside, [](ui::Control&) {
            std::make_shared<ui::ActionSheet>("Pick one", std::weak_ptr<ui::AlertViewDelegate>(), "Cancel",
                                              "Delete", std::vector<std::string>{"Keep"})
                ->show();
        });
        root->addSubview(sheet);
        auto secret = std::make_shared<ui::TextField>(ui::Rect{20, 410, 280, 31});
        secret->setName("secret");
        secret->setPlaceholder("Passcode");
        secret->setSecureTextEntry(true);
        secret->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        secret->setBackgroundColor(ui::Color::whiteColor());
        root->addSubview(secret);
    }

    std::size_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    std::size_t numberOfRowsInComponent(ui::PickerView&, std::size_t) override { return 5; }
    // Rows count from zero, so row 0 reads "Option 1" and the last of the five rows reads "Option
    // 5".
    std::string titleForRow(ui::PickerView&, std::size_t row, std::size_t) override {
        return "Option " + std::to_string(row + 1);
    }

    std::size_t numberOfItemsInCarousel(ui::CarouselView&) override { return 6; }
    std::shared_ptr<ui::View> viewForItemAtIndex(ui::CarouselView&, std::size_t index,
                                                 std::shared_ptr<ui::View> reusing) override {
        // A reused view is recoloured too, since it still carries the colour of the item it last
        // showed.
        auto item = reusing ? reusing : std::make_shared<ui::View>(ui::Rect{0, 0, 80, 120});
        // The hue steps by a sixth per item, so the six items get hues 0, 1/6 and so on up to 5/6;
        // index 3, for example, gets 0.5.
        item->setBackgroundColor(ui::Color::hsb(static_cast<double>(index) / 6, 0.6, 0.9));
        item->layer().cornerRadius = 8;
        return item;
    }
};

// One screen: a heading, a counter the button raises, a switch, a text field, a short table and a
// button that shows an alert.
class DemoViewController final : public ui::ViewController, public ui::TableViewDataSource {
  public:
    void viewDidLoad() override {
        setTitle("Demo");
        // The bar button belongs to this controller's navigation item, so its action holds the
        // controller weakly and does nothing once the controller has gone.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            "More", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                // Each tap pushes a new controls screen; navigationController() is there because
                // DemoDelegate makes this controller the root of a navigation controller.
                if (auto self = weak.lock())
                    self->navigationController()->pushViewController(
                        std::make_shared<ControlsViewController>(), true);
            }));
        auto root = view();
        // The gradient covers the root's bounds and is added first, so every later view lies above
        // it; the mask keeps it covering the root when the root resizes.
        auto backdrop = std::make_shared<ui::GradientView>(root->bounds());
        backdrop->setColors({ui::Color::hsb(0.77, 0.5, 0.9), ui::Color::hsb(0.6, 0.6, 0.6)});
        backdrop->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        root->addSubview(backdrop);

        // Kept as a member because the tap button's action writes to it after viewDidLoad has
        // returned.
        counter = std::make_shared<ui::Label>(ui::Rect{20, 20, 280, 30}, "Taps: 0");
        counter->setName("counter");
        counter->setFont(ui::Font("HelveticaNeue-Light", 24));
        counter->setTextColor(ui::Color::whiteColor());
        root->addSubview(counter);

        auto button = ui::Button::make(ui::ButtonType::System, {20, 60, 130, 44});
        button->setName("tapButton");
        button->setTitle("Tap me");
        button->setBackgroundColor(ui::Color::whiteColor());
        button->layer().cornerRadius = 10;
        button->layer().shadowOpacity = 0.25;
        button->layer().shadowRadius = 6;
        button->layer().shadowOffset = {0, 3};
        // taps is raised before it is shown, so the first tap reads "Taps: 1".
        button->addAction(ui::ControlEvent::TouchUpInside,
                          [this](ui::Control&) { counter->setText("Taps: " + std::to_string(++taps)); });
        root->addSubview(button);

        auto alertButton = ui::Button::make(ui::ButtonType::System, {170, 60, 130, 44});
        alertButton->setName("alertButton");
        alertButton->setTitle("Alert");
        alertButton->setBackgroundColor(ui::Color::whiteColor());
        alertButton->layer().cornerRadius = 10;
        alertButton->addAction(ui::ControlEvent::TouchUpInside, [](ui::Control&) {
            auto alert = std::make_shared<ui::AlertView>("Hello", "This alert comes from the app.",
                                                         std::weak_ptr<ui::AlertViewDelegate>(), "OK",
                                                         std::vector<std::string>{});
            alert->show();
        });
        root->addSubview(alertButton);

        auto toggle = std::make_shared<ui::Switch>(ui::Rect{20, 120, 0, 0});
        toggle->setName("toggle");
        root->addSubview(toggle);

        auto field = std::make_shared<ui::TextField>(ui::Rect{90, 120, 210, 31});
        field->setName("field");
        field->setPlaceholder("Type here");
        field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        field->setBackgroundColor(ui::Color::whiteColor());
        root->addSubview(field);

        // Fills the root below y 170: a 320 by 568 root gives a table 320 wide and 398 high, and
        // the mask keeps that fill when the root resizes.
        table = std::make_shared<ui::TableView>(
            ui::Rect{0, 170, root->bounds().width(), root->bounds().height() - 170});
        table->setName("table");
        table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        table->setDataSource(std::static_pointer_cast<DemoViewController>(shared_from_this()));
        root->addSubview(table);
        table->reloadData();
    }

    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return rows.size(); }

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
        // Reuses a cell by the "Cell" identifier, and creates one under the same identifier only
        // when none is free.
        auto cell = t.dequeueReusableCell("Cell");
        if (!cell)
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
        // p.row is zero-based: row 0 shows "First" with the detail "Row 1".
        cell->textLabel()->setText(rows[p.row]);
        cell->detailTextLabel()->setText("Row " + std::to_string(p.row + 1));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }

    std::string titleForHeaderInSection(ui::TableView&, std::size_t) override { return "Things"; }
    // Every row may be edited, and any committed editing style deletes the row in
    // commitEditingStyle below.
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView& t, ui::TableViewCellEditingStyle, ui::IndexPath p) override {
        // Erases the row, then reloads so the table matches the vector: deleting "Second" leaves
        // First, Third and Fourth, numbered Row 1 to Row 3.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(p.row));
        t.reloadData();
    }

  private:
    std::shared_ptr<ui::Label> counter;
    std::shared_ptr<ui::TableView> table;
    std::vector<std::string> rows{"First", "Second", "Third", "Fourth"};
    int taps = 0;
};

class DemoDelegate final : public ui::ApplicationDelegate {
  public:
    // The demo screen starts as the root of a navigation controller, onto which the More button
    // pushes the controls screen.
    std::shared_ptr<ui::ViewController> makeRootViewController(ui::Application&) override {
        return std::make_shared<ui::NavigationController>(std::make_shared<DemoViewController>());
    }
};

// Stops the main run loop so that run() in main returns and the server is stopped there.
void stopOnSignal(int) {
    foundation::RunLoop::main().stop();
}

const char* usage = "usage: device_page_demo [--port N] [--device iphone4|iphone5|ipad] "
                    "[--orientation portrait|landscape] [--token T]\n";

} // namespace

int main(int argc, char** argv) {
    web::DeviceServerOptions options;
    ui::DeviceKind device = ui::DeviceKind::IPhone5;
    auto orientation = ui::InterfaceOrientation::Portrait;
    // A flag takes the next argument only when one follows; a flag without a value, or any unknown
    // argument, ends in the usage text.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        // --port goes through atoi, which gives 0 for text that is not a number; --device moves
        // past the name only when parseDeviceName accepts it, so an unknown name falls through to
        // usage; --orientation takes anything but "landscape" as portrait.
        if (arg == "--port" && hasValue)
            options.port = std::atoi(argv[++i]);
        else if (arg == "--token" && hasValue)
            options.token = argv[++i];
        else if (arg == "--device" && hasValue && ui::Screen::parseDeviceName(argv[i + 1], device))
            ++i;
        else if (arg == "--orientation" && hasValue)
            orientation = std::strcmp(argv[++i], "landscape") == 0 ? ui::InterfaceOrientation::LandscapeRight
                                                                   : ui::InterfaceOrientation::Portrait;
        else {
            // --help prints the usage to stdout and exits 0; any other bad argument prints it to
            // stderr and exits 2.
            std::fputs(usage, arg == "--help" ? stdout : stderr);
            return arg == "--help" ? 0 : 2;
        }
    }
    // An iPad always runs in landscape right, whatever --orientation said.
    if (device == ui::DeviceKind::IPad)
        orientation = ui::InterfaceOrientation::LandscapeRight;
    ui::Application app(std::make_shared<DemoDelegate>(), device, orientation);
    app.launch();
    web::DeviceServer server(app, options);
    // start has already logged why it could not listen.
    if (!server.start())
        return 1;
    // The address carries the session token; flushing makes the line reach a reader of a pipe
    // before run() blocks.
    std::printf("Device page: %s\n", server.pageAddress().c_str());
    std::fflush(stdout);
    // Installed only once the address is printed; either signal stops the loop below.
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    // Blocks until stopOnSignal stops the loop; the server's handlers post their work to this
    // loop, so pages are served only while it runs.
    foundation::RunLoop::main().run();
    server.stop();
    return 0;
}
