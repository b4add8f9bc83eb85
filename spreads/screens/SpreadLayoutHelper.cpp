#include "spreads/screens/SpreadLayoutHelper.h"

#include "platform/ui/Screen.h"

#include <algorithm>

std::string SpreadLayoutHelper::getDeviceTypeKey() {
    const ui::Screen& screen = ui::Screen::main();
    if (screen.idiom() == ui::UserInterfaceIdiom::Pad) {
        return "Pad";
    }
    // The screen's bounds follow the interface's turn; the longer side is the phone's height
    // either way, so a 3.5-inch phone held sideways still reads its own entries.
    const ui::Rect bounds = screen.bounds();
    const auto height = static_cast<long long>(std::max(bounds.width(), bounds.height()));
    return height == 480 ? "Phone4" : "Phone5";
}
