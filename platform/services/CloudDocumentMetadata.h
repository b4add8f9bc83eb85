#pragma once

#include "platform/foundation/Date.h"

#include <cstdint>
#include <string>

namespace services {

// One document of the iCloud document store as a file listing reports it. A plain value.
struct CloudDocumentMetadata {
    std::string name;
    std::uintmax_t size = 0;
    foundation::Date modified;

    bool operator==(const CloudDocumentMetadata&) const = default;
};

} // namespace services
