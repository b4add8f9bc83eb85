#pragma once

#include <string>
#include <vector>

// Text helpers of the deck format. Stateless.
class DeckText final {
  public:
    // The parts between every `separator`, untrimmed; an empty text gives one empty part.
    static std::vector<std::string> components(const std::string& text, char separator);
};
