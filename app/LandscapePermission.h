#pragma once

#include <memory>

namespace ui {
class ViewController;
}
class iPhoneNavControllerViewController;

// Lets a screen pushed on the iPhone's navigation container allow landscape while it is shown: on()
// when it appears, off() when it goes. The container is kept from on(), since a popped screen has
// left its stack by the time it hears that it will disappear. Does nothing elsewhere (iPad, other
// containers). Main thread only.
class LandscapePermission final {
  public:
    void on(const ui::ViewController& screen);
    void off();

  private:
    std::weak_ptr<iPhoneNavControllerViewController> container;
};
