/*
 * Holds the single simulated screen and maps device kinds to portrait sizes in points and to the
 * names "iphone4", "iphone5" and "ipad"; landscape bounds swap the portrait width and height.
 */
#include "platform/ui/Screen.h"

namespace ui {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::configure(DeviceKind device, InterfaceOrientation deviceOrientation) {
    device_ = device;
    orientation_ = deviceOrientation;
    deviceOrientation_ = deviceOrientation;
}

Size Screen::portraitSize(DeviceKind device) {
    switch (device) {
    case DeviceKind::IPhone4:
        return {320, 480};
    case DeviceKind::IPhone5:
        return {320, 568};
    case DeviceKind::IPad:
        return {768, 1024};
    }
    // Reached only for a value outside the enum; it falls back to the iPhone 5 size, as deviceName
    // falls back to its name.
    return {320, 568};
}

Rect Screen::bounds(InterfaceOrientation orientation) const {
    Size size = portraitSize(device_);
    if (isLandscape(orientation))
        return {0, 0, size.height, size.width};
    return {0, 0, size.width, size.height};
}

std::string Screen::deviceName(DeviceKind device) {
    switch (device) {
    case DeviceKind::IPhone4:
        return "iphone4";
    case DeviceKind::IPhone5:
        return "iphone5";
    case DeviceKind::IPad:
        return "ipad";
    }
    return "iphone5";
}

bool Screen::parseDeviceName(const std::string& name, DeviceKind& device) {
    // Matching goes through deviceName, so both directions stay in step; an unknown name leaves
    // device untouched and answers false.
    for (DeviceKind kind : {DeviceKind::IPhone4, DeviceKind::IPhone5, DeviceKind::IPad}) {
        if (deviceName(kind) == name) {
            device = kind;
            return true;
        }
    }
    return false;
}

} // namespace ui
