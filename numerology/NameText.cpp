/*
 * Decodes UTF-8 by hand and builds the NameText helpers on the decoder. upperCased maps each code
 * point to an ASCII capital, an entry of the expansion table, or the unvalued unit. trimmed keeps
 * the span from the first to the last code point that is not white space. splitAtBlanks and
 * isNameEntry work on plain bytes. An invalid byte is consumed alone, so a bad sequence never
 * stalls a scan.
 */
#include "numerology/NameText.h"

#include <algorithm>
#include <array>

namespace {

struct CodePoint {
    char32_t value;
    // Never 0, so every caller's scan advances; an invalid result always has length 1 and value 0.
    std::size_t length; // bytes taken from the text
    bool valid;
};

CodePoint decode(std::string_view text, std::size_t at) {
    // Offsets are relative to `at`; bytes past the lead are read only after the bounds check
    // below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    // Continuation bytes 0x80-0xBF and the leads 0xC0 and 0xC1 get length 0. For example, lead
    // 0xC3 gives length 2.
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || at + length > text.size()) {
        return {0, 1, false};
    }
    // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. For "é" (C3 A9): (0x03 << 6) | 0x29 = 0xE9.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead byte is rejected; the offending byte is rescanned as a new lead.
        if ((byte(i) & 0xC0) != 0x80) {
            return {0, 1, false};
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Two-byte overlong forms are already excluded by the lead range, so only three- and four-byte
    // forms are checked here.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF) {
        return {0, 1, false};
    }
    return {value, length, true};
}

struct Expansion {
    char32_t character;
    // A null-terminated literal that upperCased appends whole, so one character can give several
    // units.
    const char* capitals;
};

// The characters outside a-z whose capital form holds letters A-Z (full case mapping). Everything
// else outside ASCII upper-cases to letters without a numerology value. "\x80" is NameText::unvalued.
constexpr std::array<Expansion, 17> expansions{{
    {0x00DF, "SS"},    // sharp s
    {0x0131, "I"},     // dotless i
    {0x0149, "\x80N"}, // n preceded by apostrophe: modifier apostrophe, N
    {0x017F, "S"},     // long s
    {0x01F0, "J\x80"}, // j with caron: J, combining caron
    {0x1E96, "H\x80"}, // h with line below
    {0x1E97, "T\x80"}, // t with diaeresis
    {0x1E98, "W\x80"}, // w with ring above
    {0x1E99, "Y\x80"}, // y with ring above
    {0x1E9A, "A\x80"}, // a with right half ring
    {0xFB00, "FF"},    // ligatures
    {0xFB01, "FI"},
    {0xFB02, "FL"},
    {0xFB03, "FFI"},
    {0xFB04, "FFL"},
    {0xFB05, "ST"},
    {0xFB06, "ST"},
}};
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

} // namespace

std::string NameText::upperCased(std::string_view utf8) {
    std::string units;
    units.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const CodePoint c = decode(utf8, at);
        at += c.length;
        // Each invalid byte becomes its own unvalued unit.
        if (!c.valid) {
            units += unvalued;
        } else if (c.value < 0x80) {
            const char ascii = static_cast<char>(c.value);
            // ASCII that is not a-z (digits, punctuation, the blank) passes through unchanged; the
            // blank later separates name parts.
            units += ascii >= 'a' && ascii <= 'z' ? static_cast<char>(ascii - 'a' + 'A') : ascii;
        } else {
            // A linear search over the 17 entries; a character not in the table, such as "é",
            // gives one unvalued unit.
            const Expansion* found = nullptr;
            for (const Expansion& expansion : expansions) {
                if (expansion.character == c.value) {
                    found = &expansion;
                }
            }
            units += found ? found->capitals : std::string(1, unvalued);
        }
    }
    return units;
}

std::string NameText::trimmed(std::string_view utf8) {
    // Starting with first past end makes an empty or all-white-space text give first >= end, and
    // so the empty string.
    std::size_t first = utf8.size();
    std::size_t end = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const CodePoint c = decode(utf8, at);
        // Invalid bytes count as content, so they are never trimmed.
        if (!c.valid || !isWhiteSpace(c.value)) {
            first = std::min(first, at);
            end = at + c.length;
        }
        at += c.length;
    }
    return first < end ? std::string(utf8.substr(first, end - first)) : std::string();
}

std::vector<std::string> NameText::splitAtBlanks(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Only the ASCII blank splits. "Ann  Lee" gives "Ann", "", "Lee", and "A " gives "A", "".
    for (std::size_t blank = text.find(' '); blank != std::string_view::npos; blank = text.find(' ', start)) {
        parts.emplace_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

bool NameText::isNameEntry(std::string_view text) {
    // Checks bytes, so any non-ASCII character fails because its bytes are >= 0x80; an empty text
    // passes.
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && c != ' ') {
            return false;
        }
    }
    return true;
}
