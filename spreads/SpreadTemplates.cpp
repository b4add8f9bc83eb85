/*
 * Builds the process-wide index of template and category titles from the spread database, once,
 * when the instance is constructed. readIndex runs three readers through SpreadDatabase::eachRow.
 * A reader whose query fails returns an empty part rather than a partial one, and the other
 * readers still run. The constructor moves the parts into the const members and derives the
 * category keys from the category names. getCategorySpreadTemplates instead queries at each call
 * and reads each template through SpreadTemplate.
 */
#include "spreads/SpreadTemplates.h"

#include "app/Database.h"
#include "spreads/SpreadDatabase.h"

namespace {

// Both the category map and the flat list read rows in this order, so templateNameKeys lists
// templates by category, then priority.
const char* const kTemplatesInOrder = "SELECT id,category,title FROM spreads ORDER BY category,priority";

template <class Map> Map emptyOnFailure(bool ok, Map map) {
    // A failed read drops the rows gathered before the failure: the caller gets all of them or
    // none.
    return ok ? std::move(map) : Map{};
}

std::vector<unsigned> keysOf(const SpreadTemplates::TitleMap& map) {
    // std::map iterates in ascending key order, so category ids 3, 1, 2 come out as 1, 2, 3.
    std::vector<unsigned> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

} // namespace

SpreadTemplates& SpreadTemplates::getInstance() {
    static SpreadTemplates instance;
    return instance;
}

SpreadTemplates::SpreadTemplates() : SpreadTemplates(readIndex()) {}

SpreadTemplates::SpreadTemplates(Index index)
    : categories(std::move(index.categories)), templateNames(std::move(index.templates.names)),
      templateNameKeys(std::move(index.templates.keys)), categoryNames(std::move(index.categoryNames)),
      categoryNameKeys(keysOf(categoryNames)) {}

SpreadTemplates::Index SpreadTemplates::readIndex() {
    Index index;
    index.categories = readCategories();
    index.templates = readTemplateNames();
    index.categoryNames = readCategoryNames();
    return index;
}

std::map<unsigned, SpreadTemplates::TitleMap> SpreadTemplates::readCategories() {
    std::map<unsigned, TitleMap> map;
    const bool ok = SpreadDatabase::eachRow(
        "SpreadTemplates:categories:", kTemplatesInOrder, std::nullopt, [&](DatabaseStatement& row) {
            // The category's entry exists from its first row on, even when that row has no title.
            TitleMap& titles = map[static_cast<unsigned>(row.columnInt(1))];
            if (!row.columnIsNull(2))
                titles[static_cast<unsigned>(row.columnInt(0))] = row.columnText(2);
        });
    return emptyOnFailure(ok, std::move(map));
}

SpreadTemplates::TemplateNameIndex SpreadTemplates::readTemplateNames() {
    TemplateNameIndex index;
    const bool ok = SpreadDatabase::eachRow("SpreadTemplates:templateNames:", kTemplatesInOrder, std::nullopt,
                                            [&](DatabaseStatement& row) {
                                                // Rows without a title are left out of both the
                                                // names and the ordered keys.
                                                if (row.columnIsNull(2))
                                                    return;
                                                const auto id = static_cast<unsigned>(row.columnInt(0));
                                                index.names[id] = row.columnText(2);
                                                index.keys.push_back(id);
                                            });
    return emptyOnFailure(ok, std::move(index));
}

SpreadTemplates::TitleMap SpreadTemplates::readCategoryNames() {
    TitleMap map;
    const bool ok =
        SpreadDatabase::eachRow("SpreadTemplates:categoryNames:", "SELECT id, title FROM categories",
                                std::nullopt, [&](DatabaseStatement& row) {
                                    if (!row.columnIsNull(1))
                                        map[static_cast<unsigned>(row.columnInt(0))] = row.columnText(1);
                                });
    return emptyOnFailure(ok, std::move(map));
}

std::optional<std::string> SpreadTemplates::getTemplateName(unsigned spreadID) const {
    const auto it = templateNames.find(spreadID);
    if (it == templateNames.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> SpreadTemplates::getCategoryName(unsigned categoryID) const {
    const auto it = categoryNames.find(categoryID);
    if (it == categoryNames.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::vector<std::shared_ptr<SpreadTemplate>>>
SpreadTemplates::getCategorySpreadTemplates(unsigned categoryID, const std::shared_ptr<TarotDeck>& deck) {
    std::vector<unsigned> ids;
    // Lists the category's ids by priority, then reads each one through SpreadTemplate, which
    // opens the database again per id.
    const bool ok = SpreadDatabase::eachRow(
        "SpreadTemplates:getCat:withdeck:", "SELECT id FROM spreads WHERE category=?1 ORDER BY priority",
        categoryID, [&](DatabaseStatement& row) { ids.push_back(static_cast<unsigned>(row.columnInt(0))); });
    // A failed query gives none, which callers can tell from a category without templates (an
    // empty list).
    if (!ok)
        return std::nullopt;
    std::vector<std::shared_ptr<SpreadTemplate>> templates;
    for (unsigned id : ids)
        if (auto spread = SpreadTemplate::initWithDeck(id, deck))
            templates.push_back(std::move(spread));
    return templates;
}
