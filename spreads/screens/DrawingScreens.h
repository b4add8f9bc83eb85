#pragma once

#include "platform/ui/Orientation.h"
#include "platform/ui/Screen.h"

// What the screens of the drawing road share: the idiom test and the orientations they allow
// (portrait on iPhone, landscape on iPad, preferring left).
namespace DrawingScreens {

inline bool isPad() {
    return ui::Screen::main().idiom() == ui::UserInterfaceIdiom::Pad;
}

inline unsigned fixedOrientations() {
    return isPad() ? ui::OrientationMaskLandscape : ui::OrientationMaskPortrait;
}

inline ui::InterfaceOrientation preferredOrientation() {
    return isPad() ? ui::InterfaceOrientation::LandscapeLeft : ui::InterfaceOrientation::Portrait;
}

} // namespace DrawingScreens
