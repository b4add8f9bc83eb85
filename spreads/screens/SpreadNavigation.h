#pragma once

#include <cstddef>

namespace ui {
class ViewController;
}

// Going back along the drawing road: the tarot menu is the first screen of the tarot section,
// wherever the section sits in the navigation stack. Main thread only.
class SpreadNavigation final {
  public:
    SpreadNavigation() = delete;
    // Pops the stack of `screen` to the tarot menu, or to the screen `levelsBelow` above it (the
    // saved-spread list is one level below the menu); to the stack's root when the menu is not in it,
    // or away altogether when the stack began at the card picker presented on its own.
    static void returnToTarotMenu(ui::ViewController& screen, std::size_t levelsBelow);
};
