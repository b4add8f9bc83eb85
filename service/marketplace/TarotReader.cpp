/*
 * Parses a reader record from the service into a TarotReader and provides helpers that
 * ReadingPackage uses too. The helpers split comma lists into sets, accept web addresses only with
 * an http or https scheme and no unsafe characters, clamp ids and counts to positive unsigned
 * values, and turn a response time in minutes into text.
 */
#include "service/marketplace/TarotReader.h"

#include "platform/foundation/DateFormatter.h"

#include <climits>
#include <cmath>

using foundation::jsonBool;
using foundation::jsonInteger;
using foundation::jsonMember;
using foundation::jsonText;

// Pieces are kept untrimmed, empty ones included: "3,,5" gives {"3", "", "5"}, and an empty text
// gives an empty set.
std::set<std::string> TarotReader::splitToSet(const std::string& text) {
    std::set<std::string> items;
    if (text.empty()) {
        return items;
    }
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
        items.insert(text.substr(start, comma - start));
        start = comma + 1;
    }
    items.insert(text.substr(start));
    return items;
}

std::string TarotReader::webAddress(const std::string& text) {
    const bool web = text.starts_with("http://") || text.starts_with("https://");
    const bool clean = text.find_first_of(" \t\r\n\"'<>\\") == std::string::npos;
    return web && clean ? text : std::string();
}

unsigned TarotReader::positiveID(const foundation::Json& value) {
    const long long id = jsonInteger(value);
    // Zero, negative and above-UINT_MAX values all become 0, which callers treat as no id.
    return id > 0 && id <= UINT_MAX ? static_cast<unsigned>(id) : 0;
}

unsigned TarotReader::count(const foundation::Json& value) {
    const long long number = jsonInteger(value);
    return number > 0 && number <= UINT_MAX ? static_cast<unsigned>(number) : 0;
}

std::string TarotReader::responseTimeText(unsigned long long minutes) {
    if (minutes == 0) {
        return "24 hours";
    }
    if (minutes < 2880) {
        return std::to_string(std::llround(static_cast<double>(minutes) / 60.0)) + " hours";
    }
    return std::to_string(std::llround(static_cast<double>(minutes) / 1440.0)) + " days";
}

std::shared_ptr<TarotReader> TarotReader::initWithAttributes(const foundation::Json& attributes) {
    if (!attributes.is_object()) {
        return nullptr;
    }
    const auto member = [&attributes](const char* key) -> const foundation::Json& {
        return jsonMember(attributes, key);
    };
    auto reader = std::make_shared<TarotReader>();
    reader->readerID = positiveID(member("id"));
    // A record without a positive id gives no reader.
    if (reader->readerID == 0) {
        return nullptr;
    }
    reader->name = jsonText(member("name"));
    reader->alias = jsonText(member("alias"));
    reader->status = count(member("status"));
    reader->spreads = splitToSet(jsonText(member("paid_spreads")));
    reader->decks = splitToSet(jsonText(member("decks")));
    reader->reversals = jsonBool(member("reversed_cards"));
    reader->flag = webAddress(jsonText(member("flag")));
    reader->attributes = jsonText(member("attributes"));
    reader->experience = count(member("experience"));
    reader->specialities = jsonText(member("specialities"));
    reader->languages = jsonText(member("languages"));
    reader->picture = webAddress(jsonText(member("picture")));
    reader->bio = jsonText(member("bio"));
    reader->intro = jsonText(member("intro"));
    reader->video = jsonText(member("video"));
    // A missing or non-positive response time becomes 0 and so reads "24 hours".
    reader->response_time = responseTimeText(count(member("response_time")));
    // The join date is read with the service's fixed date-and-time pattern.
    reader->member_since =
        foundation::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(jsonText(member("member_since")));
    return reader;
}
