/*
 * Reads spread templates from the spread database by id and binds each to the caller's deck. Each
 * public call opens its own Database and returns nothing, after logging, when the open fails. It
 * then reads whole rows by column position. A missing row is logged and skipped. The numerology
 * column is split on commas into the type and its per-position codes.
 */
#include "spreads/SpreadTemplate.h"

#include "app/Database.h"
#include "platform/foundation/Log.h"
#include "spreads/SpreadDatabase.h"

#include <cstdlib>
#include <sstream>

namespace {

// The leading integer of a text, as the numerology type is written ("4", " 1"); no number is 0.
unsigned leadingNumber(const std::string& text) {
    // strtoll skips leading whitespace and stops at the first non-digit: " 1" gives 1, "4x" gives
    // 4, "-2" gives 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return value > 0 ? static_cast<unsigned>(value) : 0;
}

// "type[,code...]": the type, and the codes after it only when the type is not 0 and there are any.
void readNumerology(const std::optional<std::string>& text, SpreadTemplate& spread) {
    if (!text)
        return;
    std::vector<std::string> items;
    std::stringstream stream(*text);
    for (std::string item; std::getline(stream, item, ',');)
        items.push_back(item);
    if (items.empty())
        return;
    // "4,D,M" gives type 4 and sequence {"D","M"}; "0,D" gives type 0 and no sequence; "3" gives
    // type 3 and no sequence.
    spread.numerType = leadingNumber(items.front());
    if (spread.numerType != 0 && items.size() >= 2)
        spread.numerSequence.emplace(items.begin() + 1, items.end());
}

std::optional<std::string> optionalText(DatabaseStatement& row, int column) {
    if (row.columnIsNull(column))
        return std::nullopt;
    return row.columnText(column);
}

unsigned unsignedColumn(DatabaseStatement& row, int column) {
    return static_cast<unsigned>(row.columnInt(column));
}

bool openLogged(Database& db) {
    if (SpreadDatabase::open(db))
        return true;
    foundation::Log::message("SpreadTemplate:init:withDeck: Spread db load error - " +
                             SpreadDatabase::lastError(db));
    return false;
}

std::shared_ptr<SpreadTemplate> readTemplate(Database& db, unsigned spreadID,
                                             std::shared_ptr<TarotDeck> deck) {
    // Whole-row read: the columns are taken by position, which the database format fixes.
    auto row = db.openRS("SELECT * FROM spreads WHERE id=?1");
    if (!row || !row->bind(1, spreadID) || !row->step()) {
        // The logged code is the statement's last result, or 0 when no statement was made.
        const int code = row ? row->lastResult() : 0;
        foundation::Log::message(foundation::Log::format(
            "no spread found (%u) - %s", static_cast<unsigned>(code), SpreadDatabase::lastError(db).c_str()));
        return nullptr;
    }
    auto spread = std::make_shared<SpreadTemplate>();
    spread->priority = unsignedColumn(*row, 0);
    spread->spreadID = unsignedColumn(*row, 1);
    spread->title = row->columnText(2);
    spread->category = unsignedColumn(*row, 3);
    spread->numcards = unsignedColumn(*row, 4);
    spread->description = row->columnText(5);
    spread->question = unsignedColumn(*row, 6);
    readNumerology(optionalText(*row, 7), *spread);
    spread->layout = row->columnText(8);
    spread->deck = std::move(deck);
    return spread;
}

} // namespace

std::shared_ptr<SpreadTemplate> SpreadTemplate::initWithDeck(unsigned spreadID,
                                                             std::shared_ptr<TarotDeck> deck) {
    Database db;
    return openLogged(db) ? readTemplate(db, spreadID, std::move(deck)) : nullptr;
}

std::vector<std::shared_ptr<SpreadTemplate>>
SpreadTemplate::initWithDeck(const std::vector<unsigned>& spreadIDs, const std::shared_ptr<TarotDeck>& deck) {
    std::vector<std::shared_ptr<SpreadTemplate>> spreads;
    Database db;
    if (!openLogged(db))
        return spreads;
    // Ids without a row are dropped, so the list may be shorter than the ids given; the others
    // keep their order.
    for (unsigned spreadID : spreadIDs)
        if (auto spread = readTemplate(db, spreadID, deck))
            spreads.push_back(std::move(spread));
    return spreads;
}
