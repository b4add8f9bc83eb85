#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Percent-encoding of text in addresses (RFC 3986): letters, digits and "-._~" stay, and so do
// the characters of `keep` (such as "/" in a path); every other byte becomes "%XX". Stateless;
// any thread.
class PercentEncoding {
  public:
    static std::string encode(std::string_view text, std::string_view keep = {});
    // nullopt for a "%" not followed by two hex digits.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace foundation
