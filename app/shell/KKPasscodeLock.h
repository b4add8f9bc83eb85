#pragma once

#include <atomic>
#include <string>

// The passcode lock's shared settings: whether the erase option is offered, how many wrong entries
// are allowed per showing of the entry screen, the defaults written at launch, and the lock's
// texts. The lock's state itself lives in the keychain ("passcode_on", "passcode",
// "erase_data_on"). One instance, made on first use; any thread.
class KKPasscodeLock final {
  public:
    static constexpr char passcodeOnKey[] = "passcode_on";
    static constexpr char passcodeKey[] = "passcode";
    static constexpr char eraseDataOnKey[] = "erase_data_on";

    static KKPasscodeLock& sharedLock();
    KKPasscodeLock(const KKPasscodeLock&) = delete;
    KKPasscodeLock& operator=(const KKPasscodeLock&) = delete;

    std::atomic<bool> eraseOption = true;
    std::atomic<unsigned> attemptsAllowed = 5;

    // Only "YES" under "passcode_on" counts as on.
    bool isPasscodeRequired() const;
    // "NO" under "passcode_on" and "erase_data_on" where the entry is absent; stored values stay.
    void setDefaultSettings();
    // The lock's text for `key`; the app ships no translations, so the English default.
    std::string localizedStringForKey(const std::string& key, const std::string& value) const;

  private:
    KKPasscodeLock() = default;
};
