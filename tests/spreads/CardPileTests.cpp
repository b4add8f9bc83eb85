/*
 * Tests the CardPile deck: a reset holds each card ID once, with negative IDs marking reversed
 * cards only when the saved reversed-cards setting is on; shuffles draw orientations again; saving
 * the setting resets the shared instance; dealing reads without changing the pile; and forecast
 * templates decide whether reversals are allowed. Each test gets its own fixture
 * SpreadTestContainer before its body runs. The helpers compare piles by absolute value and count
 * negative entries.
 */
#include "app/UserDefaults.h"
#include "numerology/ForecastTemplates.h"
#include "spreads/CardPile.h"
#include "tests/spreads/SpreadTestContainer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

// Expected deck in ascending order: IDs 1 to 22 and 45 to 100, so 22 + 56 = 78 cards with a gap at
// 23 to 44.
std::vector<int> everyCardID() {
    std::vector<int> ids;
    for (int id = 1; id <= 22; ++id)
        ids.push_back(id);
    for (int id = 45; id <= 100; ++id)
        ids.push_back(id);
    return ids;
}

// Drops orientation by taking absolute values and then sorts, so {-17, 5} becomes {5, 17} and can
// be compared with everyCardID().
std::vector<int> uprightSorted(std::vector<int> cards) {
    for (int& card : cards)
        card = std::abs(card);
    std::sort(cards.begin(), cards.end());
    return cards;
}

// A negative ID marks a reversed card.
long reversedCount(const CardPile& pile) {
    return std::count_if(pile.cards.begin(), pile.cards.end(), [](int card) { return card < 0; });
}

class CardPileTest : public testing::Test {
  protected:
    SpreadTestContainer container{SpreadTestContainer::Bundle::Fixture};
};

TEST_F(CardPileTest, ResetHoldsEveryCardOnceWithReversalsOnlyWhenTheSettingIsOn) {
    for (const bool setting : {false, true}) {
        SCOPED_TRACE(setting ? "reversed cards on" : "reversed cards off");
        UserDefaults::saveTarotReversedCards(setting);
        const CardPile pile;
        EXPECT_EQ(pile.reversed, setting);
        ASSERT_EQ(pile.cards.size(), CardPile::pileSize);
        EXPECT_EQ(uprightSorted(pile.cards), everyCardID()) << "no card twice, none of 23-44";
        if (setting) {
            // Each card lies reversed with an even chance: 78 coins land far from all heads or tails.
            EXPECT_GT(reversedCount(pile), 10);
            EXPECT_LT(reversedCount(pile), 68);
        } else {
            EXPECT_EQ(reversedCount(pile), 0);
        }
    }
}

TEST_F(CardPileTest, EachShuffleThatAllowsReversalsDrawsOrientationsAfresh) {
    UserDefaults::saveTarotReversedCards(true);
    CardPile pile;
    std::set<int> seenUpright;
    std::set<int> seenReversed;
    // Forty rounds give each card many chances at both orientations, so both sets should fill to
    // all 78 IDs.
    for (int round = 0; round < 40; ++round) {
        // Shuffling with reversals disallowed between rounds checks that it clears orientations
        // left by the previous shuffle.
        pile.shuffledeck(false);
        ASSERT_EQ(reversedCount(pile), 0) << "a shuffle without reversals turns every card upright";
        pile.shuffledeck(true);
        for (int card : pile.cards)
            (card < 0 ? seenReversed : seenUpright).insert(std::abs(card));
    }
    EXPECT_EQ(seenReversed.size(), CardPile::pileSize) << "every card comes up reversed some time";
    EXPECT_EQ(seenUpright.size(), CardPile::pileSize);
    EXPECT_EQ(uprightSorted(pile.cards), everyCardID());
}

TEST_F(CardPileTest, SettingOffKeepsEveryShuffleUpright) {
    // No setting is saved here, so this expects the fixture to start with reversals off even when
    // a shuffle asks for them.
    CardPile pile;
    for (int round = 0; round < 5; ++round) {
        pile.shuffledeck(true);
        EXPECT_EQ(reversedCount(pile), 0);
    }
}

TEST_F(CardPileTest, SavingTheSettingResetsTheSharedPile) {
    // The shared instance must reset on each save, with no explicit shuffle by the caller.
    CardPile& pile = CardPile::getInstance();
    UserDefaults::saveTarotReversedCards(true);
    EXPECT_TRUE(pile.reversed);
    UserDefaults::saveTarotReversedCards(false);
    EXPECT_FALSE(pile.reversed);
    EXPECT_EQ(reversedCount(pile), 0) << "the next deal follows the setting at once";
}

TEST_F(CardPileTest, DealingReadsPositionsWithoutChangingThePile) {
    CardPile pile;
    pile.cards[0] = -17;
    pile.cards[1] = 5;
    pile.cards[2] = 80;
    const std::vector<int> before = pile.cards;

    EXPECT_TRUE(pile.autoSelectCardsFromDeck(0).empty());
    // Asking for 3 returns the first three positions as strings with their signs kept; a count of
    // 200 is clamped to the 78 cards.
    EXPECT_EQ(pile.autoSelectCardsFromDeck(3), (std::vector<std::string>{"-17", "5", "80"}));
    EXPECT_EQ(pile.autoSelectCardsFromDeck(200).size(), CardPile::pileSize) << "never beyond the pile";
    EXPECT_EQ(pile.getCardIDatIndex(0), -17);
    EXPECT_EQ(pile.getCardIDatIndex(77), before[77]);
    // Index 78 is one past the last card, so the result is an empty optional.
    EXPECT_EQ(pile.getCardIDatIndex(78), std::nullopt) << "no read past the end";
    EXPECT_EQ(pile.cards, before);
}

TEST_F(CardPileTest, ForecastTemplatesDrawnUprightGetNoReversals) {
    for (const ForecastTemplate& forecast : ForecastTemplates::all)
        EXPECT_EQ(CardPile::shuffleAllowsReversals(forecast.spreadID), !forecast.uprightOnly)
            << forecast.spreadID;
    EXPECT_TRUE(CardPile::shuffleAllowsReversals(312)) << "any other spread follows the setting";
}

} // namespace
