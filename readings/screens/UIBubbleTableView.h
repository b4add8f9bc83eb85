#pragma once

#include "platform/ui/TableView.h"
#include "readings/screens/NSBubbleData.h"
#include "readings/screens/UIBubbleTableViewDataSource.h"

#include <memory>
#include <vector>

// Who is typing, shown as a last row: nobody, the user, or the other party.
enum TypingType { TypingNobody = 0, TypingMine = 1, TypingSomeone = 2 };

// One conversation as chat bubbles: each message in a section of its own under a header row (the
// first header shows the date of the first message), in date order, the user's on the right and
// the other party's on the left, with optional avatars and a typing row at the end. It is its own
// table data source and delegate, and asks its bubble data source for the messages. Main thread only.
class UIBubbleTableView final : public ui::TableView,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    static std::shared_ptr<UIBubbleTableView> make(ui::Rect frame = {});

    void setBubbleDataSource(std::weak_ptr<UIBubbleTableViewDataSource> source) {
        bubbleDataSource = std::move(source);
    }
    // Kept for callers that set it; every bubble has a section of its own whatever its value.
    double snapInterval = 120.0;
    int typingBubble = TypingNobody;
    bool showAvatars = false;

    // Asks the data source again and redraws; a reload asked for while one runs does nothing.
    void reloadData();
    // Scrolls to the last row, on the next turn of the main queue.
    void scrollToLastMessage();
    // Redraws the row of the bubble at that position in date order, when it is on screen, on the
    // next turn of the main queue (its picture has arrived).
    void reloadBubbleRow(std::size_t bubble);

    const std::vector<std::vector<std::shared_ptr<NSBubbleData>>>& bubbleSection() const { return sections; }

    // The table's own questions, beside the answers it gives itself as its data source.
    using ui::TableView::cellForRowAtIndexPath;
    using ui::TableView::numberOfRowsInSection;

    std::size_t numberOfSectionsInTableView(ui::TableView&) override;
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&,
                                                             ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

    static constexpr double avatarRowHeight = 52;

  private:
    explicit UIBubbleTableView(ui::Rect frame);
    bool isTypingSection(std::size_t section) const { return section >= sections.size(); }
    bool isRowVisible(ui::IndexPath indexPath) const;

    std::weak_ptr<UIBubbleTableViewDataSource> bubbleDataSource;
    std::vector<std::vector<std::shared_ptr<NSBubbleData>>> sections;
    bool reloadLock = false;
};
