#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ui {

class TableView;

// Supplies a table's sections, rows and cells, and carries out edits. Rows can be edited (swiped
// to delete, or inserted in editing mode) only where canEditRowAtIndexPath says so.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t numberOfSectionsInTableView(TableView&) { return 1; }
    virtual std::size_t numberOfRowsInSection(TableView&, std::size_t section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath indexPath) = 0;
    virtual std::string titleForHeaderInSection(TableView&, std::size_t) { return {}; }
    virtual std::string titleForFooterInSection(TableView&, std::size_t) { return {}; }
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return false; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
    // Rows can be moved (dragged by their handle in editing mode) only where canMoveRowAtIndexPath
    // says so; the source then carries the move out.
    virtual bool canMoveRowAtIndexPath(TableView&, IndexPath) { return false; }
    virtual void moveRowAtIndexPath(TableView&, IndexPath /*from*/, IndexPath /*to*/) {}
};

} // namespace ui
