/*
 * Lays the window out, then gathers the screen's device and orientations, the application's state
 * and the encoded view tree of the window into one JSON object, adding a keyboard entry only while
 * some view is first responder.
 */
#include "platform/ui/ScreenEncoder.h"

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewEncoder.h"

namespace ui {

using foundation::Json;

Json ScreenEncoder::encode(Application& app, ImageRegistry* images) {
    UI_ASSERT_MAIN_THREAD();
    auto& window = *app.window();
    // Without this pass, frames changed since the last layout would be written out before layout
    // applies them.
    window.layoutIfNeeded();
    Screen& screen = Screen::main();
    // Any orientation that isLandscape accepts is written as "landscape", every other as
    // "portrait".
    auto name = [](InterfaceOrientation o) { return isLandscape(o) ? "landscape" : "portrait"; };
    Json out{{"device", Screen::deviceName(screen.device())},
             {"orientation", name(screen.orientation())},
             {"deviceOrientation", name(screen.deviceOrientation())},
             {"appState", Application::stateName(app.state())},
             {"badge", app.applicationIconBadgeNumber()},
             {"statusBarHidden", !app.isStatusBarVisible()}};
    ViewEncoder encoder(images);
    out["root"] = encoder.encodeTree(window);
    if (auto responder = window.firstResponder()) {
        Json keyboard{{"id", responder->viewID()}};
        // "secure" appears only when the responder is a TextField; any other responder gives just
        // its id.
        if (auto field = std::dynamic_pointer_cast<TextField>(responder))
            keyboard["secure"] = field->isSecureTextEntry();
        out["keyboard"] = keyboard;
    }
    out["notifications"] = Json(app.deliveredNotifications());
    out["receivedNotifications"] = Json(app.receivedNotifications());
    out["openedURLs"] = app.openedURLs();
    return out;
}

} // namespace ui
