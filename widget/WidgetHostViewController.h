#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "widget/TodayViewController.h"

#include <memory>

// Stands in for the system's widget host: shows one widget under a header with its name and a
// refresh button, sizes the window to the widget's preferred content size, and asks the widget to
// update on appearance, on request (the button, the app coming to the front) and at every local
// midnight, so a new day's forecast shows without a reload. Root of the widget's window; main
// thread only.
class WidgetHostViewController final : public ui::ViewController {
  public:
    static constexpr double headerHeight = 30;

    WidgetHostViewController();
    ~WidgetHostViewController() override;

    const std::shared_ptr<TodayViewController>& widget() const { return widget_; }
    // What the last update request answered.
    WidgetUpdateResult lastResult() const { return lastResult_; }

    // Asks the widget to update and fits the window to the size it then prefers.
    void requestUpdate();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool prefersStatusBarHidden() const override { return true; }
    // The panel keeps its size: it does not turn with the device.
    unsigned supportedInterfaceOrientations() const override;

  protected:
    void layoutChildren() override;

  private:
    void fitWindow();
    void scheduleMidnightUpdate();

    std::shared_ptr<TodayViewController> widget_;
    std::shared_ptr<foundation::Timer> midnightTimer_;
    WidgetUpdateResult lastResult_ = WidgetUpdateResult::NoData;
};
