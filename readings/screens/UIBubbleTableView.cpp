/*
 * Builds the bubble conversation table. reloadData pulls every bubble from the bubble data source,
 * sorts the bubbles by date and puts each in a section of its own; the table then answers itself,
 * as data source and delegate, with counts, cells and heights from those sections. Each bubble
 * section has a header at row 0 and the bubble at row 1. When someone is typing, one more section
 * past the last bubble holds the typing row. Scrolling to the end and redrawing a bubble row are
 * posted to the main queue and hold the table only weakly, so they do nothing once it is gone.
 */
#include "readings/screens/UIBubbleTableView.h"

#include "platform/foundation/DispatchQueue.h"
#include "readings/screens/UIBubbleHeaderTableViewCell.h"
#include "readings/screens/UIBubbleTableViewCell.h"
#include "readings/screens/UIBubbleTypingTableViewCell.h"

#include <algorithm>

UIBubbleTableView::UIBubbleTableView(ui::Rect frame) : ui::TableView(frame, ui::TableViewStyle::Plain) {
    setBackgroundColor(ui::Color::clearColor());
    setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

std::shared_ptr<UIBubbleTableView> UIBubbleTableView::make(ui::Rect frame) {
    // make_shared cannot reach the private constructor. The shared pointer must exist before the
    // table can be set as its own data source and delegate.
    auto table = std::shared_ptr<UIBubbleTableView>(new UIBubbleTableView(frame));
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(table));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(table));
    table->setAllowsSelection(false);
    return table;
}

void UIBubbleTableView::reloadData() {
    // A reload asked for while this one runs returns at once; the lock is cleared only after the
    // base table's reload.
    if (reloadLock) {
        return;
    }
    reloadLock = true;
    sections.clear();
    std::vector<std::shared_ptr<NSBubbleData>> bubbles;
    if (const auto source = bubbleDataSource.lock()) {
        const std::size_t count = source->rowsForBubbleTable(*this);
        for (std::size_t row = 0; row < count; ++row) {
            // Null bubbles from the data source are skipped.
            if (auto bubble = source->bubbleTableViewDataForRow(*this, row)) {
                bubbles.push_back(std::move(bubble));
            }
        }
    }
    // A stable sort keeps bubbles with equal dates in the order the data source gave them.
    std::stable_sort(bubbles.begin(), bubbles.end(),
                     [](const auto& a, const auto& b) { return a->date() < b->date(); });
    for (auto& bubble : bubbles) {
        sections.push_back({std::move(bubble)});
    }
    ui::TableView::reloadData();
    reloadLock = false;
}

void UIBubbleTableView::scrollToLastMessage() {
    foundation::DispatchQueue::main([weakTable = std::weak_ptr<UIBubbleTableView>(
                                         std::static_pointer_cast<UIBubbleTableView>(shared_from_this()))] {
        const auto table = weakTable.lock();
        const std::size_t count = table ? table->numberOfSections() : 0;
        // A gone or empty table is left unscrolled. The last section may be the typing one, and
        // its single row is then the target.
        if (count == 0 || table->numberOfRowsInSection(count - 1) == 0) {
            return;
        }
        table->scrollToRowAtIndexPath({count - 1, table->numberOfRowsInSection(count - 1) - 1},
                                      ui::TableViewScrollPosition::Top, true);
    });
}

bool UIBubbleTableView::isRowVisible(ui::IndexPath indexPath) const {
    const ui::Rect row = rectForRowAtIndexPath(indexPath);
    // A row counts as visible when its rectangle meets the area seen at the content offset, even
    // by a sliver.
    return row.intersects({contentOffset(), bounds().size});
}

void UIBubbleTableView::reloadBubbleRow(std::size_t bubble) {
    foundation::DispatchQueue::main(
        [bubble, weakTable = std::weak_ptr<UIBubbleTableView>(
                     std::static_pointer_cast<UIBubbleTableView>(shared_from_this()))] {
            const auto table = weakTable.lock();
            // Row 1 of the bubble's section is the bubble itself. A position past the bubbles, or
            // a row off screen, is left alone.
            if (!table || bubble >= table->sections.size() || !table->isRowVisible({bubble, 1})) {
                return;
            }
            // A picture grows once it arrives: a reader who was at the end of the conversation
            // stays there, rather than seeing the last message pushed below the edge.
            const bool atEnd = table->contentOffset().y >= table->maximumContentOffset().y - 1;
            table->reloadRows({{bubble, 1}});
            if (atEnd) {
                table->setContentOffset({table->contentOffset().x, table->maximumContentOffset().y});
            }
        });
}

std::size_t UIBubbleTableView::numberOfSectionsInTableView(ui::TableView&) {
    // Typing adds one section after the bubbles: three bubbles with TypingSomeone give four
    // sections.
    return sections.size() + (typingBubble != TypingNobody ? 1 : 0);
}

std::size_t UIBubbleTableView::numberOfRowsInSection(ui::TableView&, std::size_t section) {
    // A bubble section holds its bubbles plus the header, so one bubble gives two rows; the typing
    // section has one.
    return isTypingSection(section) ? 1 : sections[section].size() + 1;
}

std::shared_ptr<ui::TableViewCell> UIBubbleTableView::cellForRowAtIndexPath(ui::TableView&,
                                                                            ui::IndexPath indexPath) {
    if (isTypingSection(indexPath.section)) {
        auto cell = std::dynamic_pointer_cast<UIBubbleTypingTableViewCell>(
            dequeueReusableCell(UIBubbleTypingTableViewCell::reuseIdentifier));
        if (!cell) {
            cell = std::make_shared<UIBubbleTypingTableViewCell>();
        }
        cell->showAvatar = showAvatars;
        cell->setType(typingBubble);
        return cell;
    }
    const auto& section = sections[indexPath.section];
    if (indexPath.row == 0) {
        auto cell = std::dynamic_pointer_cast<UIBubbleHeaderTableViewCell>(
            dequeueReusableCell(UIBubbleHeaderTableViewCell::reuseIdentifier));
        if (!cell) {
            cell = std::make_shared<UIBubbleHeaderTableViewCell>();
        }
        // Only the first section's header gets a date, that of its bubble; the others get none and
        // show an empty row.
        cell->setDate(indexPath.section == 0 ? std::optional<foundation::Date>(section.front()->date())
                                             : std::nullopt);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<UIBubbleTableViewCell>(
        dequeueReusableCell(UIBubbleTableViewCell::reuseIdentifier));
    if (!cell) {
        cell = std::make_shared<UIBubbleTableViewCell>();
    }
    cell->showAvatar = showAvatars;
    // Row 1 maps to the section's first bubble, one past the header.
    cell->setDataInternal(section[indexPath.row - 1]);
    return cell;
}

double UIBubbleTableView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (isTypingSection(indexPath.section)) {
        // With avatars shown, a row is at least avatarRowHeight tall so the avatar fits.
        return std::max(UIBubbleTypingTableViewCell::height(), showAvatars ? avatarRowHeight : 0.0);
    }
    if (indexPath.row == 0) {
        return UIBubbleHeaderTableViewCell::height();
    }
    const auto& bubble = *sections[indexPath.section][indexPath.row - 1];
    // A 20-point view with 6-point top and bottom insets gives 32, which becomes 52 when avatars
    // show.
    const double height = bubble.insets().top + bubble.view()->frame().height() + bubble.insets().bottom;
    return showAvatars ? std::max(height, avatarRowHeight) : height;
}
