/*
 * Decodes a form body as take() receives it, one character at a time: a character either extends a
 * pending %-escape, ends a field at '&', switches from name to value at the first '=', or is
 * appended through put() with '+' read as a space. endField() stores each finished pair and counts
 * it, so finish() must run after the last piece to store the final field.
 */
#include "standin/FormDecoder.h"

#include <cctype>

namespace {

// Gives -1 for any character that is not a hex digit; either case of a to f gives 10 to 15, so 'B'
// and 'b' both give 11.
int hexValue(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isdigit(u) ? c - '0' : std::isxdigit(u) ? std::tolower(u) - 'a' + 10 : -1;
}

// A value this long is likely the form's one large field.
constexpr std::size_t largeValue = 64 * 1024;

} // namespace

FormDecoder::FormDecoder(std::multimap<std::string, std::string>& fields, std::size_t largestFieldCount,
                         std::size_t declaredBytes)
    : fields(fields), largestFieldCount(largestFieldCount), declaredBytes(declaredBytes) {}

bool FormDecoder::take(std::string_view piece) {
    for (const char c : piece) {
        // Checked before each character, so decoding stops at the first character after the field
        // count passed the limit.
        if (count > largestFieldCount) {
            return false;
        }
        ++taken;
        if (!escape.empty()) {
            // A size of 2 means '%' and one digit are held, so "%4" followed by '1' puts the byte
            // 4 * 16 + 1 = 65.
            if (hexValue(c) >= 0 && escape.size() == 2) {
                put(static_cast<char>(hexValue(escape[1]) * 16 + hexValue(c)));
                escape.clear();
                continue;
            }
            if (hexValue(c) >= 0) {
                escape += c;
                continue;
            }
            // A non-hex character leaves the partial escape as plain text and is then handled
            // itself, so "%4&" keeps "%4" and ends the field.
            endEscape();
        }
        if (c == '&') {
            endField();
        } else if (c == '=' && !inValue) {
            inValue = true;
        } else if (c == '%') {
            escape.assign(1, '%');
        } else {
            put(c == '+' ? ' ' : c);
        }
    }
    return count <= largestFieldCount;
}

bool FormDecoder::finish() {
    endField();
    return count <= largestFieldCount;
}

void FormDecoder::put(char c) {
    const std::size_t rest = declaredBytes > taken ? declaredBytes - taken : 0;
    // Reserves the rest of the declared length plus one, and only for a value already at 64 KiB
    // whose string is full.
    if (inValue && value.size() >= largeValue && value.size() == value.capacity() && rest > 0) {
        value.reserve(value.size() + rest + 1);
    }
    (inValue ? value : name) += c;
}

// An escape cut short keeps its text as it was sent.
void FormDecoder::endEscape() {
    (inValue ? value : name) += escape;
    escape.clear();
}

void FormDecoder::endField() {
    endEscape();
    // "&&" or a trailing '&' adds no field, while a lone "=" adds one with an empty name and an
    // empty value.
    if (!name.empty() || inValue) {
        // The count still grows past the limit so that take() and finish() report it, but the
        // extra fields are not stored.
        if (++count <= largestFieldCount) {
            fields.emplace(std::move(name), std::move(value));
        }
    }
    name.clear();
    value.clear();
    inValue = false;
}
