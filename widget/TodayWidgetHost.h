#pragma once

#include "platform/ui/ApplicationDelegate.h"
#include "widget/WidgetHostViewController.h"

#include <memory>

// The widget's process seen as an application: its window holds the widget host, with no status
// bar, and the widget is read again whenever the process comes back to the front (the host
// showing the widget again). Owned by the Application; main thread only.
class TodayWidgetHost final : public ui::ApplicationDelegate {
  public:
    std::shared_ptr<ui::ViewController> makeRootViewController(ui::Application&) override;
    bool didFinishLaunching(ui::Application& application, const foundation::Json& launchOptions) override;
    void willEnterForeground(ui::Application&) override;

    std::shared_ptr<WidgetHostViewController> host() const { return host_.lock(); }

  private:
    std::weak_ptr<WidgetHostViewController> host_;
};
