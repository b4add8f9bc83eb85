#pragma once

#include "platform/ui/Orientation.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <vector>

namespace ui {

class PopoverController;
class ViewController;

// The root of the view tree: shows the root view controller, the controllers presented over it
// (form sheets on a dimmed background on iPad), pop-overs and alerts, in that order from the back.
// Keeps the first responder and turns the interface: only to an orientation that the controller
// covering the screen and every container and screen it shows allow, and to the way the device is
// held where they allow it. Shared; main thread only.
class Window : public View {
  public:
    explicit Window(Rect frame);
    static std::shared_ptr<Window> make(Rect frame);

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // Shows the window; the root controller appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return visible_; }

    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
    // The keyboard follows on the next turn of the main loop (see Keyboard), so a focus handed
    // from one input to the next keeps it up.
    void setFirstResponder(const std::shared_ptr<View>& view);
    bool isKeyboardShown() const { return keyboardShown_; }

    // The root and the presented controllers on screen, from the back (a full-screen
    // presentation hides what lies below it).
    std::vector<std::shared_ptr<ViewController>> shownControllers() const;
    // The last controller of the presentation chain.
    std::shared_ptr<ViewController> frontController() const;
    // Re-places the controllers' views, pop-overs and alerts.
    void arrangeContent();
    // Whether the user rests on a list or menu with nothing else before them: no alert, pop-over,
    // keyboard, presentation under way or progress overlay, no shown screen at work, and the front
    // screen Resting. Alerts the user did not ask for wait for this.
    bool isUserAtRest() const;

    // One presentation or dismissal at a time.
    bool isTransitioning() const { return transitioning_; }
    void setTransitioning(bool on) { transitioning_ = on; }

    // Alerts and action sheets cover everything; the last shown is in front.
    void showAlert(const std::shared_ptr<View>& alert);
    void removeAlert(const View& alert);
    const std::vector<std::shared_ptr<View>>& alerts() const { return alerts_; }

    void showPopover(const std::shared_ptr<PopoverController>& popover);
    void removePopover(const PopoverController& popover);
    const std::vector<std::shared_ptr<PopoverController>>& popovers() const { return popovers_; }
    // Closes every pop-over as code does (their delegates are not asked), so that a screen brought
    // up from outside (an app URL, a push) comes to the front instead of under them.
    void dismissPopovers();

    // Turns the interface to what the screens on show allow. Transitions call it between the
    // leaving screens' will-disappear and the arriving screens' will-appear, so that a screen
    // appears laid out for the orientation it is shown in, and again once they have ended, for a
    // screen that allowed more while it appeared; the device calls it when it turns.
    void updateOrientation();

    void encode(ViewEncoder& encoder) const override;

  private:
    void rotate(InterfaceOrientation to);
    void updateKeyboard();
    std::shared_ptr<View> sheetBackground(const ViewController& controller);

    std::shared_ptr<ViewController> root_;
    std::weak_ptr<View> firstResponder_;
    std::vector<std::shared_ptr<View>> alerts_;
    std::vector<std::shared_ptr<PopoverController>> popovers_;
    std::vector<std::weak_ptr<View>> arranged_;
    std::map<const ViewController*, std::shared_ptr<View>> sheetBackgrounds_;
    bool visible_ = false;
    bool transitioning_ = false;
    bool keyboardShown_ = false;
    bool keyboardUpdatePending_ = false;
};

} // namespace ui
