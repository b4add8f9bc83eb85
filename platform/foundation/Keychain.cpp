/*
 * Keeps password items as one JSON object of services, each an object mapping accounts to string
 * values, in a single file. Every public call takes the mutex and reads the whole file again
 * through loadLocked, so no items are held in memory between calls. A change edits that object and
 * hands it whole to saveLocked, which replaces the file through the write-through queue. An
 * unreadable file is set aside and overwritten by setPasswords, but left alone by removePassword.
 */
#include "platform/foundation/Keychain.h"

#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

#include <cstdio>

namespace foundation {

Keychain& Keychain::shared() {
    static Keychain keychain;
    return keychain;
}

Keychain::Keychain() : writeThrough("keychain.write") {}

KeychainStatus Keychain::loadLocked(Json& items) const {
    std::filesystem::path file = Container::shared().keychainFile();
    // An interrupted write leaves a temporary holding older secrets; this is the only writer, and
    // it holds the lock.
    if (file != sweptFile) {
        FileManager::removeStaleTemporaries(file);
        sweptFile = file;
    }
    auto bytes = FileManager::readFile(file);
    // A missing file is not an error: it yields an empty object, so the first setPasswords starts
    // a new keychain. A file that exists but cannot be read falls through to Failure.
    if (!bytes && !FileManager::fileExists(file)) {
        items = Json::object();
        return KeychainStatus::NotFound;
    }
    auto parsed = bytes ? parseJson(*bytes) : std::nullopt;
    if (!parsed || !parsed->is_object()) {
        Log::message("Keychain: the keychain file cannot be read");
        items = Json::object();
        return KeychainStatus::Failure;
    }
    items = std::move(*parsed);
    return KeychainStatus::Ok;
}

KeychainStatus Keychain::saveLocked(const Json& items, bool replacingUnreadable) {
    std::filesystem::path file = Container::shared().keychainFile();
    if (replacingUnreadable) {
        // Keep the unreadable file (still owner-only) rather than lose what it may hold.
        std::filesystem::path aside = file;
        aside += ".corrupt";
        std::rename(file.c_str(), aside.c_str());
    }
    if (!writeThrough.replaceFile(file, dumpJson(items))) {
        Log::message("Keychain: the keychain file cannot be written");
        return KeychainStatus::Failure;
    }
    return KeychainStatus::Ok;
}

KeychainStatus Keychain::lookupLocked(const std::string& service, const std::string& account,
                                      std::string* value) const {
    Json items;
    // NotFound from the load still leaves an empty object, so the lookup goes on and answers
    // NotFound for the item.
    if (loadLocked(items) == KeychainStatus::Failure) {
        return KeychainStatus::Failure;
    }
    // jsonMember answers a static null for an absent service, an absent account or a non-object,
    // so all of these read as NotFound.
    const Json& item = jsonMember(jsonMember(items, service), account);
    if (!item.is_string()) {
        return KeychainStatus::NotFound;
    }
    if (value != nullptr) {
        *value = item.get<std::string>();
    }
    return KeychainStatus::Ok;
}

KeychainStatus Keychain::setPassword(const std::string& service, const std::string& account,
                                     const std::string& value) {
    return setPasswords(service, {{account, value}});
}

KeychainStatus Keychain::setPasswords(const std::string& service, const std::vector<ItemChange>& changes) {
    std::lock_guard lock(mutex);
    Json items;
    // On Failure the items are empty, so the write holds only these changes, and saveLocked first
    // moves the unreadable file aside.
    bool unreadable = loadLocked(items) == KeychainStatus::Failure;
    // A service entry that is not an object is replaced whole.
    if (!items[service].is_object()) {
        items[service] = Json::object();
    }
    Json& group = items[service];
    for (const auto& [account, value] : changes) {
        if (value) {
            group[account] = *value;
        } else {
            group.erase(account);
        }
    }
    // A service left with no accounts is dropped rather than written as an empty object.
    if (group.empty()) {
        items.erase(service);
    }
    return saveLocked(items, unreadable);
}

std::optional<std::string> Keychain::password(const std::string& service, const std::string& account) const {
    std::lock_guard lock(mutex);
    std::string value;
    // NotFound and Failure both give none; passwordStatus tells them apart.
    if (lookupLocked(service, account, &value) != KeychainStatus::Ok) {
        return std::nullopt;
    }
    return value;
}

KeychainStatus Keychain::passwordStatus(const std::string& service, const std::string& account) const {
    std::lock_guard lock(mutex);
    return lookupLocked(service, account, nullptr);
}

KeychainStatus Keychain::removePassword(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex);
    Json items;
    KeychainStatus status = loadLocked(items);
    // Both NotFound and Failure return unchanged here, so an unreadable file is never rewritten by
    // a removal.
    if (status != KeychainStatus::Ok) {
        return status;
    }
    auto group = items.find(service);
    // An erase count of 0 means the account was absent; nothing is written.
    if (group == items.end() || !group->is_object() || group->erase(account) == 0) {
        return KeychainStatus::NotFound;
    }
    if (group->empty()) {
        items.erase(group);
    }
    return saveLocked(items, false);
}

} // namespace foundation
