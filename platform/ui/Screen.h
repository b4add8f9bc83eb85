#pragma once

#include "platform/ui/Orientation.h"
#include "platform/ui/Rect.h"

#include <string>

namespace ui {

enum class DeviceKind { IPhone4, IPhone5, IPad };
enum class UserInterfaceIdiom { Phone, Pad };

// The simulated device's screen: which device, how the device is held, how the interface is turned
// on it, its bounds in points and scale. The two orientations differ while the screens on show
// do not allow the way the device is held; the window turns the interface. One per process,
// configured by the application or the test driver. Main thread only.
class Screen {
  public:
    static Screen& main();

    // The interface starts the way the device is held, until the first screen decides.
    void configure(DeviceKind device, InterfaceOrientation deviceOrientation);
    DeviceKind device() const { return device_; }
    UserInterfaceIdiom idiom() const {
        return device_ == DeviceKind::IPad ? UserInterfaceIdiom::Pad : UserInterfaceIdiom::Phone;
    }
    // The interface's orientation, which the bounds, the window and every layout follow.
    InterfaceOrientation orientation() const { return orientation_; }
    void setOrientation(InterfaceOrientation orientation) { orientation_ = orientation; }
    // The way the device is held (upright, or on its side).
    InterfaceOrientation deviceOrientation() const { return deviceOrientation_; }
    void setDeviceOrientation(InterfaceOrientation orientation) { deviceOrientation_ = orientation; }
    // Bounds for the interface orientation (width and height swap in landscape).
    Rect bounds() const { return bounds(orientation_); }
    Rect bounds(InterfaceOrientation orientation) const;
    // Portrait size of the device in points.
    static Size portraitSize(DeviceKind device);
    double scale() const { return 2.0; }
    // The pixels a point that screens come in (1, 2 or 3); anything else read from outside, a
    // picture would be drawn at a size no screen has.
    static bool isScreenScale(double scale) { return scale == 1.0 || scale == 2.0 || scale == 3.0; }

    // "iphone4", "iphone5", "ipad" and back.
    static std::string deviceName(DeviceKind device);
    static bool parseDeviceName(const std::string& name, DeviceKind& device);

  private:
    Screen() = default;

    DeviceKind device_ = DeviceKind::IPhone5;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    InterfaceOrientation deviceOrientation_ = InterfaceOrientation::Portrait;
};

// Whether the device is an iPad, by which many screens lay out and present.
inline bool isPad() {
    return Screen::main().idiom() == UserInterfaceIdiom::Pad;
}

} // namespace ui
