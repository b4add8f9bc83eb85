#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The rows of a table laid out once by its screen (a static table): sections with header titles,
// each row a cell made by the screen with the action its selection runs. Serves as the table's
// data source and delegate; the screen keeps it and changes cells in place. Main thread only.
class StaticTableDataSource : public TableViewDataSource, public TableViewDelegate {
  public:
    struct Row {
        std::shared_ptr<TableViewCell> cell;
        std::function<void()> action;
        double height = -1; // the table's standard height when negative
    };
    struct Section {
        std::string header;
        std::vector<Row> rows;
    };

    std::vector<Section> sections;

    // A cell of the style with its text, a disclosure indicator when it leads somewhere.
    static std::shared_ptr<TableViewCell> makeCell(TableViewCellStyle style, std::string text,
                                                   bool leadsSomewhere, std::string name = {});

    std::size_t numberOfSectionsInTableView(TableView&) override { return sections.size(); }
    std::size_t numberOfRowsInSection(TableView&, std::size_t section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath indexPath) override;
    std::string titleForHeaderInSection(TableView&, std::size_t section) override;
    void didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) override;
    double heightForRowAtIndexPath(TableView&, IndexPath indexPath) override;

  private:
    const Row* rowAt(IndexPath indexPath) const;
};

} // namespace ui
