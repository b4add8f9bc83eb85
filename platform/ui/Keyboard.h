#pragma once

#include "platform/foundation/ObserverToken.h"
#include "platform/ui/Rect.h"

#include <functional>

namespace ui {

class Screen;

// The on-screen keyboard: it is up while a text input is the window's first responder. The
// window posts didShowNotification once it has risen and willHideNotification as it goes, each
// with the keyboard's Frames as the notification's object and the window as sender; moving the
// focus from one input to another leaves it up and posts nothing. Main thread only.
class Keyboard {
  public:
    static constexpr const char* didShowNotification = "KeyboardDidShow";
    static constexpr const char* willHideNotification = "KeyboardWillHide";

    // Where the keyboard was and where it goes, in window points.
    struct Frames {
        Rect frameBegin;
        Rect frameEnd;
    };

    // The keyboard of the device in the interface orientation, across the bottom of the screen.
    static Rect frameOnScreen(const Screen& screen);
    // Rising from below the screen, and going back there.
    static Frames showing(const Screen& screen);
    static Frames hiding(const Screen& screen);
    // The keyboard's height as an observer reads it from a notification.
    static double height(const Frames& frames) { return frames.frameBegin.height(); }
    // Observes one of the keyboard's notifications, given its frames.
    [[nodiscard]] static foundation::ObserverToken addObserver(const char* name,
                                                               std::function<void(const Frames&)> block);
};

} // namespace ui
