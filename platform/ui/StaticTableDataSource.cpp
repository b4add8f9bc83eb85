/*
 * Serves sections of screen-made cells to a table view, acting as both its data source and its
 * delegate. Each index-based answer looks the row up through rowAt, which gives null past either
 * end. A missing row then yields zero rows, an empty header, a null cell, the standard height or
 * no action. A selection deselects the row at once and then runs the row's action, if it has one.
 */
#include "platform/ui/StaticTableDataSource.h"

#include "platform/ui/TableView.h"

namespace ui {

std::shared_ptr<TableViewCell> StaticTableDataSource::makeCell(TableViewCellStyle style, std::string text,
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

const StaticTableDataSource::Row* StaticTableDataSource::rowAt(IndexPath indexPath) const {
    if (indexPath.section >= sections.size() || indexPath.row >= sections[indexPath.section].rows.size()) {
        return nullptr;
    }
    return &sections[indexPath.section].rows[indexPath.row];
}

std::size_t StaticTableDataSource::numberOfRowsInSection(TableView&, std::size_t section) {
    return section < sections.size() ? sections[section].rows.size() : 0;
}

std::shared_ptr<TableViewCell> StaticTableDataSource::cellForRowAtIndexPath(TableView&, IndexPath indexPath) {
    const Row* row = rowAt(indexPath);
    // A path out of range gives null, which TableView replaces with a blank cell.
    return row ? row->cell : nullptr;
}

std::string StaticTableDataSource::titleForHeaderInSection(TableView&, std::size_t section) {
    return section < sections.size() ? sections[section].header : std::string();
}

double StaticTableDataSource::heightForRowAtIndexPath(TableView&, IndexPath indexPath) {
    const Row* row = rowAt(indexPath);
    // -1 makes the table use its standard row height.
    return row ? row->height : -1;
}

void StaticTableDataSource::didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const Row* row = rowAt(indexPath);
    // The action may rebuild the sections: run a copy.
    const auto action = row ? row->action : nullptr;
    if (action) {
        action();
    }
}

} // namespace ui
