#pragma once

#include "platform/services/SharingConfiguration.h"

#include <memory>
#include <mutex>

namespace services {

// The sharing kit's shared state: the configuration the app installs at launch. The sharers that
// use it (mail, social networks) come with the screens that share. Any thread.
class SharingKit {
  public:
    static SharingKit& shared();

    void setConfiguration(std::shared_ptr<const SharingConfiguration> configuration);
    // Nothing until the app installs one.
    std::shared_ptr<const SharingConfiguration> configuration() const;

  private:
    mutable std::mutex mutex;
    std::shared_ptr<const SharingConfiguration> installed;
};

} // namespace services
