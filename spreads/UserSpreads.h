#pragma once

#include "platform/foundation/Date.h"

#include <memory>
#include <string>
#include <vector>

class SpreadTemplate;
class TarotCard;
class TarotDeck;
class UserSpread;

// Class operations on drawn spreads: making new ones for a template, listing the saved spreads of
// a template, and writing a card list as text. Stateless; main thread.
class UserSpreads final {
  public:
    UserSpreads() = delete;

    // A new unsaved spread of the template, drawn with the deck, created now.
    static std::shared_ptr<UserSpread> createUsersSpread(const SpreadTemplate& spreadTemplate,
                                                         std::shared_ptr<TarotDeck> deck);
    // The same starting on a day: its time scale, and the question and numerology of a forecast.
    static std::shared_ptr<UserSpread> createUsersSpread(const SpreadTemplate& spreadTemplate,
                                                         std::shared_ptr<TarotDeck> deck,
                                                         foundation::Date startingOn);
    // Starts a forecast spread on a day: its time scale, and the question and numerology of its
    // template for the stored birth date.
    static void startForecast(UserSpread& spread, const SpreadTemplate& spreadTemplate,
                              foundation::Date startingOn);
    // A new spread for every loaded saved spread of that template, in the store's order.
    static std::vector<std::shared_ptr<UserSpread>> getAllSpreadsOfType(unsigned type);
    // "5,-17,80": each card's id, reversed cards with a leading "-", joined by ",".
    static std::string cardsInCSVStringFormat(const std::vector<std::shared_ptr<TarotCard>>& cards);

    // The comma-separated lists the records keep: "" gives one empty item, as the stored lists
    // have always been read.
    static std::vector<std::string> commaSeparatedItems(const std::string& text);
    static std::string commaJoined(const std::vector<std::string>& items);
};
