/*
 * Measures, wraps and truncates UTF-8 text using advance widths from the system font family.
 * glyphsOf decodes text into glyphs, each with its byte offset and its width in points. A
 * character at or above U+0080 that the weight's typeface lacks falls back to the emoji font, then
 * the fallback font. Emoji sequences and Arabic joining then adjust those widths. wrap, sizeOfText
 * and truncated all cut the text at glyph offsets, so no cut splits a multi-byte character; the
 * weight comes from the font name's suffix.
 */
#include "platform/ui/Font.h"

#include "platform/ui/ArabicJoining.h"
#include "platform/ui/FontFamily.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {

namespace {

// Ordered by FontWeight's values, which fontWeightName and fontWeightNamed both rely on.
constexpr std::array<const char*, fontWeightCount> weightNames = {"light", "regular", "medium", "bold"};
constexpr char ellipsisMark[] = "\u2026";
// Sums of advances in floating point are not exact; a line that fits to within this fits.
constexpr double tolerance = 1e-6;

bool endsWithAny(const std::string& name, std::initializer_list<std::string_view> suffixes) {
    return std::any_of(suffixes.begin(), suffixes.end(), [&](std::string_view suffix) {
        return name.size() >= suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}

// One character of a UTF-8 text with its place in the text, its width in points and whether the
// emoji font draws it.
struct Glyph {
    std::size_t offset;
    char32_t codePoint;
    double width;
    bool emoji = false;
};

bool isVariationSelector(char32_t c) {
    return c >= 0xFE00 && c <= 0xFE0F;
}
bool isSkinTone(char32_t c) {
    return c >= 0x1F3FB && c <= 0x1F3FF;
}
bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}
constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t emojiPresentation = 0xFE0F;
constexpr char32_t combiningKeycap = 0x20E3;

// Emoji sequences the emoji font draws as one picture take the room of one: a character asking
// for emoji presentation (U+FE0F), a skin tone or keycap after an emoji, emoji joined by U+200D, a
// pair of regional indicators (a flag). Variation selectors and joiners take no room themselves.
void joinEmojiSequences(std::vector<Glyph>& glyphs, double size) {
    const Typeface& emoji = FontFamily::system().emoji();
    bool joinNext = false;
    bool pairOpen = false;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        Glyph& glyph = glyphs[i];
        Glyph* previous = i > 0 ? &glyphs[i - 1] : nullptr;
        const char32_t c = glyph.codePoint;
        // Selectors and joiners take no width. U+FE0F after a character the emoji font maps gives
        // that character the emoji advance and marks it emoji.
        if (isVariationSelector(c) || c == zeroWidthJoiner) {
            glyph.width = 0;
            const auto picture =
                c == emojiPresentation && previous ? emoji.mappedAdvance(previous->codePoint) : std::nullopt;
            if (picture) {
                previous->width = *picture * size;
                previous->emoji = true;
            }
            // A joiner after an emoji folds the next emoji into the same picture: emoji, ZWJ,
            // emoji keeps only the first emoji's width.
            joinNext = c == zeroWidthJoiner && previous && previous->emoji;
            glyph.emoji = previous && previous->emoji;
            continue;
        }
        const bool merges = previous && previous->emoji && (isSkinTone(c) || c == combiningKeycap);
        // pairOpen alternates over consecutive regional indicators, so in a run of four the second
        // and fourth take no width: two flags.
        const bool flagEnd = isRegionalIndicator(c) && pairOpen;
        pairOpen = isRegionalIndicator(c) && !pairOpen;
        // After a joiner, the next glyph folds only if it is itself an emoji; a plain character
        // keeps its width.
        if ((joinNext && glyph.emoji) || merges || flagEnd)
            glyph.width = 0;
        if (merges)
            glyph.emoji = true;
        joinNext = false;
    }
}

// Arabic letters of the fallback font are as wide as the forms they are drawn in, joined to their
// neighbours.
void joinArabicLetters(std::vector<Glyph>& glyphs, double size) {
    std::vector<char32_t> codePoints;
    codePoints.reserve(glyphs.size());
    for (const Glyph& glyph : glyphs)
        codePoints.push_back(glyph.codePoint);
    // Read one entry per glyph. A 0 means the letter is drawn into a neighbour and takes no width;
    // an unchanged code point keeps its measured width, as does a form the fallback font lacks.
    const std::vector<char32_t> drawn = ArabicJoining::presentationForms(codePoints);
    const Typeface& fallback = FontFamily::system().fallback();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (drawn[i] == codePoints[i])
            continue;
        const auto advance = drawn[i] == 0 ? std::optional(0.0) : fallback.mappedAdvance(drawn[i]);
        if (advance)
            glyphs[i].width = *advance * size;
    }
}

