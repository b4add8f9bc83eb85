#include "standin/PasswordCheck.h"

#include <algorithm>
#include <cctype>
#include <sodium.h>
#include <utility>

namespace {

// Bounds on what is remembered of failures and verified passwords before old entries are dropped.
constexpr std::size_t rememberedKeys = 4096;

std::string accountKey(const std::string& login, long long accountID) {
    if (accountID != 0) {
        return "account " + std::to_string(accountID);
    }
    std::string lower = login;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return "login " + lower;
}

} // namespace

PasswordCheck::PasswordCheck(int registrationsPerAddress, Hashing hashing, Verifying verifying)
    : registrationsPerAddress(registrationsPerAddress), hashing(std::move(hashing)),
      verifying(std::move(verifying)) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not start");
    }
    randombytes_buf(key.data(), key.size());
}

PasswordCheck::Outcome PasswordCheck::check(const std::string& login, const std::string& address,
                                            long long accountID, const std::string& hash,
                                            const std::string& password) {
    const Digest given = digest(accountID, hash, password);
    const std::string account = accountKey(login, accountID);
    const std::string from = "address " + address;
    // A check refused for want of a slot ranks the address's next as a failure would: a flood keeps
    // trying, and would otherwise keep the clean record its refused attempts never lose.
    const std::string refused = "refused " + address;
    long rank = 0;
    {
        std::lock_guard guard(lock);
        if (!hash.empty() && recentlyVerified(accountID, given)) {
            return Outcome::Verified;
        }
        if (throttled(account, failuresPerAccount) || throttled(from, failuresPerAddress)) {
            return Outcome::Throttled;
        }
        rank = recentCount(from, failureWindow) + recentCount(refused, failureWindow);
    }
    bool right = false;
    if (!hash.empty()) {
        const auto slot = slots.acquire(rank);
        if (!slot) {
            std::lock_guard guard(lock);
            forget();
            recordFailure(refused);
            return Outcome::Busy;
        }
        right = verifying(hash, password);
    }
    std::lock_guard guard(lock);
    forget();
    if (!right) {
        recordFailure(account);
        recordFailure(from);
        return Outcome::Wrong;
    }
    verified[accountID] = {given, Clock::now() + verifiedFor};
    failures.erase(account);
    return Outcome::Verified;
}

PasswordCheck::NewHash PasswordCheck::hashNew(const std::string& address, const std::string& password,
                                              PasswordHash::Cost cost) {
    const std::string from = "registered " + address;
    // Every attempt, refused ones too, ranks the address's next: a flood keeps trying.
    const std::string tried = "tried " + address;
    long rank = 0;
    {
        std::lock_guard guard(lock);
        if (throttled(from, registrationsPerAddress, registrationWindow)) {
            return {.throttled = true, .busy = false, .hash = {}};
        }
        rank = recentCount(tried, failureWindow);
        forget();
        recordFailure(tried);
        // Counted before the hash is made, so parallel registrations cannot pass the limit together.
        recordFailure(from);
    }
    const auto slot = registrationSlots.acquire(rank);
    if (!slot) {
        // Refused before it was made, it does not count against the address's share.
        std::lock_guard guard(lock);
        if (auto& times = failures[from]; !times.empty()) {
            times.pop_back();
        }
        return {.throttled = false, .busy = true, .hash = {}};
    }
    return {.hash = hashing(password, cost)};
}

// Tied to the account and its stored hash, so a record never vouches for another account or for a
// password that has since changed.
PasswordCheck::Digest PasswordCheck::digest(long long accountID, const std::string& hash,
                                            const std::string& password) const {
    const std::string account = std::to_string(accountID);
    Digest out{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, key.data(), key.size(), out.size());
    for (const std::string* part : {&account, &hash, &password}) {
        const unsigned long long size = part->size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&size), sizeof size);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part->data()), part->size());
    }
    crypto_generichash_final(&state, out.data(), out.size());
    sodium_memzero(&state, sizeof state);
    return out;
}

bool PasswordCheck::recentlyVerified(long long accountID, const Digest& given) const {
    const auto found = verified.find(accountID);
    return found != verified.end() && found->second.second > Clock::now() &&
           sodium_memcmp(found->second.first.data(), given.data(), given.size()) == 0;
}

bool PasswordCheck::throttled(const std::string& key, int allowed, std::chrono::seconds window) {
    return recentCount(key, window) >= allowed;
}

// The key's failures (or registrations, or attempts) within the window; older ones are forgotten.
long PasswordCheck::recentCount(const std::string& key, std::chrono::seconds window) {
    const auto found = failures.find(key);
    if (found == failures.end()) {
        return 0;
    }
    auto& times = found->second;
    while (!times.empty() && times.front() + window < Clock::now()) {
        times.pop_front();
    }
    return static_cast<long>(times.size());
}

void PasswordCheck::recordFailure(const std::string& key) {
    failures[key].push_back(Clock::now());
}

void PasswordCheck::forget() {
    const auto now = Clock::now();
    if (failures.size() > rememberedKeys) {
        std::erase_if(failures, [&](const auto& entry) {
            return entry.second.empty() || entry.second.back() + registrationWindow < now;
        });
    }
    if (verified.size() > rememberedKeys) {
        std::erase_if(verified, [&](const auto& entry) { return entry.second.second <= now; });
    }
}
