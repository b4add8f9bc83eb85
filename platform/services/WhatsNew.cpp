/*
 * Offers the features of the running version once per version. checkForNewFeatures compares the
 * version last recorded in preferences with the bundle's short version. When they differ, it reads
 * the bundled JSON list through featuresOfThisVersion and, only if that list is not empty, records
 * the version and hands the list to `show` through the main queue.
 */
#include "platform/services/WhatsNew.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Preferences.h"

#include <utility>

namespace services {

namespace {

using foundation::Json;

constexpr const char* shownVersionKey = "WhatsNew.ShownVersion";

} // namespace

std::vector<WhatsNewFeature> WhatsNew::featuresOfThisVersion() {
    auto file = foundation::Bundle::main().pathForResource(resourceName);
    if (!file) {
        return {};
    }
    auto json = foundation::parseJson(foundation::FileManager::readFile(*file).value_or(""));
    if (!json) {
        foundation::Log::message(std::string("WhatsNew: ") + resourceName + " is not readable JSON");
        return {};
    }
    // A file written for another version yields nothing, so notes left from an earlier release are
    // not offered.
    if (foundation::jsonText(foundation::jsonMember(*json, "version")) !=
        foundation::Bundle::main().shortVersion()) {
        return {};
    }
    std::vector<WhatsNewFeature> features;
    const Json& list = foundation::jsonMember(*json, "features");
    if (!list.is_array()) {
        return features;
    }
    for (const Json& entry : list) {
        WhatsNewFeature feature{foundation::jsonText(foundation::jsonMember(entry, "title")),
                                foundation::jsonText(foundation::jsonMember(entry, "detail")),
                                foundation::jsonText(foundation::jsonMember(entry, "image"))};
        // Entries without a title are dropped; detail and image may be empty.
        if (!feature.title.empty()) {
            features.push_back(std::move(feature));
        }
    }
    return features;
}

void WhatsNew::checkForNewFeatures(std::function<void(std::vector<WhatsNewFeature>)> show) {
    foundation::Preferences& preferences = foundation::Preferences::standard();
    std::string version = foundation::Bundle::main().shortVersion();
    if (preferences.stringForKey(shownVersionKey) == version) {
        return;
    }
    auto features = featuresOfThisVersion();
    if (features.empty()) {
        return;
    }
    // Nothing was recorded when there were no features; once a list is found, the version is
    // recorded before `show` is queued, so a later call returns early.
    preferences.setString(shownVersionKey, version);
    foundation::DispatchQueue::main(
        [show = std::move(show), features = std::move(features)]() mutable { show(std::move(features)); });
}

} // namespace services
