/*
 * Holds one process-wide configuration behind a mutex; each reader gets its own shared reference,
 * which stays valid even if another thread installs a new one.
 */
#include "platform/services/SharingKit.h"

#include <utility>

namespace services {

SharingKit& SharingKit::shared() {
    static SharingKit kit;
    return kit;
}

void SharingKit::setConfiguration(std::shared_ptr<const SharingConfiguration> configuration) {
    std::lock_guard lock(mutex);
    installed = std::move(configuration);
}

std::shared_ptr<const SharingConfiguration> SharingKit::configuration() const {
    std::lock_guard lock(mutex);
    return installed;
}

} // namespace services
