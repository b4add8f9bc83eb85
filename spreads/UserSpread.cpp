/*
 * Turns a stored spread record into an in-memory spread and back, and fills a spread's cards from
 * the shared card pile. Card lists travel as comma-separated signed ids: they are parsed through
 * UserSpreads::commaSeparatedItems and cardsFromIDs, and written with
 * UserSpreads::cardsInCSVStringFormat. Readings come through the hooks of
 * SpreadStoreLinks::current(), and each hook used here is checked for being set before it is
 * called. The record kept in savedObject is what the comparison, reading lookup and note and
 * question updates work on.
 */
#include "spreads/UserSpread.h"

#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Date.h"
#include "spreads/CardPile.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpread.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"
#include "spreads/UserSpreads.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Each item's integer value as the card lists write them: "-17" is card 17 reversed; an item that
// is not a number reads as 0. The cards are read in one read of the deck's database: a spread opened
// took the deck's lock and looked for changes once per card.
std::vector<std::shared_ptr<TarotCard>> cardsFromIDs(const std::vector<std::string>& ids,
                                                     const std::shared_ptr<TarotDeck>& deck) {
    // strtoll stops at the first character that is not a digit, so "5x" reads as 5; the ids keep
    // the items' order and count.
    std::vector<long long> cardIDs;
    cardIDs.reserve(ids.size());
    for (const std::string& id : ids) {
        cardIDs.push_back(std::strtoll(id.c_str(), nullptr, 10));
    }
    return TarotCard::initWithCardIDs(deck, cardIDs);
}

} // namespace

std::shared_ptr<UserSpread> UserSpread::initWithSavedSpread(const std::shared_ptr<TarotSpread>& saved) {
    if (!saved) {
        return nullptr;
    }
    auto spread = std::make_shared<UserSpread>();
    spread->savedObject = saved;
    spread->deck = TarotDecks::getInstance().getDeckWithID(saved->deck);
    spread->type = saved->type;
    spread->category = saved->category;
    // This uses the deck looked up just above, so the deck has to be set first.
    spread->cards = extractTarotCardsFromString(saved->cards, spread->deck);
    spread->reversals = saved->reversals;
    spread->question = saved->question;
    spread->notes = saved->notes;
    spread->created = saved->created.timeIntervalSince1970();
    spread->lastEdit = saved->lastEdit.timeIntervalSince1970();
    if (saved->numerology) {
        spread->numerology = UserSpreads::commaSeparatedItems(*saved->numerology);
    }
    spread->timescale = saved->timescale;
    spread->webid = saved->webid;
    // A sample spread gets only the one reading the getSampleReading hook returns; with no hook or
    // a null reading, readings stays unset.
    if (saved->isSample()) {
        const auto& sampleReading = SpreadStoreLinks::current().getSampleReading;
        if (const auto reading = sampleReading ? sampleReading() : nullptr) {
            spread->readings = std::vector<std::shared_ptr<TarotReading>>{reading};
        }
    } else if (saved->readings && !saved->readings->empty()) {
        auto lookUp = SpreadStoreLinks::current().getSpreadReadings;
        spread->readings = lookUp ? lookUp(*saved->readings) : std::vector<std::shared_ptr<TarotReading>>();
    }
    return spread;
}

bool UserSpread::isSameSpread(const UserSpread& other) const {
    // Two distinct objects match only through their records: both must be saved and share a
    // non-empty filename, so two unsaved spreads never match.
    if (this == &other) {
        return true;
    }
    return savedObject && other.savedObject && !savedObject->filename.empty() &&
           savedObject->filename == other.savedObject->filename;
}

std::vector<std::shared_ptr<TarotReading>> UserSpread::knownReadings() const {
    // Starts from the held readings and adds those the record found again by filename lists now,
    // so readings listed after this object was built are included.
    auto known = readings.value_or(std::vector<std::shared_ptr<TarotReading>>());
    const auto record =
        savedObject ? TarotSpreads::getInstance().findSpreadByFilename(savedObject->filename) : nullptr;
    const auto& lookUp = SpreadStoreLinks::current().getSpreadReadings;
    if (!record || !record->readings || record->readings->empty() || !lookUp) {
        return known;
    }
    // The readings store hands out one object per reading, the same this spread was told of.
    for (const auto& listed : lookUp(*record->readings)) {
        // Matched by pointer: held {A} and listed {A, B} give {A, B}.
        if (std::find(known.begin(), known.end(), listed) == known.end()) {
            known.push_back(listed);
        }
    }
    return known;
}

std::vector<std::shared_ptr<TarotCard>>
UserSpread::extractTarotCardsFromString(const std::string& cards, const std::shared_ptr<TarotDeck>& deck) {
    // commaSeparatedItems("") yields one empty item, which would parse as one card with id 0.
    if (cards.empty()) {
        return {};
    }
    return cardsFromIDs(UserSpreads::commaSeparatedItems(cards), deck);
}

bool UserSpread::saveTofile() {
    auto spreadTemplate = SpreadTemplate::initWithDeck(type, deck);
    auto record = std::make_shared<TarotSpread>();
    record->deck = deck ? deck->deckID : 0;
    record->type = type;
    record->size = spreadTemplate ? spreadTemplate->numcards : 0;
    // Any reversed card sets the flag on both the record and this spread; with none, this spread's
    // flag is left as it was.
    for (const auto& card : cards) {
        if (card && card->reversed) {
            reversals = true;
            record->reversals = true;
        }
    }
    record->cards = UserSpreads::cardsInCSVStringFormat(cards);
    record->category = spreadTemplate ? spreadTemplate->category : 0;
    record->question = question;
    record->notes = notes;
    record->created = foundation::Date::now();
    record->lastEdit = record->created;
    if (numerology) {
        record->numerology = UserSpreads::commaJoined(*numerology);
    }
    record->timescale = timescale;
    // Readings are stored as their web ids joined by commas, e.g. 12 and 40 give "12,40"; with no
    // readings or no readingWebID hook the list stays unset.
    auto readingWebID = SpreadStoreLinks::current().readingWebID;
    if (readings && !readings->empty() && readingWebID) {
        std::vector<std::string> ids;
        for (const auto& reading : *readings) {
            ids.push_back(std::to_string(readingWebID(*reading)));
        }
        record->readings = UserSpreads::commaJoined(ids);
    }
    // savedObject changes only after the store accepts the record, so a failed save keeps any
    // earlier record.
    if (!TarotSpreads::saveNew(record)) {
        return false;
    }
    savedObject = record;
    return true;
}

void UserSpread::updateNotes(const std::string& text) {
    notes = text;
    TarotSpreads::saveAttributeNotes(savedObject, text);
}

void UserSpread::updateQuestionOnly(const std::string& text) {
    question = text;
    TarotSpreads::saveAttributeQuestion(savedObject, text);
}

void UserSpread::cardAutoPicker(const SpreadTemplate& spreadTemplate) {
    CardPile& pile = CardPile::getInstance();
    // Reshuffled before each draw, with reversals allowed or not by template id; the template's
    // card count then comes back as id strings parsed like a stored list.
    pile.shuffledeck(CardPile::shuffleAllowsReversals(spreadTemplate.spreadID));
    auto drawn = cardsFromIDs(pile.autoSelectCardsFromDeck(spreadTemplate.numcards), deck);
    TarotUserStats::logCards(drawn);
    cards = std::move(drawn);
}
