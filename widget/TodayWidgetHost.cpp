/*
 * Makes the widget host the root controller and keeps only a weak handle to it, hides the status
 * bar at launch, and asks for an update on each return to the foreground.
 */
#include "widget/TodayWidgetHost.h"

#include "platform/ui/Application.h"

std::shared_ptr<ui::ViewController> TodayWidgetHost::makeRootViewController(ui::Application&) {
    auto host = std::make_shared<WidgetHostViewController>();
    host_ = host;
    return host;
}

bool TodayWidgetHost::didFinishLaunching(ui::Application& application, const foundation::Json&) {
    application.setStatusBarHidden(true);
    return true;
}

void TodayWidgetHost::willEnterForeground(ui::Application&) {
    if (auto host = host_.lock()) {
        host->requestUpdate();
    }
}
