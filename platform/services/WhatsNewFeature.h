#pragma once

#include <string>

namespace services {

// One entry of the what's-new grid: a title, a line about it and the bundle picture that shows it.
struct WhatsNewFeature {
    std::string title;
    std::string detail;
    std::string imageName;

    bool operator==(const WhatsNewFeature&) const = default;
};

} // namespace services
