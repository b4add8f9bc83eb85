/*
 * Keeps one process-wide copy of the links behind a mutex: install replaces it and current returns
 * a copy, so a caller runs a link without holding the lock. The helpers fall back when a link is
 * empty: showPopUp uses PopUps, and spreadHasActiveReading answers false, as it does for a spread
 * without readings.
 */
#include "spreads/SpreadStoreLinks.h"

#include "app/PopUps.h"
#include "platform/foundation/DispatchQueue.h"
#include "spreads/UserSpread.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& linksMutex() {
    static std::mutex mutex;
    return mutex;
}

SpreadStoreLinks& installedLinks() {
    static SpreadStoreLinks links;
    return links;
}

} // namespace

void SpreadStoreLinks::install(SpreadStoreLinks links) {
    std::lock_guard lock(linksMutex());
    installedLinks() = std::move(links);
}

SpreadStoreLinks SpreadStoreLinks::current() {
    std::lock_guard lock(linksMutex());
    return installedLinks();
}

void SpreadStoreLinks::showPopUp(const std::string& title, const std::string& message) {
    if (auto popUp = current().popUp) {
        popUp(title, message);
        return;
    }
    PopUps::popUpWithTitle(title, message);
}

void SpreadStoreLinks::callOnMain(std::function<void(const SpreadStoreLinks& links)> call) {
    // The links are read when the call runs on the main queue, not when it is queued, so an
    // install made in between is seen.
    foundation::DispatchQueue::main([call = std::move(call)] { call(current()); });
}

bool SpreadStoreLinks::spreadHasActiveReading(const UserSpread& spread) {
    if (!spread.readings || spread.readings->empty()) {
        return false;
    }
    const auto check = current().anyIncompleteReadingsInList;
    return check && check(*spread.readings);
}
