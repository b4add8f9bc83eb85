#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ShareContent.h"

#include <string>
#include <string_view>
#include <vector>

namespace services {

// What the app tells the sharing kit about itself: its name and link, the sharers to offer first,
// and any other setting a sharer reads by name (application ids, consumer keys and secrets, which
// are settings of the installation and stay empty here). The app subclasses it; the kit holds it
// shared and reads it from any thread, so answers must not change.
class SharingConfiguration {
  public:
    virtual ~SharingConfiguration() = default;

    virtual std::string appName() const = 0;
    virtual std::string appURL() const = 0;
    // Names of the sharers offered first for that content; the MIME type matters for files.
    virtual std::vector<std::string> favouriteSharers(ShareContent /*content*/,
                                                      std::string_view /*mimeType*/) const {
        return {};
    }
    // A named setting; null when the app does not set it.
    virtual foundation::Json setting(std::string_view /*name*/) const { return nullptr; }
};

} // namespace services
