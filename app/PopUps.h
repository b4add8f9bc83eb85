#pragma once

#include <memory>
#include <string>

namespace ui {
class ProgressOverlay;
class ViewController;
} // namespace ui

// One way for every subsystem to put a message in front of the user without knowing which screen
// shows: an alert with "OK", and progress, complete and error overlays, all on the front-most
// presented screen of the application's window. Keeps no state. Main thread only.
class PopUps final {
  public:
    PopUps() = delete;

    // The root of the window, then each presented controller until one presents nothing;
    // navigation stacks are not entered. Nothing while no application runs.
    static std::shared_ptr<ui::ViewController> currentView();

    static void popUpWithTitle(const std::string& title, const std::string& message);

    // An overlay with a spinner, label and detail, until stopped.
    static std::shared_ptr<ui::ProgressOverlay> startAnimation(const std::string& label,
                                                               const std::string& body);
    // Given an overlay, hides every overlay of the front-most screen (not only that one, and not
    // one left on a screen that is no longer in front); given none, does nothing.
    static void stopAnimation(const std::shared_ptr<ui::ProgressOverlay>& overlay);

    // Overlays with a picture and the message that hide themselves after completeOverlaySeconds.
    static std::shared_ptr<ui::ProgressOverlay> showHUDCompleteWithMessage(const std::string& message);
    static std::shared_ptr<ui::ProgressOverlay> showHUDErrorWithMessage(const std::string& message);

    static constexpr double completeOverlaySeconds = 3.0;
};
