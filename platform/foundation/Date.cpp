/*
 * Answers the current moment from the shared Clock, whatever mode it is in.
 */
#include "platform/foundation/Date.h"

#include "platform/foundation/Clock.h"

namespace foundation {

Date Date::now() {
    return Clock::shared().now();
}

} // namespace foundation
