#pragma once

#include <optional>
#include <set>
#include <string>

// The device's record of the user's account on the service: e-mail, password, the last known
// credit balance and the service groups, all kept in the keychain; plus two counters other stores
// keep in the standard preferences. Class methods only. Any thread (the stores are thread-safe).
class UserAccount final {
  public:
    UserAccount() = delete;

    // Both the e-mail and the password stored and non-empty.
    static bool isUserLoggedIn();
    static void deleteMorvaneUserAccount();

    static std::optional<std::string> getMorvaneUserAccountEmailAddr();
    static void setMorvaneUserAccountEmailAddr(const std::string& email);
    static std::optional<std::string> getMorvaneUserAccountPassword();
    static void setMorvaneUserAccountPassword(const std::string& password);
    // The e-mail and password of a login, stored in one write of the keychain, so that the end of
    // the app keeps the account before it or after it, never the one's e-mail with the other's
    // password.
    static void setMorvaneUserAccountCredentials(const std::string& email, const std::string& password);
    // A login the service accepted: the credentials with the balance and groups it answered, in one
    // write (empty groups remove the entry), so no account is left with another's groups either.
    static void setMorvaneUserAccountLogin(const std::string& email, const std::string& password,
                                           long credits, const std::string& groups);

    // The stored decimal text (a fraction is cut off); 0 when missing, empty or not a number.
    static long getMorvaneUserCredits();
    // Stores the balance and posts creditBalanceChangedNotification, so a screen that shows the
    // balance hears of a refresh whoever asked for it.
    static void setMorvaneUserCredits(long credits);
    static constexpr char creditBalanceChangedNotification[] = "MorvaneCreditBalanceChanged";

    // The stored comma-joined ids split at "," as they stand; none when missing or empty.
    static std::optional<std::set<std::string>> getMorvaneUserGroups();
    // An empty text removes the entry.
    static void setMorvaneUserGroups(const std::string& groups);
    static bool isUserInGroup(const std::string& groupID);
    // Member of any of "8", "10", "11", "12", "13".
    static bool isUserInPaidGroup();
    static std::string groupToString(unsigned groupID);

    static long long getNumberTarotSpreadsSaved();
    static void saveNumberTarotSpreadsSaved(long long count);
    static long long getNumberTarotStatLogFiles();
    static void saveNumberTarotStatLogFiles(long long count);
};
