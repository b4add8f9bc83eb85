#pragma once

namespace ui {

class PopoverController;

// Told when the user dismisses a pop-over by tapping outside it. Optional methods.
class PopoverControllerDelegate {
  public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

} // namespace ui
