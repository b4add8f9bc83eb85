#pragma once

#include <string>

#include "platform/ui/Orientation.h"
#include "platform/ui/Rect.h"

namespace ui {

enum class DeviceKind { IPhone4, IPhone5, IPad };
enum class UserInterfaceIdiom { Phone, Pad };

// The simulated device's screen: which device, how it is turned, its bounds in points and scale.
// One per process, configured by the application or the test driver. Main thread only.
class Screen {
public:
    static Screen& main();

    void configure(DeviceKind device, InterfaceOrientation orientation);
    DeviceKind device() const { return device_; }
    UserInterfaceIdiom idiom() const { return device_ == DeviceKind::IPad ? UserInterfaceIdiom::Pad : UserInterfaceIdiom::Phone; }
    InterfaceOrientation orientation() const { return orientation_; }
    void setOrientation(InterfaceOrientation orientation) { orientation_ = orientation; }
    // Bounds for the current orientation (width and height swap in landscape).
    Rect bounds() const;
    // Portrait size of the device in points.
    static Size portraitSize(DeviceKind device);
    double scale() const { return 2.0; }

    // "iphone4", "iphone5", "ipad" and back.
    static std::string deviceName(DeviceKind device);
    static bool parseDeviceName(const std::string& name, DeviceKind& device);

private:
    Screen() = default;

    DeviceKind device_ = DeviceKind::IPhone5;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
};

} // namespace ui
