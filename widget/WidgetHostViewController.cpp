/*
 * Hosts the Today widget under a header holding its name and a Refresh button, and sizes the
 * window to the header plus the widget's preferred size. The widget is refreshed on the button, on
 * request, and at each local midnight by a one-shot timer that schedules its successor.
 */
#include "widget/WidgetHostViewController.h"

#include "platform/foundation/Calendar.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>

WidgetHostViewController::WidgetHostViewController() : widget_(std::make_shared<TodayViewController>()) {
    setTitle("Morvane");
}

WidgetHostViewController::~WidgetHostViewController() {
    // A pending midnight timer is stopped so that it no longer fires once the controller is gone.
    if (midnightTimer_) {
        midnightTimer_->invalidate();
    }
}

void WidgetHostViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(ui::Color::white(0.05));

    auto name = std::make_shared<ui::Label>(ui::Rect(12, 0, 200, headerHeight), "MORVANE");
    name->setName("widgetName");
    name->setFont(ui::Font::system(12));
    name->setTextColor(ui::Color::white(0.75));
    root->addSubview(name);

    auto refresh =
        ui::Button::make(ui::ButtonType::System, ui::Rect(root->bounds().width() - 88, 0, 80, headerHeight));
    refresh->setName("refreshButton");
    refresh->setTitle("Refresh");
    refresh->setFont(ui::Font::system(13));
    refresh->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    // A weak handle keeps the button's action, which the view holds, from keeping its own
    // controller alive.
    std::weak_ptr<WidgetHostViewController> weakSelf =
        std::static_pointer_cast<WidgetHostViewController>(shared_from_this());
    refresh->addAction(ui::ControlEvent::TouchUpInside, [weakSelf](ui::Control&) {
        if (auto self = weakSelf.lock()) {
            self->requestUpdate();
        }
    });
    root->addSubview(refresh);

    addChildViewController(widget_);
    root->addSubview(widget_->view());
    scheduleMidnightUpdate();
}

void WidgetHostViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    fitWindow();
}

unsigned WidgetHostViewController::supportedInterfaceOrientations() const {
    return ui::OrientationMaskPortrait;
}

void WidgetHostViewController::requestUpdate() {
    widget_->widgetPerformUpdateWithCompletionHandler(
        [this](WidgetUpdateResult result) { lastResult_ = result; });
    fitWindow();
}

void WidgetHostViewController::layoutChildren() {
    const ui::Size size = widget_->preferredContentSize();
    // The widget sits below the header at its preferred size: 320 by 320 with a forecast, 320 by
    // 160 with the hint.
    widget_->layoutView(ui::Rect(0, headerHeight, size.width, size.height));
}

void WidgetHostViewController::fitWindow() {
    const auto window = hostWindow();
    if (!window) {
        return;
    }
    const ui::Size size = widget_->preferredContentSize();
    window->setFrame(ui::Rect(0, 0, size.width, headerHeight + size.height));
    window->arrangeContent();
}

// "Today" is the local date when the widget reads, so the panel is read again as a day begins.
void WidgetHostViewController::scheduleMidnightUpdate() {
    const auto calendar = foundation::Calendar::current();
    const foundation::Date now = foundation::Date::now();
    const foundation::Date midnight = calendar.dateByAddingDays(calendar.startOfDay(now), 1);
    std::weak_ptr<WidgetHostViewController> weakSelf =
        std::static_pointer_cast<WidgetHostViewController>(shared_from_this());
    // At least a second on: a timer that fires a hair before midnight must not spin.
    const double interval = std::max(midnight.timeIntervalSince(now), 1.0);
    midnightTimer_ = foundation::Timer::scheduledTimer(interval, foundation::TimerRepeats::No, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->requestUpdate();
            // Each firing schedules the next one and replaces midnightTimer_, so only one timer is
            // pending at a time.
            self->scheduleMidnightUpdate();
        }
    });
}
