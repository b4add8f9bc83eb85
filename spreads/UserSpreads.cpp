/*
 * Builds new unsaved spreads for a template, starts forecast spreads on a day, rebuilds the saved
 * spreads of one template and converts lists to and from comma-separated text. The forecast
 * overload of createUsersSpread makes the bare spread with the other overload and then passes it
 * through startForecast.
 */
#include "spreads/UserSpreads.h"

#include "app/MorvaneUtilities.h"
#include "decks/TarotCard.h"
#include "numerology/Arcanumeric.h"
#include "spreads/SpreadTemplate.h"
#include "spreads/TarotSpreads.h"
#include "spreads/UserSpread.h"

#include <utility>

std::shared_ptr<UserSpread> UserSpreads::createUsersSpread(const SpreadTemplate& spreadTemplate,
                                                           std::shared_ptr<TarotDeck> deck) {
    auto spread = std::make_shared<UserSpread>();
    spread->type = spreadTemplate.spreadID;
    spread->category = spreadTemplate.category;
    // Only created is set to now; lastEdit stays 0 on this object.
    spread->created = foundation::Date::now().timeIntervalSince1970();
    spread->deck = std::move(deck);
    return spread;
}

std::shared_ptr<UserSpread> UserSpreads::createUsersSpread(const SpreadTemplate& spreadTemplate,
                                                           std::shared_ptr<TarotDeck> deck,
                                                           foundation::Date startingOn) {
    auto spread = createUsersSpread(spreadTemplate, std::move(deck));
    startForecast(*spread, spreadTemplate, startingOn);
    return spread;
}

void UserSpreads::startForecast(UserSpread& spread, const SpreadTemplate& spreadTemplate,
                                foundation::Date startingOn) {
    spread.timescale = MorvaneUtilities::getTimeScaleFromDate(startingOn);
    auto made = Arcanumeric::createSpreadNumerology(
        spreadTemplate.numerType, spreadTemplate.numerSequence.value_or(std::vector<std::string>()),
        spread.timescale);
    // Without a made question the spread keeps the question it held, while the numerology is
    // replaced every time.
    if (made.question) {
        spread.question = *made.question;
    }
    spread.numerology = std::move(made.numerology);
}

std::vector<std::shared_ptr<UserSpread>> UserSpreads::getAllSpreadsOfType(unsigned type) {
    std::vector<std::shared_ptr<UserSpread>> found;
    for (const auto& saved : TarotSpreads::getInstance().spreads()) {
        if (saved->type == type) {
            found.push_back(UserSpread::initWithSavedSpread(saved));
        }
    }
    return found;
}

std::string UserSpreads::cardsInCSVStringFormat(const std::vector<std::shared_ptr<TarotCard>>& cards) {
    std::vector<std::string> ids;
    for (const auto& card : cards) {
        // Null cards are skipped, so the text can hold fewer items than the spread has cards.
        if (card) {
            ids.push_back(std::to_string(card->signedCardID()));
        }
    }
    return commaJoined(ids);
}

// Every comma ends an item: "5,,80" gives "5", "", "80", "5," gives "5", "", and text with no
// comma gives one item, itself.
std::vector<std::string> UserSpreads::commaSeparatedItems(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return items;
        }
        start = comma + 1;
    }
}

// {"5","-17"} gives "5,-17"; no items give "", which commaSeparatedItems reads back as one empty
// item.
std::string UserSpreads::commaJoined(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : ",") + items[i];
    }
    return text;
}
