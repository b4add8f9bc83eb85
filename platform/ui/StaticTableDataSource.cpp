#include "platform/ui/StaticTableDataSource.h"

#include "platform/ui/TableView.h"

namespace ui {

std::shared_ptr<TableViewCell> StaticTableDataSource::makeCell(TableViewCellStyle style, std::string text,
                                                               bool leadsSomewhere, std::string name) {
    auto cell = std::make_shared<TableViewCell>(style, name);
    cell->setName(std::move(name));
    cell->textLabel()->setText(std::move(text));
    if (leadsSomewhere) {
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(TableViewCellSelectionStyle::Gray);
    } else {
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    return cell;
}

std::size_t StaticTableDataSource::numberOfRowsInSection(TableView&, std::size_t section) {
    return section < sections.size() ? sections[section].rows.size() : 0;
}

std::shared_ptr<TableViewCell> StaticTableDataSource::cellForRowAtIndexPath(TableView&, IndexPath indexPath) {
    if (indexPath.section >= sections.size() || indexPath.row >= sections[indexPath.section].rows.size())
        return nullptr;
    return sections[indexPath.section].rows[indexPath.row].cell;
}

std::string StaticTableDataSource::titleForHeaderInSection(TableView&, std::size_t section) {
    return section < sections.size() ? sections[section].header : std::string();
}

void StaticTableDataSource::didSelectRowAtIndexPath(TableView& table, IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section >= sections.size() || indexPath.row >= sections[indexPath.section].rows.size())
        return;
    // The action may rebuild the sections: run a copy.
    const auto action = sections[indexPath.section].rows[indexPath.row].action;
    if (action)
        action();
}

} // namespace ui
