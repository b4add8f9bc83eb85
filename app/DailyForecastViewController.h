#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>

// Stand-in for the forecasts' daily pop-up until the forecast screens arrive: shows one day's
// DailyForecastRecord (the card's title, today's numerology and tarot texts) with a button that
// closes it. Main thread only.
class DailyForecastViewController : public ui::ViewController {
  public:
    explicit DailyForecastViewController(foundation::Json forecast);

    const foundation::Json forecast;
    std::shared_ptr<ui::Label> cardTitleLabel;
    std::shared_ptr<ui::Label> forecastLabel;
    std::shared_ptr<ui::Button> closeButton;

    void viewDidLoad() override;
    bool prefersStatusBarHidden() const override { return true; }
};
