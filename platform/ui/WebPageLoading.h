#pragma once

#include "platform/ui/ProgressOverlay.h"

#include <memory>
#include <string>

namespace ui {

class View;

// The waiting overlay a screen shows while its web page loads for the first time: it shows as the
// first load starts and goes as that load ends, well or not; pages followed inside the web view
// afterwards show none. The screen that owns it calls it from its web view's delegate. Main
// thread only.
class WebPageLoading {
  public:
    WebPageLoading(std::string label, std::string detail);

    // A load starts: shows the overlay over `host` unless the first page has loaded or the overlay
    // shows already. Answers the overlay it put up, or nothing.
    std::shared_ptr<ProgressOverlay> started(View& host);
    // A load ends: the page has loaded and the overlay goes.
    void finished();
    // A load fails: the overlay goes. Answers whether no page has loaded yet.
    bool failed();
    // Another address is to be loaded: it is a first page again.
    void restart() { loaded = false; }
    // The screen goes: the overlay goes with it.
    void hide() { ProgressOverlay::hideAndForget(HUD); }

    // The first page has finished loading.
    bool loaded = false;
    // The overlay while it shows.
    std::shared_ptr<ProgressOverlay> HUD;

  private:
    std::string label_;
    std::string detail_;
};

} // namespace ui
