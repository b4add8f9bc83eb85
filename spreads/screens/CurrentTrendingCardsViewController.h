#pragma once

#include "spreads/screens/TrendingCardsViewController.h"

// The cards drawn most often in the current lunar cycle.
class CurrentTrendingCardsViewController final : public TrendingCardsViewController {
  public:
    CurrentTrendingCardsViewController();
};
