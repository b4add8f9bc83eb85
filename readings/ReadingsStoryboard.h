#pragma once

#include <memory>

class TarotReadingViewController;
class UserTarotReadingsViewController;

// The client's readings scenes in code: the readings list, which leads to a reading's conversation,
// which leads to the reply editor, the reading's page (in the detail pane on iPad) and the picture
// viewer. Main thread only.
class ReadingsStoryboard final {
  public:
    ReadingsStoryboard() = delete;

    static std::shared_ptr<UserTarotReadingsViewController> instantiateReadingsList();
    static std::shared_ptr<TarotReadingViewController> instantiateReadingConversation();
};