std::vector<Glyph> glyphsOf(std::string_view text, FontWeight weight, double size) {
    const FontFamily& family = FontFamily::system();
    const Typeface& face = family.typeface(weight);
    std::vector<Glyph> glyphs;
    glyphs.reserve(text.size());
    bool beyondFamily = false;
    bool arabic = false;
    // codePointAt sets length, so the loop steps over whole UTF-8 sequences and malformed bytes
    // one at a time.
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        const char32_t codePoint = codePointAt(text, at, length);
        const auto own = face.mappedAdvance(codePoint);
        // Plain text never reads the other fonts; the page falls back in the same order.
        const bool lacking = !own && codePoint >= 0x80;
        const auto picture = lacking ? family.emoji().mappedAdvance(codePoint) : std::nullopt;
        const auto other = lacking && !picture ? family.fallback().mappedAdvance(codePoint) : std::nullopt;
        const double advance = own.value_or(picture.value_or(other.value_or(face.missingAdvance())));
        glyphs.push_back({at, codePoint, advance * size, picture.has_value()});
        beyondFamily = beyondFamily || lacking;
        arabic = arabic || (other && ArabicJoining::isArabic(codePoint));
    }
    // The join passes run only when needed, so plain text keeps a single pass.
    if (beyondFamily)
        joinEmojiSequences(glyphs, size);
    if (arabic)
        joinArabicLetters(glyphs, size);
    return glyphs;
}

// An index past the last glyph maps to the text's end, so ranges ending at glyphs.size() reach the
// end of the text.
std::size_t offsetOf(const std::vector<Glyph>& glyphs, std::size_t index, std::string_view text) {
    return index < glyphs.size() ? glyphs[index].offset : text.size();
}

std::string_view withoutTrailingSpaces(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view withoutLeadingSpaces(std::string_view text) {
    const auto begin = text.find_first_not_of(' ');
    return begin == std::string_view::npos ? std::string_view() : text.substr(begin);
}

// Greedy breaking of one paragraph; spaces may hang past the edge, as the page lets them.
void wrapParagraph(std::string_view text, const std::vector<Glyph>& glyphs, double width, bool atWords,
                   std::vector<std::string>& lines) {
    std::size_t start = 0;
    double lineWidth = 0;
    constexpr std::size_t noSpace = static_cast<std::size_t>(-1);
    std::size_t space = noSpace;
    double widthThroughSpace = 0;
    auto emit = [&](std::size_t end) {
        const std::size_t from = offsetOf(glyphs, start, text);
        lines.emplace_back(withoutTrailingSpaces(text.substr(from, offsetOf(glyphs, end, text) - from)));
    };
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // A space always joins the line, even past the edge, and becomes the latest break point;
        // widthThroughSpace is the line width including it.
        if (glyphs[i].codePoint == U' ') {
            space = i;
            lineWidth += glyphs[i].width;
            widthThroughSpace = lineWidth;
            continue;
        }
        // Repeats until this glyph fits, since the words carried down may still overflow. i >
        // start lets a glyph wider than the whole width stand alone on its line instead of looping
        // forever.
        while (i > start && lineWidth + glyphs[i].width > width + tolerance) {
            if (atWords && space != noSpace) {
                // The words after the space move down and keep their width, lineWidth minus
                // widthThroughSpace. With "ab cd", glyphs 10 wide and width 40, at 'd' the line
                // would reach 50, so "ab" is emitted and 'c' carries 10 down.
                emit(space);
                start = space + 1;
                lineWidth -= widthThroughSpace;
                space = noSpace;
            } else {
                // With no usable space (character wrap, or one long word), the line breaks right
                // before this glyph.
                emit(i);
                start = i;
                lineWidth = 0;
            }
        }
        lineWidth += glyphs[i].width;
    }
    // Always adds a line, so an empty paragraph yields one empty line.
    emit(glyphs.size());
}

// How many glyphs from the start fit in `room`.
std::size_t fittingPrefix(const std::vector<Glyph>& glyphs, double room) {
    double used = 0;
    std::size_t count = 0;
    while (count < glyphs.size() && used + glyphs[count].width <= room + tolerance)
        used += glyphs[count++].width;
    return count;
}

// The first glyph of the longest tail that fits in `room`.
std::size_t fittingSuffix(const std::vector<Glyph>& glyphs, double room) {
    double used = 0;
    std::size_t first = glyphs.size();
    // Walks back from the end and stops at the first glyph that no longer fits, even if earlier
    // ones would.
    while (first > 0 && used + glyphs[first - 1].width <= room + tolerance)
        used += glyphs[--first].width;
    return first;
}

double widthOf(const std::vector<Glyph>& glyphs, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += glyphs[i].width;
    return sum;
}

} // namespace

// Any lead byte that starts no sequence, a sequence cut off by the end of the text or a bad follow
// byte yields U+FFFD with length 1, so the caller moves on one byte.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[at]);
    length = 1;
    if (lead < 0x80)
        return lead;
    const std::size_t extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0 || at + extra >= text.size())
        return U'\uFFFD';
    // The lead keeps 5, 4 or 3 payload bits for 1, 2 or 3 follow bytes (masks 0x1F, 0x0F, 0x07).
    char32_t value = lead & (0x3F >> extra);
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return U'\uFFFD';
        value = (value << 6) | (next & 0x3F);
    }
    length = extra + 1;
    return value;
}

