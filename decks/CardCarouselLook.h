#pragma once

#include "platform/ui/CarouselView.h"

// How the app's card carousels look: a flatter tilt than the carousel's standard, closer cards,
// fading to 0.1 over 2.5 cards beyond half a card from the centre. A suite's carousel stops at
// its ends; the card picker's shuffled deck wraps around. Any thread.
class CardCarouselLook final {
  public:
    enum class Ends { Stop, Wrap };

    CardCarouselLook() = delete;

    // The carousel's value for `option`, given the carousel's `standard` one.
    static double valueForOption(ui::CarouselOption option, double standard, Ends ends);
};
