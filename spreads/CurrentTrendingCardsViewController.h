#pragma once

#include "spreads/TrendingCardsViewController.h"

// The cards drawn most often in the current lunar cycle.
class CurrentTrendingCardsViewController final : public TrendingCardsViewController {
  public:
    CurrentTrendingCardsViewController();
};
