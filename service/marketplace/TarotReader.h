#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

// One professional reader's profile as the service's readers list describes it. A plain record,
// made only from a reader record; the readers store and the screens share it. Main thread.
class TarotReader final {
  public:
    unsigned readerID = 0;
    std::string name;
    // The reader's key in the testimonials page's address.
    std::string alias;
    // 3: available.
    unsigned status = 0;
    // Template ids the reader reads, as decimal texts.
    std::set<std::string> spreads;
    // Deck ids the reader reads with, as decimal texts.
    std::set<std::string> decks;
    bool reversals = false;
    // http or https addresses only; empty when the record's text is not one.
    std::string flag;
    std::string attributes;
    unsigned experience = 0;
    std::string specialities;
    std::string languages;
    std::string picture;
    std::string bio;
    std::string intro;
    std::string video;
    std::string response_time;
    std::optional<foundation::Date> member_since;

    // The reader of a record; none when the record is not an object or has no positive id. Every
    // other member follows the null rule and reads as empty when of another kind.
    static std::shared_ptr<TarotReader> initWithAttributes(const foundation::Json& attributes);

    // "24 hours" for 0 minutes, hours up to two days, then days.
    static std::string responseTimeText(unsigned long long minutes);
    // A comma-joined list as a set of its items ("" gives the empty set).
    static std::set<std::string> splitToSet(const std::string& text);
    // `text` when it is an http or https address, else "".
    static std::string webAddress(const std::string& text);
    // A positive id that fits an unsigned, else 0 (numbers or decimal texts).
    static unsigned positiveID(const foundation::Json& value);
    // A count that fits an unsigned; 0 for negative or oversized values.
    static unsigned count(const foundation::Json& value);
};
