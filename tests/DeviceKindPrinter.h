#pragma once

#include "platform/ui/Screen.h"

#include <ostream>

namespace ui {

// How gtest writes a device in a failure's "GetParam() =" line and, through
// test_support::namedByPrinting, in a parameterised case's name: "iphone4", not the enum's bytes.
inline void PrintTo(DeviceKind device, std::ostream* out) {
    *out << Screen::deviceName(device);
}

} // namespace ui
