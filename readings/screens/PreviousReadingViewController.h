#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class ReadingBubbles;
class UIBubbleTableView;
class ClientAssignment;
class UserSpread;
namespace ui {
class TableView;
} // namespace ui

// One of a client's earlier readings, read-only: its conversation, and on iPad its spread beside
// it. Main thread only.
class PreviousReadingViewController final : public ui::ViewController {
  public:
    static constexpr char toClientsOldSpread[] = "toClientsOldSpread";

    std::shared_ptr<ClientAssignment> assignment;
    std::shared_ptr<UserSpread> spread;
    std::shared_ptr<UIBubbleTableView> bubbleTable;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void prepareForSegue(ui::StoryboardSegue& segue, const std::any& sender) override;
    unsigned supportedInterfaceOrientations() const override;

  private:
    std::shared_ptr<ReadingBubbles> bubbles;
};
