/*
 * Keeps observers in a shared registry guarded by one mutex and keyed by growing ids, and delivers
 * every post on the main thread, either at once or through the main run loop. Delivery first
 * collects the matching ids, then looks each one up again and calls its block with the lock
 * released.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/RunLoop.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace foundation {

struct NotificationCenter::Registry {
    struct Observer {
        std::string name;
        const void* sender;
        std::shared_ptr<const std::function<void(const Notification&)>> block;
    };

    std::mutex mutex;
    std::map<unsigned long long, Observer> observers; // ordered: observers hear in the order added
    unsigned long long lastID = 0;
};

NotificationCenter::NotificationCenter() : registry(std::make_shared<Registry>()) {}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(std::string name,
                                              std::function<void(const Notification&)> block,
                                              const void* sender) {
    std::lock_guard lock(registry->mutex);
    unsigned long long id = ++registry->lastID;
    registry->observers.emplace(
        id, Registry::Observer{
                std::move(name), sender,
                std::make_shared<const std::function<void(const Notification&)>>(std::move(block))});
    // The token holds the registry weakly, so it neither keeps the center alive nor fails once the
    // center is gone.
    return ObserverToken([weak = std::weak_ptr<Registry>(registry), id] {
        if (auto live = weak.lock()) {
            std::lock_guard lock(live->mutex);
            live->observers.erase(id);
        }
    });
}

void NotificationCenter::post(std::string name, std::any object, const void* sender) {
    Notification notification{std::move(name), std::move(object), sender};
    if (RunLoop::main().isMainThread()) {
        deliver(registry, notification);
        return;
    }
    // The queued task holds the registry strongly, so it can still deliver if the center is
    // destroyed before the main loop runs it.
    RunLoop::main().post(
        [live = registry, notification = std::move(notification)] { deliver(live, notification); });
}

void NotificationCenter::deliver(const std::shared_ptr<Registry>& registry,
                                 const Notification& notification) {
    std::vector<unsigned long long> listeners;
    {
        std::lock_guard lock(registry->mutex);
        for (const auto& [id, observer] : registry->observers) {
            // An empty name or a null sender matches anything: an observer with neither hears
            // every post.
            bool nameMatches = observer.name.empty() || observer.name == notification.name;
            bool senderMatches = observer.sender == nullptr || observer.sender == notification.sender;
            if (nameMatches && senderMatches) {
                listeners.push_back(id);
            }
        }
    }
    for (unsigned long long id : listeners) {
        std::shared_ptr<const std::function<void(const Notification&)>> block;
        {
            // An observer removed by an earlier one during this delivery hears nothing more.
            std::lock_guard lock(registry->mutex);
            auto found = registry->observers.find(id);
            if (found == registry->observers.end()) {
                continue;
            }
            // Copying the shared block keeps it alive through the call even if its observer is
            // removed; calling it unlocked lets the block add, remove or post.
            block = found->second.block;
        }
        (*block)(notification);
    }
}

} // namespace foundation
