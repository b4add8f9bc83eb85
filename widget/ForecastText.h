#pragma once

#include <string>

class TodayViewController;

// The widget's visible views as plain text, for terminals and scripts: the shown labels in the
// order of the panel, a blank line between them, and the card picture's file name when the card
// shows one. Main thread only.
class ForecastText final {
  public:
    static std::string render(TodayViewController& controller);
};
