#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {

class AlertView;
class Application;
class View;

// Applies one user event, as the device page or the headless driver sends it, to the
// application: taps are hit-tested like touches (a covered view is not reached), then go to the
// gesture recognisers and controls from the touched view outwards; typing, table rows, pickers,
// swipes, pans, pinches, rotations, scrolling, alerts, shaking, turning the device, Home and
// back, app URLs, pushes and delivered notifications. Main thread only.
class EventDispatcher {
  public:
    explicit EventDispatcher(Application& application) : app_(application) {}

    // "" when the event was applied, else why not.
    std::string dispatch(const foundation::Json& event);

    // The shown view with that id in the window's tree.
    std::shared_ptr<View> findView(std::uint64_t id) const;
    // The front-most alert or action sheet on screen.
    std::shared_ptr<AlertView> frontAlert() const;

    // A touch at a window point, held down for `heldFor` seconds; "" when something took it.
    std::string tapAt(Point windowPoint, double heldFor = 0);
    std::string tap(View& view, double heldFor = 0);
    // A file chosen in the dialog of the file chooser button with that id.
    std::string upload(std::uint64_t id, std::string bytes);

  private:
    std::string tapEvent(const foundation::Json& event);
    std::string gestureEvent(GestureKind kind, const foundation::Json& event);
    std::string swipeEvent(const foundation::Json& event);
    std::string rowEvent(const std::string& type, const foundation::Json& event);
    std::string valueEvent(const foundation::Json& event);
    std::string textEvent(const std::string& type, const foundation::Json& event);
    std::string editsEvent(View& view, const foundation::Json& edits);
    std::string appEvent(const std::string& type, const foundation::Json& event);
    std::shared_ptr<View> target(const foundation::Json& event, std::string& error) const;

    Application& app_;
};

} // namespace ui
