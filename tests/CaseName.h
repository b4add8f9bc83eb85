#pragma once

#include <cctype>
#include <cstddef>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>

namespace test_support {

// The name of a parameterised case: its place in the list, then what tells it apart in letters,
// digits and underscores (all that a case's name may hold), so that a failure says which case it was.
inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (const unsigned char c : text) {
        if (!std::isalnum(c)) {
            gap = true;
            continue;
        }
        if (gap) {
            name += '_';
        }
        name += static_cast<char>(c);
        gap = false;
    }
    return name;
}

// Numbers and texts in one line, to describe a case by.
template <typename... Parts> std::string words(const Parts&... parts) {
    std::ostringstream line;
    ((line << parts << ' '), ...);
    return line.str();
}

// A name generator for a parameterised suite whose parameter has a PrintTo: a case is named by what
// a failure prints of it, so that the name and the failure's "GetParam() =" line say the same.
inline auto namedByPrinting() {
    return [](const auto& info) { return caseName(info.index, testing::PrintToString(info.param)); };
}

} // namespace test_support
