#include "spreads/screens/CurrentTrendingCardsViewController.h"

#include "spreads/TarotUserStats.h"

namespace {

const TrendingCardsViewController::Twin currentCycle{
    &TarotUserStats::getCurrentCycleTrendingCards, "Tarot Trends - Current", "toCurrentTrendsTarotCard",
    "toMonthTrendsBookmarkWebsite", "toCardFullScreenCurrentTrends"};

} // namespace

CurrentTrendingCardsViewController::CurrentTrendingCardsViewController()
    : TrendingCardsViewController(currentCycle) {}
