#pragma once

#include "standin/FairSlots.h"
#include "standin/PasswordHash.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

// Checks the passwords of the stand-in's accounts away from the service's lock: a few slow
// Argon2id checks at a time, each slot going first to the address that failed, was refused or
// registered least lately, and one kept for addresses with a clean record, so that floods from
// other addresses keep no one with a clean record waiting; a short-lived record
// of the passwords verified lately, kept only as a keyed hash, so that the credentials the app sends with
// every request do not each cost a full check; and a pause for an account or an address after repeated
// failures. Any thread.
class PasswordCheck final {
  public:
    enum class Outcome { Verified, Wrong, Throttled, Busy };

    // Failures within `failureWindow` after which further attempts wait for the window to pass.
    static constexpr int failuresPerAccount = 5;
    static constexpr int failuresPerAddress = 20;
    static constexpr std::chrono::seconds failureWindow{60};
    // Passwords hashed at once: sign-in checks, and new passwords in slots of their own. Each hash
    // takes 64 MB for its moment, so these bound the service's memory as much as its processors.
    static constexpr int signInSlots = 2;
    static constexpr int newPasswordSlots = 1;
    // Sign-in slots that only addresses with a clean record (no failure nor refusal within
    // `failureWindow`) take: wrong passwords from any number of addresses hash in the others, so
    // that a clean sign-in never waits for one of theirs to end.
    static constexpr int signInSlotsKeptClean = 1;
    // Checks and new passwords that wait for a slot at once; one more is refused at once instead of
    // holding one of the server's threads, unless it comes from an address ranked before the last
    // in line, which is refused instead.
    static constexpr std::size_t signInsWaiting = 8;
    static constexpr std::size_t newPasswordsWaiting = 7;
    // How long a verified password is taken without a full check.
    static constexpr std::chrono::seconds verifiedFor{300};
    // New accounts one address may register within `registrationWindow`, unless the service is told
    // otherwise.
    static constexpr int defaultRegistrationsPerAddress = 10;
    static constexpr std::chrono::seconds registrationWindow{600};

    // How a new password is hashed and a given one verified: PasswordHash's, or in tests ones that
    // wait to be let go.
    using Hashing = std::function<std::string(const std::string& password, PasswordHash::Cost cost)>;
    using Verifying = std::function<bool(const std::string& hash, const std::string& password)>;

    // A new password's hash, made within the same bound as the checks; empty when it failed, when
    // the address registered its share (`throttled`) or when others are before it (`busy`).
    struct NewHash {
        bool throttled = false;
        bool busy = false;
        std::string hash;
    };

    explicit PasswordCheck(int registrationsPerAddress = defaultRegistrationsPerAddress,
                           Hashing hashing = &PasswordHash::hash,
                           Verifying verifying = &PasswordHash::verify);

    // `login` as the request gave it, `accountID` 0 and `hash` empty when no account has it.
    Outcome check(const std::string& login, const std::string& address, long long accountID,
                  const std::string& hash, const std::string& password);
    // Throttled, without hashing, once the address has registered its share of accounts; busy while
    // the waiting room is full of registrations from addresses that registered no more lately.
    NewHash hashNew(const std::string& address, const std::string& password, PasswordHash::Cost cost);

  private:
    using Clock = std::chrono::steady_clock;
    using Digest = std::array<unsigned char, 32>;

    Digest digest(long long accountID, const std::string& hash, const std::string& password) const;
    // Under `lock`.
    bool recentlyVerified(long long accountID, const Digest& digest) const;
    bool throttled(const std::string& key, int allowed, std::chrono::seconds window = failureWindow);
    long recentCount(const std::string& key, std::chrono::seconds window);
    void recordFailure(const std::string& key);
    void forget();

    const int registrationsPerAddress;
    const Hashing hashing;
    const Verifying verifying;
    Digest key{};
    std::mutex lock;
    // Failures by account and address, sign-ins refused for want of a slot by address ("refused
    // <address>"), and registrations and their attempts by address ("registered <address>",
    // "tried <address>").
    std::map<std::string, std::deque<Clock::time_point>> failures;
    std::map<long long, std::pair<Digest, Clock::time_point>> verified;
    // Sign-ins and new passwords hash in slots of their own, so that a flood of registrations from
    // any number of addresses never keeps a sign-in waiting for a slot.
    FairSlots slots{signInSlots, signInsWaiting, signInSlotsKeptClean};
    FairSlots registrationSlots{newPasswordSlots, newPasswordsWaiting};
};
