/*
 * Tracks a web page's first load so that its waiting overlay shows once and goes when that load
 * finishes or fails; later loads show none.
 */
#include "platform/ui/WebPageLoading.h"

namespace ui {

WebPageLoading::WebPageLoading(std::string label, std::string detail)
    : label_(std::move(label)), detail_(std::move(detail)) {}

std::shared_ptr<ProgressOverlay> WebPageLoading::started(View& host) {
    if (loaded || HUD) {
        return nullptr;
    }
    HUD = ProgressOverlay::showWaitingOn(host, label_, detail_);
    return HUD;
}

void WebPageLoading::finished() {
    loaded = true;
    hide();
}

bool WebPageLoading::failed() {
    hide();
    return !loaded;
}

} // namespace ui
