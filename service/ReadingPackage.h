#pragma once

#include <string>

// One reading package of the service's catalogue: what an order of it needs. The catalogue's
// other fields come with the packages list. A plain record; main thread.
struct ReadingPackage {
    unsigned webid = 0;
    std::string title;
    unsigned readerID = 0;
    std::string readerName;
};
