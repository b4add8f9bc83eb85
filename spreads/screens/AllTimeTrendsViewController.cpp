#include "spreads/screens/AllTimeTrendsViewController.h"

#include "spreads/TarotUserStats.h"

namespace {

const TrendingCardsViewController::Twin allTime{&TarotUserStats::getAllTimeTrendingCards,
                                                "Tarot Trends - All Time", "toAllTimeTrendsTarotCard",
                                                "toAllTrendsBookmarkWebsite", "toCardFullScreenAllTrends"};

} // namespace

AllTimeTrendsViewController::AllTimeTrendsViewController() : TrendingCardsViewController(allTime) {}
