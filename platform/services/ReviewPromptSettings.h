#pragma once

#include <string>

namespace services {

// When the review prompt may ask for a rating: every threshold must be reached.
struct ReviewPromptSettings {
    // The app's identifier in the store, for the rating page; a setting, empty when unknown.
    std::string appIdentifier;
    long long significantEventsUntilPrompt = 20;
    double daysBeforeReminding = 1;
    double daysUntilPrompt = 30;
    long long usesUntilPrompt = 20;
    // Once the user rated the app, ask again only when this is set.
    bool promptAgainAfterRating = false;

    bool operator==(const ReviewPromptSettings&) const = default;
};

} // namespace services
