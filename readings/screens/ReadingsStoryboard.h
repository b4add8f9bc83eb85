#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class ReadingPopUpViewController;
class TarotReadingViewController;
class UserTarotReadingsViewController;

// The client's readings scenes in code: the readings list, which leads to a reading's conversation,
// which leads to the reply editor, the reading's page (in the detail pane on iPad) and the picture
// viewer; and the reading pop-up. Wherever a conversation or pop-up is opened from, a reading whose
// reader asks for a new spread is drawn on the card picker the app gave (ReadingNewSpread). Main
// thread only.
class ReadingsStoryboard final {
  public:
    ReadingsStoryboard() = delete;

    static std::shared_ptr<UserTarotReadingsViewController> instantiateReadingsList();
    static std::shared_ptr<TarotReadingViewController> instantiateReadingConversation();
    // The pop-up alone: the caller gives it its reading, wraps it in a navigation controller and
    // presents it.
    static std::shared_ptr<ReadingPopUpViewController> instantiateReadingPopUp();
};
