#include "platform/ui/FontFamily.h"

namespace ui {

namespace {

Typeface loadWeight(const std::filesystem::path& folder, FontWeight weight) {
    static const char* files[] = {"Inter-Light.otf", "Inter-Regular.otf", "Inter-Medium.otf",
                                  "Inter-Bold.otf"};
    return Typeface::load(folder / files[static_cast<std::size_t>(weight)]);
}

} // namespace

FontFamily::FontFamily(const std::filesystem::path& folder)
    : faces_{loadWeight(folder, FontWeight::Light), loadWeight(folder, FontWeight::Regular),
             loadWeight(folder, FontWeight::Medium), loadWeight(folder, FontWeight::Bold)} {}

const FontFamily& FontFamily::system() {
    // The build finds the installed font package and names its folder.
    static const FontFamily family(MORVANE_FONT_DIR);
    return family;
}

} // namespace ui
