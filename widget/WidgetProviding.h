#pragma once

#include <functional>

// What an update request from the widget host found: something to show, or nothing new.
enum class WidgetUpdateResult { NewData = 0, NoData = 1 };

// The side of a widget that its host talks to: asked to refresh, it answers through the
// completion handler. Main thread only.
class WidgetProviding {
  public:
    virtual ~WidgetProviding() = default;
    virtual void
    widgetPerformUpdateWithCompletionHandler(std::function<void(WidgetUpdateResult)> completionHandler) = 0;
};
