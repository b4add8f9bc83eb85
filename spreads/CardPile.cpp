/*
 * Builds and shuffles the one shared pile of signed card ids. reset fills the 22 plus 56 ids in
 * order, reads the reversed-cards setting and shuffles three times. shuffledeck shuffles and,
 * while reversals are on, gives each card its orientation by a coin flip. Dealing reads positions
 * and never removes cards. getInstance makes the pile and registers the setting's reset hook once,
 * on its first call.
 */
#include "spreads/CardPile.h"

#include "app/Collections.h"
#include "app/UserDefaults.h"

#include <random>

namespace {

constexpr int kLastMajor = 22;
constexpr int kFirstMinor = 45;
constexpr int kLastMinor = 100;
constexpr unsigned kWeekAheadForecast = 371;
constexpr unsigned kDayForecast = 375;

} // namespace

CardPile& CardPile::getInstance() {
    static CardPile instance;
    // The setting's saver resets the shared pile; a pile not yet made reads the setting when made.
    [[maybe_unused]] static const bool hooked = [] {
        UserDefaults::setCardPileResetHook([] { instance.reset(); });
        return true;
    }();
    return instance;
}

CardPile::CardPile() {
    reset();
}

void CardPile::reset() {
    cards.clear();
    for (int id = 1; id <= kLastMajor; ++id)
        cards.push_back(id);
    for (int id = kFirstMinor; id <= kLastMinor; ++id)
        cards.push_back(id);
    reversed = UserDefaults::getTarotReversedCards();
    // The setting must be read before shuffling, since shuffledeck turns cards only while
    // `reversed` is on.
    for (int i = 0; i < 3; ++i)
        shuffledeck(true);
}

void CardPile::shuffledeck(bool allowReversals) {
    Collections::shuffle(cards);
    // With the setting off the signs are left as they are; reset builds them all positive, so the
    // cards stay upright.
    if (!reversed || cards.empty())
        return;
    std::uniform_int_distribution<int> coin(0, 1);
    for (int& card : cards) {
        // An earlier reversal is stripped first, so with reversals not allowed every card ends
        // upright, e.g. -17 becomes 17.
        const int upright = card < 0 ? -card : card;
        card = allowReversals && coin(Collections::randomEngine()) == 0 ? -upright : upright;
    }
}

std::optional<int> CardPile::getCardIDatIndex(std::size_t index) const {
    if (index >= cards.size())
        return std::nullopt;
    return cards[index];
}

std::vector<std::string> CardPile::autoSelectCardsFromDeck(std::size_t count) const {
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < count && i < cards.size(); ++i)
        ids.push_back(std::to_string(cards[i]));
    return ids;
}

bool CardPile::shuffleAllowsReversals(unsigned spreadID) {
    // Every other spread id allows reversals.
    return spreadID != kWeekAheadForecast && spreadID != kDayForecast;
}
