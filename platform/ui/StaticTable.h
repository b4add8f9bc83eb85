#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// One row of a static table: a cell the screen made, and what a tap on it runs when the row has
// its own action rather than leaving the tap to the table's `onSelect`.
struct StaticTableRow {
    template <std::derived_from<TableViewCell> Cell>
    StaticTableRow(std::shared_ptr<Cell> cell, std::function<void()> action = {}, double height = -1)
        : cell(std::move(cell)), action(std::move(action)), height(height) {}

    std::shared_ptr<TableViewCell> cell;
    std::function<void()> action;
    double height = -1; // the table's standard height when negative
};

struct StaticTableSection {
    StaticTableSection(std::string header = {}, std::vector<StaticTableRow> rows = {},
                       std::string footer = {})
        : header(std::move(header)), rows(std::move(rows)), footer(std::move(footer)) {}

    std::string header;
    std::vector<StaticTableRow> rows;
    std::string footer;
};

// The data source and delegate of a table whose cells a screen makes itself (a static table of
// a storyboard): sections of ready cells, told apart by their tags or by the action each row
// carries. A tap deselects the row again and runs the row's action, or else `onSelect` with the
// cell; a cell with selection style None and no action of its own ignores taps. The screen keeps
// it alive as long as its table and may change cells in place. Main thread only.
class StaticTable final : public TableViewDataSource, public TableViewDelegate {
  public:
    // A grouped table named `name` filling `parent`, with `table` as its data source and delegate.
    static std::shared_ptr<TableView> addGroupedTable(const std::shared_ptr<StaticTable>& table, View& parent,
                                                      const std::string& name);

    std::vector<StaticTableSection> sections;
    std::function<void(TableViewCell& cell)> onSelect;

    // A cell of the style with its text, named `name`, with a disclosure indicator and a grey
    // highlight when it leads somewhere.
    static std::shared_ptr<TableViewCell> makeCell(TableViewCellStyle style, std::string text,
                                                   bool leadsSomewhere, std::string name = {});
    // A cell with a centred title, the tag and the accessory; it highlights in grey.
    static std::shared_ptr<TableViewCell> actionCell(const std::string& title, int tag,
                                                     TableViewCellAccessoryType accessory);
    // A two-column cell that cannot be selected.
    static std::shared_ptr<TableViewCell> valueCell(const std::string& title, const std::string& value);
    // A cell with a caption on the left and `field` filling the rest; it cannot be selected.
    static std::shared_ptr<TableViewCell> fieldCell(const std::string& caption,
                                                    const std::shared_ptr<View>& field);

    std::size_t numberOfSectionsInTableView(TableView&) override { return sections.size(); }
    std::size_t numberOfRowsInSection(TableView&, std::size_t section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath indexPath) override;
    std::string titleForHeaderInSection(TableView&, std::size_t section) override;
    std::string titleForFooterInSection(TableView&, std::size_t section) override;
    double heightForRowAtIndexPath(TableView&, IndexPath indexPath) override;
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath indexPath) override;
    void didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) override;

  private:
    const StaticTableRow* rowAt(IndexPath indexPath) const;
};

} // namespace ui
