#pragma once

#include "platform/foundation/ObserverToken.h"

#include <functional>
#include <memory>

// Lets the app delegate ask every screen that writes what is typed only when it is left (a card's
// guide, a card, suite or deck name, a spread's notes, the desk's entries) to write it now: when the
// app goes to the background or is about to end, since a phone app in the background may be stopped
// without another word. Main thread.
class OpenEditors final {
  public:
    OpenEditors() = delete;

    static constexpr char saveRequestNotification[] = "MorvaneOpenEditorsSaveRequest";

    // Calls `save` at each request until the token goes; a screen holds it while it is loaded.
    [[nodiscard]] static foundation::ObserverToken onSaveRequest(std::function<void()> save);
    // The same for a screen's member function, called only while the screen lives.
    template <class Screen>
    [[nodiscard]] static foundation::ObserverToken onSaveRequest(Screen& screen, void (Screen::*save)()) {
        const std::weak_ptr<Screen> weak = std::dynamic_pointer_cast<Screen>(screen.shared_from_this());
        return onSaveRequest([weak, save] {
            if (const auto self = weak.lock()) {
                ((*self).*save)();
            }
        });
    }
    static void requestSave();
};
