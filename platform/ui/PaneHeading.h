#pragma once

#include <memory>
#include <string>

namespace ui {

class View;
class ViewController;

// The heading of an iPad detail pane that has no navigation controller of its own: a bar with the
// pane's title and, under it, a line saying what the pane is for or what to do, so a pane is never
// a blank. Main thread only.
class PaneHeading final {
  public:
    static constexpr double barHeight = 44;

    // Adds the bar ("paneTitleBar") and the line ("paneHint") across the top of `pane`; answers
    // where the content below them begins.
    static double add(View& pane, const std::string& title, const std::string& hint);
    // A detail pane holding nothing but its heading: what a split view shows while its master has
    // nothing chosen to show beside it.
    static std::shared_ptr<ViewController> hintPane(const std::string& title, const std::string& hint);
};

} // namespace ui
