#pragma once

namespace ui {

// The way the interface is turned (values follow the platform's numbering).
enum class InterfaceOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4
};

// Sets of orientations a screen supports (bit = 1 << orientation).
enum InterfaceOrientationMask : unsigned {
    OrientationMaskPortrait = 1u << 1,
    OrientationMaskPortraitUpsideDown = 1u << 2,
    OrientationMaskLandscapeRight = 1u << 3,
    OrientationMaskLandscapeLeft = 1u << 4,
    OrientationMaskLandscape = OrientationMaskLandscapeLeft | OrientationMaskLandscapeRight,
    OrientationMaskAllButUpsideDown = OrientationMaskPortrait | OrientationMaskLandscape,
    OrientationMaskAll = OrientationMaskAllButUpsideDown | OrientationMaskPortraitUpsideDown,
};

inline bool isLandscape(InterfaceOrientation o) {
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

inline bool maskContains(unsigned mask, InterfaceOrientation o) {
    return (mask & (1u << static_cast<unsigned>(o))) != 0;
}

} // namespace ui
