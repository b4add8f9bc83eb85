/*
 * Looks up one category by id in the spread database and wraps it with the caller's count. A
 * failed open or query gives nullptr after eachRow has logged it, as does an id with no row.
 */
#include "spreads/SpreadCategories.h"

#include "app/DatabaseStatement.h"
#include "spreads/SpreadDatabase.h"

std::shared_ptr<SpreadCategory> SpreadCategories::getOccuranceOfCategory(unsigned categoryID,
                                                                         unsigned count) {
    std::shared_ptr<SpreadCategory> category;
    SpreadDatabase::eachRow("Categories:all:occur:", "SELECT id, title FROM categories WHERE id=?1",
                            categoryID, [&](DatabaseStatement& row) {
                                // Only the first matching row is kept; any further row is ignored.
                                if (category)
                                    return;
                                category = std::make_shared<SpreadCategory>();
                                // The id column is read as an int and narrowed to 32 bits.
                                category->categoryIndex = static_cast<std::int32_t>(row.columnInt(0));
                                category->categoryName = row.columnText(1);
                                category->counter = count;
                            });
    return category;
}