const char* fontWeightName(FontWeight weight) {
    return weightNames[static_cast<std::size_t>(weight)];
}

std::optional<FontWeight> fontWeightNamed(std::string_view name) {
    for (std::size_t i = 0; i < weightNames.size(); ++i)
        if (name == weightNames[i])
            return static_cast<FontWeight>(i);
    return std::nullopt;
}

Font::Font(std::string name, double size) : name_(std::move(name)), size_(size) {}

// Case-sensitive; any name without one of these suffixes is Regular.
FontWeight Font::weight() const {
    if (endsWithAny(name_, {"-Light", "-Thin", "-UltraLight"}))
        return FontWeight::Light;
    if (endsWithAny(name_, {"-Medium"}))
        return FontWeight::Medium;
    if (endsWithAny(name_, {"-Bold", "-CondensedBold"}))
        return FontWeight::Bold;
    return FontWeight::Regular;
}

// Ascent, descent and gap each rounded to whole points, as browsers space a line of this font.
double Font::lineHeight() const {
    const Typeface& face = FontFamily::system().typeface(weight());
    // Each term is rounded on its own, so the sum can differ from rounding the total; the result
    // is never below 1.
    const double height = std::round(face.ascender() * size_) + std::round(face.descender() * size_) +
                          std::round(face.lineGap() * size_);
    return std::max(1.0, height);
}

double Font::widthOfText(std::string_view text) const {
    const auto glyphs = glyphsOf(text, weight(), size_);
    return widthOf(glyphs, 0, glyphs.size());
}

std::vector<std::string> Font::wrap(const std::string& text, double width, LineBreakMode mode) const {
    std::vector<std::string> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        // A line ends at "\n", "\r\n" or a lone "\r", as texts written elsewhere end them.
        const auto end = rest.find_first_of("\r\n");
        std::string_view paragraph = rest.substr(0, end);
        // A zero or negative width means no wrapping: each paragraph becomes one line with
        // trailing spaces dropped.
        if (width <= 0)
            lines.emplace_back(withoutTrailingSpaces(paragraph));
        else
            wrapParagraph(paragraph, glyphsOf(paragraph, weight(), size_), width,
                          mode != LineBreakMode::CharWrap, lines);
        if (end == std::string_view::npos)
            break;
        // "a\n\nb" gives "a", "" and "b", while a final break adds no empty last line, since the
        // loop stops once nothing is left.
        rest = rest.substr(rest.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1);
    }
    return lines;
}

Size Font::sizeOfText(const std::string& text, double width, int maxLines) const {
    auto lines = wrap(text, width);
    if (maxLines > 0 && lines.size() > static_cast<std::size_t>(maxLines))
        lines.resize(static_cast<std::size_t>(maxLines));
    double widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, widthOfText(line));
    // The tolerance is taken off before rounding up, so 40.0000001 counts as 40, not 41.
    return {std::ceil(widest - tolerance), lineHeight() * static_cast<double>(lines.size())};
}

std::string Font::truncated(std::string_view text, double width, LineBreakMode mode,
                            Ellipsis ellipsis) const {
    const auto glyphs = glyphsOf(text, weight(), size_);
    const bool truncating = truncates(mode);
    // Text that fits comes back whole, unless the mode truncates and the ellipsis is wanted even
    // on text that fits.
    if (widthOf(glyphs, 0, glyphs.size()) <= width + tolerance &&
        (ellipsis == Ellipsis::WhenNeeded || !truncating))
        return std::string(text);
    if (!truncating)
        return std::string(text.substr(0, offsetOf(glyphs, fittingPrefix(glyphs, width), text)));
    const double room = width - widthOfText(ellipsisMark);
    // If even the ellipsis does not fit, the result is empty.
    if (room < -tolerance)
        return {};
    auto head = [&](double space) {
        return withoutTrailingSpaces(text.substr(0, offsetOf(glyphs, fittingPrefix(glyphs, space), text)));
    };
    auto tail = [&](double space) {
        return withoutLeadingSpaces(text.substr(offsetOf(glyphs, fittingSuffix(glyphs, space), text)));
    };
    if (mode == LineBreakMode::TruncateTail)
        return std::string(head(room)) + ellipsisMark;
    if (mode == LineBreakMode::TruncateHead)
        return ellipsisMark + std::string(tail(room));
    // The head gets half the room and the tail whatever the head did not use: with width 100 and
    // ellipsis 10 the room is 90, and a head of 42 leaves 48 for the tail.
    const std::string_view front = head(room / 2);
    return std::string(front) + ellipsisMark + std::string(tail(room - widthOfText(front)));
}

} // namespace ui
