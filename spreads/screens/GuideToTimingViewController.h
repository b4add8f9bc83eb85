#pragma once

#include "app/GuideInHTMLViewController.h"

// The page that explains the event timing spread, reached beside it from the forecast screen.
// Main thread only.
class GuideToTimingViewController final : public GuideInHTMLViewController {
  public:
    GuideToTimingViewController() {
        setGuideTitle("Event Timing");
        setGuideFile("TimingGuide");
    }
};
