#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"

#include <any>
#include <memory>
#include <string>

// A screen that shows one numerology entry of a drawn spread ("5 Day", "7 Month") handed on by
// segue; the spread screens know the entry, not the screen.
class NumerologyEntryReceiver {
  public:
    virtual ~NumerologyEntryReceiver() = default;
    virtual void setNumerologyEntry(const std::string& entry) = 0;

    // Gives the segue's screen (in the navigation container of a detail pane, or bare) the entry
    // sent along; other senders and screens are left alone.
    static void handOver(ui::StoryboardSegue& segue, const std::any& sender) {
        const auto* entry = std::any_cast<std::string>(&sender);
        auto screen = segue.destinationViewController();
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
            screen = navigation->topViewController();
        }
        if (auto receiver = std::dynamic_pointer_cast<NumerologyEntryReceiver>(screen); receiver && entry) {
            receiver->setNumerologyEntry(*entry);
        }
    }
};
