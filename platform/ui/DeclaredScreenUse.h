#pragma once

namespace ui {

// What a screen is to the user at this moment, so that an alert the user did not ask for (an
// invitation, an offer) waits for a good moment: Resting on a list or menu the user comes back to
// between tasks; Reading a page; Working through a step of a task (drawing, editing, filling in a
// form) that must not be interrupted.
enum class ScreenUse { Resting, Reading, Working };

// Taken on by a screen that says its use itself. Any other screen is Resting when its view holds a
// table (a list or menu), else Reading; a container follows its shown children (see Window).
class DeclaredScreenUse {
  public:
    virtual ~DeclaredScreenUse() = default;
    virtual ScreenUse screenUse() const = 0;
};

} // namespace ui
