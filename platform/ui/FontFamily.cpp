#include "platform/ui/FontFamily.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"

namespace ui {

FontFamily::FontFamily(std::filesystem::path folder, std::filesystem::path emojiFile,
                       std::filesystem::path fallbackFile)
    : folder_(std::move(folder)), emojiFile_(std::move(emojiFile)), fallbackFile_(std::move(fallbackFile)) {}

const Typeface& FontFamily::typeface(FontWeight weight) const {
    static const char* files[] = {"Inter-Light.otf", "Inter-Regular.otf", "Inter-Medium.otf",
                                  "Inter-Bold.otf"};
    const auto index = static_cast<std::size_t>(weight);
    std::call_once(loads_[index], [&] { faces_[index].emplace(Typeface::load(folder_ / files[index])); });
    return *faces_[index];
}

void FontFamily::readAhead() const {
    // A read cut short at the end of the app is made again at the next launch.
    static foundation::DispatchQueue queue(foundation::Bundle::main().identifier() + ".fonts",
                                           foundation::WorkAtExit::Drop);
    queue.async([this] {
        for (std::size_t index = 0; index < fontWeightCount; ++index) {
            typeface(static_cast<FontWeight>(index));
        }
        // The bars' pictograms (the phones' bin beside a spread's share) are measured in the emoji
        // font, whose eleven megabytes are a long read on a busy machine. The fallback font stays
        // unread until a script only it has comes along.
        emoji();
    });
}

const Typeface& FontFamily::emoji() const {
    std::call_once(emojiLoad_, [&] { emoji_.emplace(Typeface::load(emojiFile_)); });
    return *emoji_;
}

const Typeface& FontFamily::fallback() const {
    std::call_once(fallbackLoad_, [&] { fallback_.emplace(Typeface::load(fallbackFile_)); });
    return *fallback_;
}

const FontFamily& FontFamily::system() {
    // The build finds the installed font packages and names their files.
    static const FontFamily family(MORVANE_FONT_DIR, MORVANE_EMOJI_FONT, MORVANE_FALLBACK_FONT);
    return family;
}

} // namespace ui
