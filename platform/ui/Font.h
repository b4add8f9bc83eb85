#pragma once

#include <string>
#include <vector>

#include "platform/ui/Rect.h"

namespace ui {

enum class FontWeight { Light, Regular, Bold };

// A font by family name and size. Text is measured with fixed per-character advances so that the
// headless tests and the page agree on line breaks well enough for layout. Plain value, any thread.
class Font {
public:
    Font() = default;
    Font(std::string name, double size);
    static Font system(double size) { return Font("HelveticaNeue", size); }
    static Font boldSystem(double size) { return Font("HelveticaNeue-Bold", size); }

    const std::string& name() const { return name_; }
    double size() const { return size_; }
    // From the name: "...-Light"/"...-Thin" are light, "...-Bold"/"...-Medium" bold.
    FontWeight weight() const;
    Font withSize(double size) const { return Font(name_, size); }

    double lineHeight() const;
    double widthOfText(const std::string& text) const;
    // Splits text into lines no wider than `width` (words kept whole where they fit; explicit
    // newlines honoured). `maxLines` 0 means any number.
    std::vector<std::string> wrap(const std::string& text, double width, int maxLines = 0) const;
    // The size a text needs when wrapped to `width` (0 or less: one line per paragraph).
    Size sizeOfText(const std::string& text, double width, int maxLines = 0) const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    std::string name_ = "HelveticaNeue";
    double size_ = 17;
};

} // namespace ui
