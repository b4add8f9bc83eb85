#pragma once

#include <any>
#include <string>

namespace foundation {

// What a NotificationCenter delivers: the name, the object posted with it, and the sender the
// observers may filter on.
struct Notification {
    std::string name;
    std::any object;
    const void* sender = nullptr;
};

} // namespace foundation
