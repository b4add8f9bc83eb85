/*
 * Keeps the user's account record as keychain entries, with the app's bundle identifier as the
 * service name, and two counters in the standard preferences. Writes to the e-mail and password go
 * through changeCredentials. It compares the stored pair with the new one before writing and tells
 * AccountSignIn only when they differ; logout always tells it. Entries that belong together go out
 * in one setPasswords call. Credits are stored as decimal text and groups as comma-joined text,
 * both parsed again on every read.
 */
#include "service/UserAccount.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "service/AccountSignIn.h"

#include <charconv>
#include <vector>

namespace {

constexpr char emailKey[] = "MorvaneEmail";
constexpr char passwordKey[] = "MorvanePassword";
constexpr char creditsKey[] = "MorvaneCredits";
constexpr char groupsKey[] = "MorvaneGroups";
// Never written; removed at logout in case an older install left it.
constexpr char legacyGroupKey[] = "MorvaneGroup";

// Preference keys, not keychain entries.
constexpr char savedSpreadsCountKey[] = "kTarotNumberSavedSpreads";
constexpr char statLogFilesCountKey[] = "kTarotNumberSavedFiles";

// The service name is the bundle identifier, so every entry is looked up under this app's own
// name.
std::string service() {
    return foundation::Bundle::main().identifier();
}

std::optional<std::string> entry(const char* key) {
    return foundation::Keychain::shared().password(service(), key);
}

void setEntry(const char* key, const std::string& value) {
    foundation::Keychain::shared().setPassword(service(), key, value);
}

// Entries that belong together, changed in one write.
void changeEntries(const std::vector<foundation::Keychain::ItemChange>& changes) {
    foundation::Keychain::shared().setPasswords(service(), changes);
}

// An empty text becomes no value, which removes the groups entry in the write instead of storing
// "".
std::optional<std::string> groupsEntry(const std::string& groups) {
    return groups.empty() ? std::nullopt : std::optional(groups);
}

// A logout, a refused password or another login ends the sign-in that requests in flight were made
// for; a refresh that stores the same credentials again does not.
void changeCredentials(const std::vector<foundation::Keychain::ItemChange>& changes, const std::string& email,
                       const std::string& password) {
    // The comparison must run before the write; afterwards the stored values would always match. A
    // refresh that stores the same pair sends no notice.
    const bool changed = entry(emailKey).value_or("") != email || entry(passwordKey).value_or("") != password;
    changeEntries(changes);
    if (changed) {
        AccountSignIn::credentialsChanged();
    }
}

// The store is synchronized right after every set.
void saveCount(const char* key, long long count) {
    auto& defaults = foundation::Preferences::standard();
    defaults.setInteger(key, count);
    defaults.synchronize();
}

} // namespace

bool UserAccount::isUserLoggedIn() {
    // A missing entry and an empty one both count as logged out.
    return !entry(emailKey).value_or("").empty() && !entry(passwordKey).value_or("").empty();
}

void UserAccount::deleteMorvaneUserAccount() {
    changeEntries({{emailKey, std::nullopt},
                   {passwordKey, std::nullopt},
                   {creditsKey, std::nullopt},
                   {legacyGroupKey, std::nullopt},
                   {groupsKey, std::nullopt}});
    // The notice goes out even when nothing was stored.
    AccountSignIn::credentialsChanged();
}

std::optional<std::string> UserAccount::getMorvaneUserAccountEmailAddr() {
    return entry(emailKey);
}

void UserAccount::setMorvaneUserAccountEmailAddr(const std::string& email) {
    setEntry(emailKey, email);
}

std::optional<std::string> UserAccount::getMorvaneUserAccountPassword() {
    return entry(passwordKey);
}

void UserAccount::setMorvaneUserAccountPassword(const std::string& password) {
    // The stored e-mail is passed as the new one, so only a different password counts as a change.
    changeCredentials({{passwordKey, password}}, entry(emailKey).value_or(""), password);
}

