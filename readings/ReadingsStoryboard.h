#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class TarotReadingViewController;
class UserTarotReadingsViewController;

// The client's readings scenes in code: the readings list, which leads to a reading's conversation,
// which leads to the reply editor, the reading's page (in the detail pane on iPad) and the picture
// viewer. Given the card picker of the tarot section, a reading whose reader asks for a new spread
// is drawn there; without it the reading's page stands in. Main thread only.
class ReadingsStoryboard final {
  public:
    ReadingsStoryboard() = delete;

    static std::shared_ptr<UserTarotReadingsViewController>
    instantiateReadingsList(ui::ViewController::DestinationFactory cardPicker = {});
    static std::shared_ptr<TarotReadingViewController>
    instantiateReadingConversation(const ui::ViewController::DestinationFactory& cardPicker = {});
};
