#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class TarotDeck;

// What the registry read of each deck folder at the last launch, kept in Library/Caches with the
// stamps of the folder's database and, for a user deck, of the folder itself (its pictures decide
// whether the deck is complete). A launch then opens only the databases that changed since; a
// deck's database is opened on its first card instead. A stale entry is read again and an
// unreadable cache costs a full read, never a wrong deck. Made, searched and saved by the registry
// while it builds; find() may be called from several threads at once.
class DeckRegistryCache final {
  public:
    // The stamps of a deck folder, taken before it is read; none when its database is missing or
    // changed too recently for a stamp to tell the next change.
    struct Stamp {
        foundation::Json values;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::shared_ptr<TarotDeck> deck;
        bool complete = false;
    };

    // Library/Caches/TarotDecks.cache.
    static std::filesystem::path defaultFile();

    // Reads the cache file; an absent or unreadable one is an empty cache.
    explicit DeckRegistryCache(std::filesystem::path file);

    static std::optional<Stamp> stampOf(const std::filesystem::path& directory, bool userDeck);
    // A new deck made from the entry of that folder when it was recorded with that stamp.
    std::optional<Entry> find(const std::string& directory, const Stamp& stamp) const;
    // Records what was read of a folder under the stamp taken before the read.
    void store(const std::string& directory, const Stamp& stamp, const TarotDeck& deck, bool complete);
    // Writes the entries of the folders found or stored since it was read, when anything differs
    // from the file.
    void save();

  private:
    std::filesystem::path file;
    // As read from the file (then as last saved); the keys of those this build found, and the
    // entries it stored.
    std::map<std::string, foundation::Json> entries;
    mutable std::mutex lock;
    mutable std::set<std::string> foundKeys;
    std::map<std::string, foundation::Json> stored;
};
