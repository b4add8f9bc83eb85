#pragma once

#include <memory>
#include <string>

namespace ui {

class Image;

// A colour: RGBA components in 0...1, or a picture repeated as a pattern. Plain value, any thread.
class Color {
  public:
    Color() = default; // clear
    static Color rgb(double red, double green, double blue, double alpha = 1.0);
    static Color white(double white, double alpha = 1.0) { return rgb(white, white, white, alpha); }
    // hue, saturation and brightness in 0...1.
    static Color hsb(double hue, double saturation, double brightness, double alpha = 1.0);
    static Color pattern(std::shared_ptr<const Image> image);

    static Color clearColor() { return {}; }
    static Color blackColor() { return white(0); }
    static Color whiteColor() { return white(1); }
    static Color lightGrayColor() { return white(2.0 / 3); }
    static Color grayColor() { return white(0.5); }
    static Color darkGrayColor() { return white(1.0 / 3); }
    static Color redColor() { return rgb(1, 0, 0); }
    // The tint of system buttons and bar items.
    static Color systemTint() { return rgb(0, 122 / 255.0, 1); }
    static Color systemRed() { return rgb(1, 59 / 255.0, 48 / 255.0); }

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }
    bool isClear() const { return !pattern_ && a_ <= 0; }
    Color withAlpha(double alpha) const;

    // "rgba(r,g,b,a)" as a page draws it; a pattern answers "".
    std::string css() const;

    friend bool operator==(const Color&, const Color&) = default;

  private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::shared_ptr<const Image> pattern_;
};

} // namespace ui
