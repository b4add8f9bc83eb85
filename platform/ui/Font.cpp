#include "platform/ui/Font.h"

#include <cmath>
#include <sstream>

namespace ui {

namespace {

bool endsWithAny(const std::string& name, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes) {
        std::string s(suffix);
        if (name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            return true;
    }
    return false;
}

// Width of one code point in ems: narrow letters, wide letters, everything else average.
double advance(unsigned char lead)
{
    static const std::string narrow = "iljtfrI.,:;'|!() ";
    static const std::string wide = "mwMWOQGD@%";
    if (narrow.find(static_cast<char>(lead)) != std::string::npos)
        return 0.3;
    if (wide.find(static_cast<char>(lead)) != std::string::npos)
        return 0.85;
    return lead >= 'A' && lead <= 'Z' ? 0.65 : 0.52;
}

} // namespace

Font::Font(std::string name, double size) : name_(std::move(name)), size_(size) {}

FontWeight Font::weight() const
{
    if (endsWithAny(name_, {"-Light", "-Thin", "-UltraLight"}))
        return FontWeight::Light;
    if (endsWithAny(name_, {"-Bold", "-Medium", "-CondensedBold"}))
        return FontWeight::Bold;
    return FontWeight::Regular;
}

double Font::lineHeight() const
{
    return std::ceil(size_ * 1.2);
}

double Font::widthOfText(const std::string& text) const
{
    double ems = 0;
    for (unsigned char ch : text) {
        if ((ch & 0xC0) == 0x80)
            continue; // continuation byte of a multi-byte character
        ems += advance(ch);
    }
    return std::ceil(ems * size_);
}

std::vector<std::string> Font::wrap(const std::string& text, double width, int maxLines) const
{
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        if (width <= 0) {
            lines.push_back(paragraph);
            continue;
        }
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            std::string candidate = line.empty() ? word : line + " " + word;
            if (line.empty() || widthOfText(candidate) <= width) {
                line = candidate;
                continue;
            }
            lines.push_back(line);
            line = word;
        }
        lines.push_back(line);
    }
    if (text.empty())
        lines.clear();
    if (maxLines > 0 && static_cast<int>(lines.size()) > maxLines)
        lines.resize(static_cast<std::size_t>(maxLines));
    return lines;
}

Size Font::sizeOfText(const std::string& text, double width, int maxLines) const
{
    auto lines = wrap(text, width, maxLines);
    double widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, widthOfText(line));
    return {widest, lineHeight() * static_cast<double>(lines.size())};
}

} // namespace ui
