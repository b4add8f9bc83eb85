/*
 * Answers each carousel option with the app's fixed look: tilt and spacing scale the carousel's
 * standard, the fade limits are constants, and wrap is 1 or 0 by the ends chosen; any other option
 * keeps the standard.
 */
#include "decks/CardCarouselLook.h"

double CardCarouselLook::valueForOption(ui::CarouselOption option, double standard, Ends ends) {
    switch (option) {
    case ui::CarouselOption::Wrap:
        return ends == Ends::Wrap ? 1 : 0;
    case ui::CarouselOption::Tilt:
        return standard * 0.6;
    case ui::CarouselOption::Spacing:
        return standard * 0.8;
    case ui::CarouselOption::FadeMin:
        return -0.5;
    case ui::CarouselOption::FadeMax:
        return 0.5;
    case ui::CarouselOption::FadeRange:
        return 2.5;
    case ui::CarouselOption::FadeMinAlpha:
        return 0.1;
    }
    return standard;
}
