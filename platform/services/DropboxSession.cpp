/*
 * Keeps the process-wide Dropbox session in a mutex-guarded shared pointer that the app installs
 * and any thread reads. A session never links: asking it to only logs the reason.
 */
#include "platform/services/DropboxSession.h"

#include "platform/foundation/Log.h"

#include <mutex>
#include <utility>

namespace services {

namespace {

struct SharedSession {
    std::mutex mutex;
    std::shared_ptr<DropboxSession> session;
};

SharedSession& installed() {
    static SharedSession shared;
    return shared;
}

} // namespace

DropboxSession::DropboxSession(std::string appKey, std::string appSecret, std::string root)
    : key(std::move(appKey)), secret(std::move(appSecret)), rootFolder(std::move(root)) {}

void DropboxSession::setShared(std::shared_ptr<DropboxSession> session) {
    std::lock_guard lock(installed().mutex);
    // shared() hands out copies, so a caller still holding the replaced session keeps it alive.
    installed().session = std::move(session);
}

std::shared_ptr<DropboxSession> DropboxSession::shared() {
    std::lock_guard lock(installed().mutex);
    return installed().session;
}

bool DropboxSession::link() const {
    // Only the fixed message is logged, never the key or the secret.
    foundation::Log::message("DropboxSession: " + std::string(cannotLinkMessage));
    return false;
}

bool DropboxSession::handleOpenURL(std::string_view) const {
    return false;
}

} // namespace services
