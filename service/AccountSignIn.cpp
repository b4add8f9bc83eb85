#include "service/AccountSignIn.h"

#include <atomic>

namespace {

// Only counted while the app runs: no request outlives the process.
std::atomic<unsigned long long>& signIns() {
    static std::atomic<unsigned long long> count = 0;
    return count;
}

} // namespace

AccountSignIn AccountSignIn::current() {
    return AccountSignIn(signIns().load());
}

void AccountSignIn::credentialsChanged() {
    ++signIns();
}
