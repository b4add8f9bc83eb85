#pragma once

#include <string>

namespace ui {

class View;

// The heading of an iPad detail pane that has no navigation controller of its own: a bar with the
// pane's title and, under it, a line saying what the pane is for or what to do, so a pane is never
// a blank. Main thread only.
class PaneHeading final {
public:
    static constexpr double barHeight = 44;

    // Adds the bar ("paneTitleBar") and the line ("paneHint") across the top of `pane`; answers
    // where the content below them begins.
    static double add(View& pane, const std::string& title, const std::string& hint);
};

} // namespace ui
