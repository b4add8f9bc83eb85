#pragma once

#include <string_view>

namespace foundation {

// The blanks around a text typed by a person or read from a peer, taken off in one place so that
// every reader agrees on what counts as one. Stateless; any thread.
class Blanks {
  public:
    // White space in the C locale: space, tab, line feed, vertical tab, form feed, carriage return.
    static constexpr std::string_view whiteSpace = " \t\n\v\f\r";

    // `text` without the characters of `blanks` at either end; empty when it holds nothing else.
    static std::string_view trimmed(std::string_view text, std::string_view blanks = whiteSpace);
};

} // namespace foundation
