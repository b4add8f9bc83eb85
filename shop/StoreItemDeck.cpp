/*
 * Builds one catalogue deck from a service record. A record is refused unless it is an object
 * whose product id passes FileManager::isSafeFileName. Each field is then read with a tolerant
 * helper, so a missing or mistyped member leaves that field at its default. Counts and ids pass
 * through unsignedValue, comma lists through listOf and split, and the version keeps either its
 * text or the number's JSON text.
 */
#include "shop/StoreItemDeck.h"

#include "app/MorvaneUtilities.h"
#include "platform/foundation/FileManager.h"

#include <climits>

namespace {

using foundation::jsonMember;
using foundation::jsonText;

// Anything outside 1..UINT_MAX becomes 0, so 0 doubles as "absent": -5 gives 0, and so does
// 5000000000.
unsigned unsignedValue(const foundation::Json& value) {
    const long long number = foundation::jsonInteger(value);
    return number > 0 && number <= UINT_MAX ? static_cast<unsigned>(number) : 0;
}

// Every comma ends a part and empty parts are kept: "a,,b" gives "a", "", "b", and "" gives one
// empty part rather than none.
std::vector<std::string> split(const std::string& text, bool trimmed) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        parts.push_back(trimmed ? MorvaneUtilities::trimmedBlanks(part) : part);
        if (comma == std::string::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

// None only when the member is not a string; an empty string still yields a list holding one empty
// part.
std::optional<std::vector<std::string>> listOf(const foundation::Json& record, const char* key,
                                               bool trimmed) {
    const foundation::Json& value = jsonMember(record, key);
    if (!value.is_string()) {
        return std::nullopt;
    }
    return split(value.get<std::string>(), trimmed);
}

} // namespace

std::shared_ptr<StoreItemDeck> StoreItemDeck::initWithAttributes(const foundation::Json& record) {
    if (!record.is_object() ||
        !foundation::FileManager::isSafeFileName(jsonText(jsonMember(record, "productID")))) {
        return nullptr;
    }
    auto deck = std::make_shared<StoreItemDeck>();
    deck->deckID = unsignedValue(jsonMember(record, "deckID"));
    deck->title = jsonText(jsonMember(record, "title"));
    // Artist names are trimmed of blanks around the commas, while languages are kept exactly as
    // sent.
    deck->artists = listOf(record, "artists", true).value_or(std::vector<std::string>{});
    deck->description = jsonText(jsonMember(record, "description"));
    deck->genre = jsonText(jsonMember(record, "genre"));
    deck->genreID = unsignedValue(jsonMember(record, "genre_id"));
    deck->type = jsonText(jsonMember(record, "type"));
    deck->typeID = unsignedValue(jsonMember(record, "type_id"));
    deck->salesRank = unsignedValue(jsonMember(record, "salesrank"));
    // The service sends the version as a text or as a number.
    if (const foundation::Json& version = jsonMember(record, "version"); version.is_string()) {
        deck->version = version.get<std::string>();
    } else if (version.is_number()) {
        // dump() gives the number's JSON text, e.g. 3 becomes "3"; with neither form the version
        // stays empty.
        deck->version = version.dump();
    }
    deck->productID = jsonText(jsonMember(record, "productID"));
    deck->languages = listOf(record, "languages", false).value_or(std::vector<std::string>{});
    deck->cover = jsonText(jsonMember(record, "cover"));
    deck->youtube = jsonText(jsonMember(record, "youtube"));
    deck->deckURL = jsonText(jsonMember(record, "webpage"));
    deck->free = foundation::jsonBool(jsonMember(record, "free"));
    return deck;
}
