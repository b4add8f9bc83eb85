/*
 * Builds the ready-made cells a screen puts into a StaticTable, and answers the table view's data
 * source and delegate questions from the `sections` vector. Every index-based answer goes through
 * rowAt, which gives null for a section or row past the end. An out-of-range question therefore
 * gets zero rows, an empty title, the standard height, a blank placeholder cell or a refused
 * selection. A tap first passes willSelectRowAtIndexPath, which refuses rows with no cell or rows
 * that ignore taps. didSelectRowAtIndexPath then deselects the row and runs its action, or else
 * `onSelect`. FieldCell lays out a caption beside a control inside one row.
 */
#include "platform/ui/StaticTable.h"

#include <algorithm>

namespace ui {

namespace {

// A row with a caption on the left and a control beside it: a control with a size of its own (a
// switch) keeps it at the right edge, one without (a text field) fills the rest of the row.
class FieldCell final : public TableViewCell {
  public:
    // The field's frame size is read once, here: a positive width marks a control that keeps its
    // own size, and a zero width marks one to stretch. ownSize relies on `field` being declared
    // before it, so the member is already set when its frame is read.
    FieldCell(const std::string& caption, std::shared_ptr<View> field)
        : TableViewCell(TableViewCellStyle::Default, "Field"), field(std::move(field)),
          ownSize(this->field->frame().size) {
        textLabel()->setText(caption);
        // With style None, a row holding this cell and no action is refused by
        // willSelectRowAtIndexPath.
        setSelectionStyle(TableViewCellSelectionStyle::None);
        contentView()->addSubview(this->field);
    }

    // Example: a content view of 320 x 44 puts the caption at x 15, 100 wide. A 51 x 31 switch
    // goes at x 254, y 6.5. A stretched field goes at x 120, y 6, 190 x 32.
    void layoutSubviews() override {
        TableViewCell::layoutSubviews();
        const Rect bounds = contentView()->bounds();
        static constexpr double captionWidth = 120;
        static constexpr double margin = 15;
        textLabel()->setFrame({margin, 0, captionWidth - margin - 5, bounds.height()});
        if (ownSize.width > 0) {
            field->setFrame({bounds.width() - margin - ownSize.width, (bounds.height() - ownSize.height) / 2,
                             ownSize.width, ownSize.height});
            return;
        }
        // The width is clamped at zero so a row narrower than 130 points gives no negative frame.
        field->setFrame(
            {captionWidth, 6, std::max(bounds.width() - captionWidth - 10, 0.0), bounds.height() - 12});
    }

  private:
    std::shared_ptr<View> field;
    Size ownSize;
};

} // namespace

// The table holds `table` only weakly, as data source and delegate, so the caller must keep it
// alive. The reload makes the rows appear at once.
std::shared_ptr<TableView> StaticTable::addGroupedTable(const std::shared_ptr<StaticTable>& table,
                                                        View& parent, const std::string& name) {
    auto view = TableView::addTo(parent, name, TableViewStyle::Grouped, table, table);
    view->reloadData();
    return view;
}

std::shared_ptr<TableViewCell> StaticTable::makeCell(TableViewCellStyle style, std::string text,
                                                     bool leadsSomewhere, std::string name) {
    // The identifier is copied from `name` before setName moves the string away.
    auto cell = std::make_shared<TableViewCell>(style, name);
    cell->setName(std::move(name));
    cell->textLabel()->setText(std::move(text));
    cell->setAccessoryType(leadsSomewhere ? TableViewCellAccessoryType::DisclosureIndicator
                                          : TableViewCellAccessoryType::None);
    cell->setSelectionStyle(leadsSomewhere ? TableViewCellSelectionStyle::Gray
                                           : TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<TableViewCell> StaticTable::actionCell(const std::string& title, int tag,
                                                       TableViewCellAccessoryType accessory) {
    // The reuse identifier carries the tag, so tag 3 gives "Action3".
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Action" + std::to_string(tag));
    cell->textLabel()->setText(title);
    cell->textLabel()->setTextAlignment(TextAlignment::Center);
    cell->setTag(tag);
    cell->setAccessoryType(accessory);
    cell->setSelectionStyle(TableViewCellSelectionStyle::Gray);
    return cell;
}

std::shared_ptr<TableViewCell> StaticTable::valueCell(const std::string& title, const std::string& value) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "Value");
    cell->textLabel()->setText(title);
    cell->detailTextLabel()->setText(value);
    // Long values (an e-mail address) shrink a little before they are cut.
    cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
    // Together with the line before, the value may shrink to 70% of its font size before it is
    // cut.
    cell->detailTextLabel()->setMinimumScaleFactor(0.7);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<TableViewCell> StaticTable::fieldCell(const std::string& caption,
                                                      const std::shared_ptr<View>& field) {
    return std::make_shared<FieldCell>(caption, field);
}

std::size_t StaticTable::numberOfRowsInSection(TableView&, std::size_t section) {
    // Sections past the end report zero rows, so they show no cells.
    return section < sections.size() ? sections[section].rows.size() : 0;
}

// Null when either index is past the end. Every caller treats null as "no such row".
const StaticTableRow* StaticTable::rowAt(IndexPath indexPath) const {
    if (indexPath.section >= sections.size() || indexPath.row >= sections[indexPath.section].rows.size()) {
        return nullptr;
    }
    return &sections[indexPath.section].rows[indexPath.row];
}

std::shared_ptr<TableViewCell> StaticTable::cellForRowAtIndexPath(TableView&, IndexPath indexPath) {
    // A path out of range, or a row without a cell, still gets a blank cell named "Empty", so this
    // method never returns null.
    if (const StaticTableRow* row = rowAt(indexPath); row && row->cell) {
        return row->cell;
    }
    return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Empty");
}

std::string StaticTable::titleForHeaderInSection(TableView&, std::size_t section) {
    return section < sections.size() ? sections[section].header : std::string();
}

std::string StaticTable::titleForFooterInSection(TableView&, std::size_t section) {
    return section < sections.size() ? sections[section].footer : std::string();
}

double StaticTable::heightForRowAtIndexPath(TableView&, IndexPath indexPath) {
    const StaticTableRow* row = rowAt(indexPath);
    // -1 makes TableView fall back to its standard row height.
    return row ? row->height : -1;
}

// Example: a valueCell row without an action has style None and is refused. The same cell given an
// action is accepted.
std::optional<IndexPath> StaticTable::willSelectRowAtIndexPath(TableView&, IndexPath indexPath) {
    const StaticTableRow* row = rowAt(indexPath);
    if (!row || !row->cell ||
        (!row->action && row->cell->selectionStyle() == TableViewCellSelectionStyle::None)) {
        return std::nullopt;
    }
    return indexPath;
}

void StaticTable::didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) {
    // The highlight is cleared before the action runs, even if the action then replaces the
    // table's content.
    table.deselectRowAtIndexPath(indexPath, true);
    const StaticTableRow* row = rowAt(indexPath);
    if (!row) {
        return;
    }
    // The action may rebuild the sections: run copies.
    if (const auto action = row->action) {
        action();
    } else if (const auto cell = row->cell; cell && onSelect) {
        onSelect(*cell);
    }
}

} // namespace ui
