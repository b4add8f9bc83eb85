#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace ui {

namespace {

// A phone's and a tablet's keyboard with its row of suggestions, as tall in points as on the
// devices the page shows.
double keyboardHeight(const Screen& screen) {
    bool landscape = isLandscape(screen.orientation());
    if (screen.idiom() == UserInterfaceIdiom::Pad)
        return landscape ? 352 : 264;
    return landscape ? 162 : 216;
}

} // namespace

Rect Keyboard::frameOnScreen(const Screen& screen) {
    Rect bounds = screen.bounds();
    double height = keyboardHeight(screen);
    return {0, bounds.height() - height, bounds.width(), height};
}

Keyboard::Frames Keyboard::showing(const Screen& screen) {
    Rect up = frameOnScreen(screen);
    return {up.offsetBy(0, up.height()), up};
}

Keyboard::Frames Keyboard::hiding(const Screen& screen) {
    Rect up = frameOnScreen(screen);
    return {up, up.offsetBy(0, up.height())};
}

foundation::ObserverToken Keyboard::addObserver(const char* name, std::function<void(const Frames&)> block) {
    return foundation::NotificationCenter::defaultCenter().addObserver(
        name, [block = std::move(block)](const foundation::Notification& note) {
            if (const auto* frames = std::any_cast<Frames>(&note.object))
                block(*frames);
        });
}

} // namespace ui
