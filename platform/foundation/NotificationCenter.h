#pragma once

#include "platform/foundation/Notification.h"
#include "platform/foundation/ObserverToken.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace foundation {

// Delivers named notifications to the blocks observing that name (an empty name observes every
// notification), optionally only those from one sender. Delivery is synchronous on the main
// thread; a post from another thread is queued on the main queue. Any thread may add or post.
class NotificationCenter {
  public:
    static NotificationCenter& defaultCenter();

    NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // With a sender, only notifications posted by that sender reach the block.
    [[nodiscard]] ObserverToken addObserver(std::string name, std::function<void(const Notification&)> block,
                                            const void* sender = nullptr);
    void post(std::string name, std::any object = {}, const void* sender = nullptr);

  private:
    struct Registry;
    static void deliver(const std::shared_ptr<Registry>& registry, const Notification& notification);

    std::shared_ptr<Registry> registry;
};

} // namespace foundation
