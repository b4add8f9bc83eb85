/*
 * Converts bytes to padded base64 text and back, three bytes to four characters at a time.
 * Encoding packs each group into a 24-bit number and reads it out six bits at a time. Decoding
 * looks each character up in a 256-entry table built at compile time, where -1 marks characters
 * outside the alphabet.
 */
#include "platform/foundation/Base64.h"

#include <algorithm>
#include <array>

namespace foundation {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> decodingTable() {
    std::array<int, 256> table{};
    table.fill(-1);
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    }
    return table;
}

} // namespace

std::string Base64::encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The last group may hold one or two bytes. Missing bytes count as zero, and the
        // characters past count + 1 become '='. So one byte "M" gives two letters and then "==".
        std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0U);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            text += k <= count ? alphabet[group >> (18 - 6 * k) & 0x3F] : '=';
        }
    }
    return text;
}

std::optional<std::string> Base64::decode(std::string_view text) {
    static constexpr std::array<int, 256> table = decodingTable();
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Only the final group may carry '='; a '=' anywhere else maps to -1 and fails. In the
        // last group, a '=' at position 2 counts only when position 3 is also '=', so "ab=c" is
        // refused.
        std::size_t padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        unsigned group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = k >= 4 - padding ? 0 : table[static_cast<unsigned char>(text[i + k])];
            if (value < 0) {
                return std::nullopt;
            }
            group = group << 6 | static_cast<unsigned>(value);
        }
        // One '=' leaves two bytes from the group, and two leave one.
        for (std::size_t k = 0; k < 3 - padding; ++k) {
            bytes += static_cast<char>(group >> (16 - 8 * k) & 0xFF);
        }
    }
    return bytes;
}

} // namespace foundation
