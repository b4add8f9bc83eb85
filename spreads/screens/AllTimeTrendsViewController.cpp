/*
 * Sets up the shared trending-cards screen for all-time counts, handing it the all-time stats
 * getter, its title, three route names and the text for when nothing is counted.
 */
#include "spreads/screens/AllTimeTrendsViewController.h"

#include "spreads/TarotUserStats.h"

namespace {

const TrendingCardsViewController::Twin allTime{
    &TarotUserStats::getAllTimeTrendingCards,
    "Tarot Trends - All Time",
    "toAllTimeTrendsTarotCard",
    "toAllTrendsBookmarkWebsite",
    "toCardFullScreenAllTrends",
    "No card has come up in your saved spreads yet.\nThe cards of "
    "each spread you keep are counted here."};

} // namespace

AllTimeTrendsViewController::AllTimeTrendsViewController() : TrendingCardsViewController(allTime) {}
