/*
 * Encodes every byte outside the unreserved set and the keep list as %XX in uppercase hex;
 * decoding reverses it and rejects malformed escapes.
 */
#include "platform/foundation/PercentEncoding.h"

#include <cctype>

namespace foundation {

namespace {

// Value of one hex digit in either case, or -1.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

} // namespace

std::string PercentEncoding::encode(std::string_view text, std::string_view keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // Bytes are taken unsigned: 0xE9 splits into nibbles 14 and 9, giving %E9.
    for (const unsigned char c : text) {
        if (std::isalnum(c) ||
            std::string_view("-_.~").find(static_cast<char>(c)) != std::string_view::npos ||
            keep.find(static_cast<char>(c)) != std::string_view::npos) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

std::optional<std::string> PercentEncoding::decode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        // For "a%4" at i=1, i+2 equals the size, so the escape is refused, never read past the
        // end.
        const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

} // namespace foundation
