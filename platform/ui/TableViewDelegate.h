#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TableView;

// Sizes a table's rows and headers and hears of selection. Optional methods; a negative height
// means the table's standard one.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual double heightForRowAtIndexPath(TableView&, IndexPath) { return -1; }
    virtual double heightForHeaderInSection(TableView&, std::size_t) { return -1; }
    virtual double heightForFooterInSection(TableView&, std::size_t) { return -1; }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView&, std::size_t) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, std::size_t) { return nullptr; }
    // Answers the row to select instead, or none to select nothing.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, IndexPath indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(TableView&, IndexPath) { return "Delete"; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
};

} // namespace ui