void UserAccount::setMorvaneUserAccountCredentials(const std::string& email, const std::string& password) {
    changeCredentials({{emailKey, email}, {passwordKey, password}}, email, password);
}

void UserAccount::setMorvaneUserAccountLogin(const std::string& email, const std::string& password,
                                             long credits, const std::string& groups) {
    changeCredentials({{emailKey, email},
                       {passwordKey, password},
                       {creditsKey, std::to_string(credits)},
                       {groupsKey, groupsEntry(groups)}},
                      email, password);
}

long UserAccount::getMorvaneUserCredits() {
    const std::string text = entry(creditsKey).value_or("");
    double credits = 0;
    // chars_format::fixed takes "12.7" and the cast cuts it to 12, while "-3.9" gives -3. An
    // exponent such as "1e3" stops parsing at "e", so end misses the text's end and the result is
    // 0.
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), credits, std::chars_format::fixed);
    constexpr double limit = 9e18; // inside what a long holds
    // The bounds are checked before the cast, so only values inside both limits are converted.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || credits >= limit ||
        credits <= -limit) {
        return 0;
    }
    return static_cast<long>(credits);
}

void UserAccount::setMorvaneUserCredits(long credits) {
    setEntry(creditsKey, std::to_string(credits));
    // The post follows the write, so a listener that reads the balance sees the new value.
    foundation::NotificationCenter::defaultCenter().post(creditBalanceChangedNotification);
}

std::optional<std::set<std::string>> UserAccount::getMorvaneUserGroups() {
    const std::string text = entry(groupsKey).value_or("");
    if (text.empty()) {
        return std::nullopt;
    }
    std::set<std::string> groups;
    std::size_t start = 0;
    // Each piece between commas is kept as it stands. "10,,8" gives {"10", "", "8"}, and "8, 10"
    // holds " 10" with its space. The last piece, with comma at npos, is the rest of the text.
    for (std::size_t comma = text.find(',');; comma = text.find(',', start)) {
        groups.insert(text.substr(start, comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return groups;
}

void UserAccount::setMorvaneUserGroups(const std::string& groups) {
    changeEntries({{groupsKey, groupsEntry(groups)}});
}

bool UserAccount::isUserInGroup(const std::string& groupID) {
    const auto groups = getMorvaneUserGroups();
    // No stored groups means not in any group.
    return groups && groups->contains(groupID);
}

bool UserAccount::isUserInPaidGroup() {
    // Every isUserInGroup call reads and splits the keychain entry again, so this reads it up to
    // five times.
    for (const char* group : {"8", "10", "11", "12", "13"}) {
        if (isUserInGroup(group)) {
            return true;
        }
    }
    return false;
}

std::string UserAccount::groupToString(unsigned groupID) {
    static const std::pair<unsigned, const char*> names[] = {
        {2, "Registered User"}, {3, "Article Author"}, {4, "Article Editor"}, {5, "Article Publisher"},
        {7, "Administrator"},   {8, "Super User"},     {10, "Tarot Readers"}, {11, "Numerologists"},
        {12, "Astrologists"},   {13, "Tarot Artists"}, {15, "Payouts"},       {16, "Subscriber"},
    };
    for (const auto& [id, name] : names) {
        if (id == groupID) {
            return name;
        }
    }
    // Ids missing from the table get a generic name, for example 9 gives "Group 9".
    return "Group " + std::to_string(groupID);
}

long long UserAccount::getNumberTarotSpreadsSaved() {
    return foundation::Preferences::standard().integerForKey(savedSpreadsCountKey);
}

void UserAccount::saveNumberTarotSpreadsSaved(long long count) {
    saveCount(savedSpreadsCountKey, count);
}

long long UserAccount::getNumberTarotStatLogFiles() {
    return foundation::Preferences::standard().integerForKey(statLogFilesCountKey);
}

void UserAccount::saveNumberTarotStatLogFiles(long long count) {
    saveCount(statLogFilesCountKey, count);
}
