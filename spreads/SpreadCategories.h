#pragma once

#include "spreads/SpreadCategory.h"

#include <memory>

// Reads single categories of the spread database for callers that count templates per category.
// Stateless; each read opens and closes the database on the calling thread.
class SpreadCategories final {
  public:
    SpreadCategories() = delete;

    // A new category with its id and title and `counter` = count, its list left empty; nullptr
    // when the database cannot be opened or has no such category.
    static std::shared_ptr<SpreadCategory> getOccuranceOfCategory(unsigned categoryID, unsigned count);
};
