/*
 * Trims the given characters from both ends by answering a narrower view of the same text, copying
 * nothing.
 */
#include "platform/foundation/Blanks.h"

namespace foundation {

std::string_view Blanks::trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace foundation
