#pragma once

#include "platform/services/CloudDocumentMetadata.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace services {

// What the iCloud document store tells its owner. Every call arrives on the main thread; the
// store holds its delegate weakly. All methods are optional.
class CloudDocumentStoreDelegate {
  public:
    virtual ~CloudDocumentStoreDelegate() = default;

    // The store found its container at set-up. The identity token names the signed-in account.
    virtual void cloudStoreDidInitialize(const std::string& /*identityToken*/,
                                         const std::filesystem::path& /*container*/) {}
    // The complete list of the documents now present, in name order; `names` are the items' names.
    virtual void cloudStoreFilesChanged(const std::vector<CloudDocumentMetadata>& /*items*/,
                                        const std::vector<std::string>& /*names*/) {}
    virtual void cloudStoreUpdateBegan() {}
    virtual void cloudStoreUpdateEnded() {}
    // The container could not be found at set-up (false), or the account signed in or out.
    virtual void cloudStoreAvailabilityChanged(bool /*available*/, const std::string& /*identityToken*/,
                                               const std::optional<std::filesystem::path>& /*container*/) {}
};

} // namespace services
