#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct StaticTableSection {
    std::string header;
    std::vector<std::shared_ptr<TableViewCell>> rows;
    std::string footer;
};

// The data source and delegate of a table whose cells a screen makes itself (a static table of
// a storyboard): sections of ready cells, told apart by their tags. A tap on a cell that can be
// selected deselects it again and calls `onSelect`; cells with selection style None ignore taps.
// The screen keeps it alive as long as its table. Main thread only.
class StaticTable final : public TableViewDataSource, public TableViewDelegate {
  public:
    // A grouped table named `name` filling `parent`, with `table` as its data source and delegate.
    static std::shared_ptr<TableView> addGroupedTable(const std::shared_ptr<StaticTable>& table, View& parent,
                                                      const std::string& name);

    std::vector<StaticTableSection> sections;
    std::function<void(TableViewCell& cell)> onSelect;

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
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath indexPath) override;
    void didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) override;

  private:
    std::shared_ptr<TableViewCell> cellAt(IndexPath indexPath) const;
};

} // namespace ui
