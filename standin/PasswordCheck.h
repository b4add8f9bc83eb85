#pragma once

#include <array>
#include <chrono>
#include <deque>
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
    // How long a verified password is taken without a full check.
    static constexpr std::chrono::seconds verifiedFor{300};

    PasswordCheck();

    // `login` as the request gave it, `accountID` 0 and `hash` empty when no account has it.
    Outcome check(const std::string& login, const std::string& address, long long accountID,
                  const std::string& hash, const std::string& password);

  private:
    using Clock = std::chrono::steady_clock;
    using Digest = std::array<unsigned char, 32>;

    Digest digest(long long accountID, const std::string& hash, const std::string& password) const;
    // Under `lock`.
    bool recentlyVerified(long long accountID, const Digest& digest) const;
    bool throttled(const std::string& key, int allowed);
    void recordFailure(const std::string& key);
    void forget();

    Digest key{};
    std::mutex lock;
    std::map<std::string, std::deque<Clock::time_point>> failures;
    std::map<long long, std::pair<Digest, Clock::time_point>> verified;
    std::counting_semaphore<16> slots{4};
};
