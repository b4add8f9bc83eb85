/*
 * Sets up the shared trending-cards screen for the current lunar cycle, handing it that cycle's
 * stats getter, its title, three route names and the text for when nothing is counted.
 */
#include "spreads/screens/CurrentTrendingCardsViewController.h"

#include "spreads/TarotUserStats.h"

namespace {

const TrendingCardsViewController::Twin currentCycle{
    &TarotUserStats::getCurrentCycleTrendingCards,
    "Tarot Trends - Current",
    "toCurrentTrendsTarotCard",
    "toMonthTrendsBookmarkWebsite",
    "toCardFullScreenCurrentTrends",
    "No card has come up in your saved spreads of this lunar cycle yet.\nThe cards of each spread you keep "
    "are counted here."};

} // namespace

CurrentTrendingCardsViewController::CurrentTrendingCardsViewController()
    : TrendingCardsViewController(currentCycle) {}
