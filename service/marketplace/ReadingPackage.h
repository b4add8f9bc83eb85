#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <set>
#include <string>

// One reading package of the service's catalogue: a fixed offer of one reader with its price in
// credits and the media it can be delivered in. A copyable record; main thread.
struct ReadingPackage {
    unsigned webid = 0;
    std::string title;
    std::string detail;
    // Medium ids, as decimal texts.
    std::set<std::string> formats;
    std::set<std::string> spreads;
    std::set<std::string> decks;
    std::set<std::string> uploads;
    unsigned credits = 0;
    unsigned ordering = 0;
    // How many times it was ordered.
    unsigned counter = 0;
    unsigned reader_id = 0;
    std::string reader_name;
    // An http or https address, else empty.
    std::string reader_photo;
    // None for an empty text: such a package is never offered.
    std::optional<std::string> skproductid;

    // The package of a record; none when the record is not an object or has no positive id.
    // Every other member follows the null rule.
    static std::optional<ReadingPackage> initWithAttributes(const foundation::Json& attributes);
};
