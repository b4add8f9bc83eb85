#pragma once

#include "platform/foundation/Json.h"
#include "platform/foundation/WriteThroughQueue.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace foundation {

enum class KeychainStatus { Ok, NotFound, Failure };

// Generic password items by service and account, kept in one owner-only file of the sandbox
// (Container::keychainFile), outside every folder the device page serves. Values are never
// logged. One shared instance; safe from any thread.
//
// A change answers once the new items have replaced the file, so an end of the app keeps it; the
// keychain's write-through queue flushes them to the disk afterwards, so a tap that changes an
// account does not wait for the disk. Only an end of the system before the queue has run may
// lose the last changes.
class Keychain {
  public:
    static Keychain& shared();

    // Adds the item or replaces its value.
    KeychainStatus setPassword(const std::string& service, const std::string& account,
                               const std::string& value);
    // Items of one service that belong together changed in one write: an end of the app keeps all
    // of the changes or none. A value adds or replaces its item; none removes it.
    using ItemChange = std::pair<std::string, std::optional<std::string>>;
    KeychainStatus setPasswords(const std::string& service, const std::vector<ItemChange>& changes);
    std::optional<std::string> password(const std::string& service, const std::string& account) const;
    // Ok when the item exists, NotFound when it does not, Failure when the keychain cannot be read.
    KeychainStatus passwordStatus(const std::string& service, const std::string& account) const;
    KeychainStatus removePassword(const std::string& service, const std::string& account);
    // The queue on which changes reach the disk: waited for as the app leaves the foreground, and
    // before the file's folder is removed.
    WriteThroughQueue& writeThroughQueue() { return writeThrough; }

  private:
    Keychain();
    KeychainStatus loadLocked(Json& items) const;
    KeychainStatus lookupLocked(const std::string& service, const std::string& account,
                                std::string* value) const;
    KeychainStatus saveLocked(const Json& items, bool replacingUnreadable);

    mutable std::mutex mutex;
    // The keychain file whose stale temporaries have been removed (the container can move in tests).
    mutable std::filesystem::path sweptFile;
    WriteThroughQueue writeThrough;
};

} // namespace foundation
