#pragma once

#include <cstddef>
#include <memory>

class NSBubbleData;
class UIBubbleTableView;

// What a chat bubble table asks of the screen that feeds it.
class UIBubbleTableViewDataSource {
  public:
    virtual ~UIBubbleTableViewDataSource() = default;
    virtual std::size_t rowsForBubbleTable(UIBubbleTableView& table) = 0;
    // The bubble of a message, or none to leave the message out.
    virtual std::shared_ptr<NSBubbleData> bubbleTableViewDataForRow(UIBubbleTableView& table,
                                                                    std::size_t row) = 0;
};
