#pragma once

#include "platform/ui/StoryboardSegue.h"

#include <any>
#include <memory>

// How the screens of the user's own numerology hand an entry ("7 LifePath", "A Letter") to the
// description screen: the segue's sender is the entry, split at its blank into the number or
// letter and the attribute. Other senders and destinations are left alone. Main thread only.
class NumerologyDescriptionSegue final {
  public:
    NumerologyDescriptionSegue() = delete;
    static void prepare(ui::StoryboardSegue& segue, const std::any& sender);
    // The segue's screen, taken out of the navigation container the iPad detail pane wraps it in.
    static std::shared_ptr<ui::ViewController> destinationScreen(const ui::StoryboardSegue& segue);
};
