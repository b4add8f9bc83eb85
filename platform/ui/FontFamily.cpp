#include "platform/ui/FontFamily.h"

namespace ui {

FontFamily::FontFamily(std::filesystem::path folder) : folder_(std::move(folder)) {}

const Typeface& FontFamily::typeface(FontWeight weight) const {
    static const char* files[] = {"Inter-Light.otf", "Inter-Regular.otf", "Inter-Medium.otf",
                                  "Inter-Bold.otf"};
    const auto index = static_cast<std::size_t>(weight);
    std::call_once(loads_[index], [&] { faces_[index].emplace(Typeface::load(folder_ / files[index])); });
    return *faces_[index];
}

const FontFamily& FontFamily::system() {
    // The build finds the installed font package and names its folder.
    static const FontFamily family(MORVANE_FONT_DIR);
    return family;
}

} // namespace ui
