#pragma once

#include "spreads/SpreadTemplate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A category of the spread database with a count and a list the caller fills in (the readers'
// spread list counts its templates per category and keeps them here). Plain record owned by its
// caller; main thread.
struct SpreadCategory {
    std::int32_t categoryIndex = 0;
    std::string categoryName;
    unsigned counter = 0;
    std::vector<std::shared_ptr<SpreadTemplate>> spreads;
};
