#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Standard base64 (RFC 4648, with padding) for bytes kept in JSON files. Stateless; any thread.
class Base64 {
  public:
    static std::string encode(std::string_view bytes);
    // nullopt for characters outside the alphabet or a length that is not a multiple of four.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace foundation
