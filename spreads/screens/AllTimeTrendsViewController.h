#pragma once

#include "spreads/screens/TrendingCardsViewController.h"

// The cards drawn most often of all time.
class AllTimeTrendsViewController final : public TrendingCardsViewController {
  public:
    AllTimeTrendsViewController();
};
