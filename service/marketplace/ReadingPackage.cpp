/*
 * Builds a ReadingPackage from one catalogue record. It uses TarotReader's helpers to turn ids and
 * counts into positive unsigned values, comma lists into sets and the photo into a checked web
 * address.
 */
#include "service/marketplace/ReadingPackage.h"

#include "service/marketplace/TarotReader.h"

using foundation::jsonMember;
using foundation::jsonText;

std::optional<ReadingPackage> ReadingPackage::initWithAttributes(const foundation::Json& attributes) {
    if (!attributes.is_object()) {
        return std::nullopt;
    }
    const auto member = [&attributes](const char* key) -> const foundation::Json& {
        return jsonMember(attributes, key);
    };
    ReadingPackage package;
    package.webid = TarotReader::positiveID(member("id"));
    // A record whose id positiveID turns into 0 gives no package. Every other field is filled from
    // whatever the record holds.
    if (package.webid == 0) {
        return std::nullopt;
    }
    package.title = jsonText(member("title"));
    package.detail = jsonText(member("description"));
    package.formats = TarotReader::splitToSet(jsonText(member("formats")));
    package.spreads = TarotReader::splitToSet(jsonText(member("spreads")));
    package.decks = TarotReader::splitToSet(jsonText(member("decks")));
    package.uploads = TarotReader::splitToSet(jsonText(member("uploads")));
    package.credits = TarotReader::count(member("credits"));
    package.ordering = TarotReader::count(member("ordering"));
    package.counter = TarotReader::count(member("counter"));
    package.reader_id = TarotReader::positiveID(member("reader_id"));
    package.reader_name = jsonText(member("reader_name"));
    package.reader_photo = TarotReader::webAddress(jsonText(member("reader_photo")));
    // The product id stays unset for an empty text, so its presence alone tells whether the
    // package can be sold.
    if (std::string product = jsonText(member("skproductid")); !product.empty()) {
        package.skproductid = std::move(product);
    }
    return package;
}
