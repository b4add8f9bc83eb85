#pragma once

// The packages list's sort order (0 "Best Sellers", 1 and 2 by price, 3 "Newest") and medium filter
// (0: every medium). The list and its sort screen share one, so the sort screen's choice outlives
// neither. Main thread.
struct PackageSortChoice {
    unsigned sortType = 0;
    unsigned mediumFilter = 0;
};
