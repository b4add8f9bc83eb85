#pragma once

#include "standin/PasswordHash.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <semaphore>
#include <string>

// Checks the passwords of the stand-in's accounts away from the service's lock: a few slow
// Argon2id checks at a time; a short-lived record of the passwords verified lately, kept only as a
// keyed hash, so that the credentials the app sends with every request do not each cost a full
// check; and a pause for an account or an address after repeated failures. Any thread.
class PasswordCheck final {
  public:
    enum class Outcome { Verified, Wrong, Throttled };

    // Failures within `failureWindow` after which further attempts wait for the window to pass.
    static constexpr int failuresPerAccount = 5;
    static constexpr int failuresPerAddress = 20;
    static constexpr std::chrono::seconds failureWindow{60};
    // Passwords hashed at once: sign-in checks, and new passwords in slots of their own.
    static constexpr int signInSlots = 4;
    static constexpr int newPasswordSlots = 2;
    // New passwords hashed or waiting for a slot at once; a registration beyond them is refused at
    // once instead of holding one of the server's threads, which sign-ins need as much as a slot.
    static constexpr int newPasswordsAtOnce = 8;
    // How long a verified password is taken without a full check.
    static constexpr std::chrono::seconds verifiedFor{300};
    // New accounts one address may register within `registrationWindow`, unless the service is told
    // otherwise.
    static constexpr int defaultRegistrationsPerAddress = 10;
    static constexpr std::chrono::seconds registrationWindow{600};

    // How a new password is hashed: PasswordHash::hash, or in tests one that waits to be let go.
    using Hashing = std::function<std::string(const std::string& password, PasswordHash::Cost cost)>;

    // A new password's hash, made within the same bound as the checks; empty when it failed, when
    // the address registered its share (`throttled`) or when too many wait already (`busy`).
    struct NewHash {
        bool throttled = false;
        bool busy = false;
        std::string hash;
    };

    explicit PasswordCheck(int registrationsPerAddress = defaultRegistrationsPerAddress,
                           Hashing hashing = &PasswordHash::hash);

    // `login` as the request gave it, `accountID` 0 and `hash` empty when no account has it.
    Outcome check(const std::string& login, const std::string& address, long long accountID,
                  const std::string& hash, const std::string& password);
    // Throttled, without hashing, once the address has registered its share of accounts; busy while
    // `newPasswordsAtOnce` others are hashed or wait.
    NewHash hashNew(const std::string& address, const std::string& password, PasswordHash::Cost cost);

  private:
    using Clock = std::chrono::steady_clock;
    using Digest = std::array<unsigned char, 32>;

    Digest digest(long long accountID, const std::string& hash, const std::string& password) const;
    // Under `lock`.
    bool recentlyVerified(long long accountID, const Digest& digest) const;
    bool throttled(const std::string& key, int allowed, std::chrono::seconds window = failureWindow);
    void recordFailure(const std::string& key);
    void forget();

    const int registrationsPerAddress;
    const Hashing hashing;
    Digest key{};
    std::mutex lock;
    // Failures by account and address, and registrations by address ("registered <address>").
    std::map<std::string, std::deque<Clock::time_point>> failures;
    std::map<long long, std::pair<Digest, Clock::time_point>> verified;
    int newPasswords = 0;
    // Sign-ins and new passwords hash in slots of their own, so that a flood of registrations from
    // any number of addresses never keeps a sign-in waiting for a slot.
    std::counting_semaphore<signInSlots> slots{signInSlots};
    std::counting_semaphore<newPasswordSlots> registrationSlots{newPasswordSlots};
};
