#pragma once

#include "platform/services/WhatsNewFeature.h"

#include <functional>
#include <vector>

namespace services {

// Tells the app, once per version, what this version brings. The features come from the optional
// bundle resource "WhatsNew.json": {"version": "1.0", "features": [{"title", "detail", "image"}]};
// they count only when its version is the bundle's short version. Once called back for a version,
// it stays silent for that version (the standard preferences remember it). Static; any thread,
// callbacks on the main queue.
class WhatsNew {
  public:
    static constexpr const char* resourceName = "WhatsNew.json";

    // The features of this version, whether shown already or not; empty without any.
    static std::vector<WhatsNewFeature> featuresOfThisVersion();
    // Calls `show` with the features when this version has some not yet shown, and counts them as
    // shown; does nothing otherwise.
    static void checkForNewFeatures(std::function<void(std::vector<WhatsNewFeature>)> show);
};

} // namespace services
