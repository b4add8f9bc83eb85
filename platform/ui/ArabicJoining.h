#pragma once

#include <vector>

namespace ui {

// The forms in which the page's shaping draws Arabic letters: each letter joined to its neighbours
// takes its initial, medial or final form, and lam followed by alef becomes one ligature. The text is
// measured with the advances of these forms, as the fallback font maps them to the presentation-form
// code points. Stateless; any thread.
class ArabicJoining {
  public:
    ArabicJoining() = delete;

    static bool isArabic(char32_t codePoint) { return codePoint >= 0x0600 && codePoint <= 0x06FF; }
    // For each code point, the one drawn in its place: the presentation form of a joined letter, 0
    // for the alef merged into a lam's ligature, and any other code point as it is.
    static std::vector<char32_t> presentationForms(const std::vector<char32_t>& codePoints);
};

} // namespace ui
