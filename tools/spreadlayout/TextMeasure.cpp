/*
 * Estimates text width from per-character advances scaled by font size and a safety factor, and
 * counts greedily word-wrapped lines from those widths.
 */
#include "tools/spreadlayout/TextMeasure.h"

#include <cmath>
#include <sstream>

namespace spreadlayout {

namespace {

// Advance widths as fractions of the font size, grouped by letter shape; the groups are generous
// so that any sans-serif system font stays inside the estimate.
double advance(unsigned char c) {
    static const std::string narrow = "iljI.,:;'!|";
    static const std::string slim = "frt()-";
    static const std::string wide = "mwMW";
    // Groups are tested in order, so 'I' counts as narrow rather than as a capital, and each byte
    // of a multibyte character gets 0.56.
    if (c == ' ')
        return 0.28;
    if (narrow.find(static_cast<char>(c)) != std::string::npos)
        return 0.26;
    if (slim.find(static_cast<char>(c)) != std::string::npos)
        return 0.36;
    if (wide.find(static_cast<char>(c)) != std::string::npos)
        return 0.9;
    if (c >= 'A' && c <= 'Z')
        return 0.7;
    if (c >= '0' && c <= '9')
        return 0.58;
    return 0.56;
}

constexpr double kSafety = 1.08;

} // namespace

double TextMeasure::width(const std::string& text, int fontSize) {
    double ems = 0;
    for (unsigned char c : text)
        ems += advance(c);
    // Example at size 10: "Mi" is 0.9 + 0.26 = 1.16 ems, giving 1.16 × 10 × 1.08 ≈ 12.5 points.
    return ems * fontSize * kSafety;
}

int TextMeasure::lines(const std::string& text, int fontSize, double maxWidth) {
    std::istringstream words(text);
    std::string word;
    std::string line;
    int count = 0;
    while (words >> word) {
        if (width(word, fontSize) > maxWidth)
            return 0;
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A line closes only when the next word, with its space, would overflow it; that word then
        // starts the next line.
        if (!line.empty() && width(candidate, fontSize) > maxWidth) {
            ++count;
            line = word;
        } else {
            line = candidate;
        }
    }
    // Text with no words also answers 0.
    return line.empty() ? count : count + 1;
}

int TextMeasure::lineHeight(int fontSize) {
    return static_cast<int>(std::ceil(fontSize * 1.25));
}

} // namespace spreadlayout
