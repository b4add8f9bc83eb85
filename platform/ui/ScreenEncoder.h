#pragma once

#include "platform/foundation/Json.h"

namespace ui {

class Application;
class ImageRegistry;

// The whole screen as the device page and the headless tests read it: device, the interface's and
// the device's orientation, application state, badge, status bar, the window's view tree, the
// keyboard when a text input has focus, delivered notifications and addresses the app opened.
// Main thread only.
class ScreenEncoder {
  public:
    static foundation::Json encode(Application& application, ImageRegistry* images = nullptr);
};

} // namespace ui
