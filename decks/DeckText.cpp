/*
 * Splits deck-format text on a single separator character.
 */
#include "decks/DeckText.h"

std::vector<std::string> DeckText::components(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Example: "a,,b" on ',' gives "a", "", "b"; a trailing separator adds a final empty part.
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}
