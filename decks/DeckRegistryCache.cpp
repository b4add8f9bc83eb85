/*
 * Keeps a JSON file of what was read from each deck folder, so a launch can rebuild a TarotDeck
 * without opening its database. The constructor loads the entries whose version and shape match.
 * During a scan, stampOf gives a folder's change stamp, find returns the cached deck only when
 * that stamp matches, and store records a freshly read deck. save then writes the stored records
 * plus every entry found, so a folder neither found nor stored drops out of the file. A mutex
 * guards foundKeys and stored.
 */
#include "decks/DeckRegistryCache.h"

#include "decks/TarotDeck.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersonalDataPlaces.h"

#include <algorithm>
#include <chrono>

using foundation::Json;
using foundation::jsonInteger;
using foundation::jsonMember;
using foundation::jsonText;

namespace {

// Bumped whenever what an entry holds changes, so an older cache is read as empty.
constexpr long long cacheVersion = 1;

// The file system's clock ticks coarsely: a change within the same tick as the one stamped would
// leave the stamp as it was. What changed that recently is read and not kept.
bool changedJustNow(const std::filesystem::path& item) {
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(item, error);
    // A time that cannot be read counts as just changed, so that folder is not cached. For
    // example, a write 40 ms ago falls inside the 100 ms window.
    return error || std::filesystem::file_time_type::clock::now() - changed < std::chrono::milliseconds(100);
}

// Folders are named as the container's caches name them, so a copied container finds them.
std::string keyOf(const std::string& directory) {
    return foundation::Container::shared().cacheKeyFor(directory);
}

Json jsonTextList(const std::vector<std::string>& list) {
    return Json(list);
}

std::vector<std::string> textListOf(const Json& list) {
    std::vector<std::string> read;
    // Anything other than an array reads as an empty list.
    for (const Json& item : list.is_array() ? list : Json::array()) {
        read.push_back(jsonText(item));
    }
    return read;
}

unsigned unsignedOf(const Json& value) {
    return static_cast<unsigned>(jsonInteger(value));
}

const Json& listOf(const Json& entry, std::string_view key) {
    static const Json none = Json::array();
    const Json& list = jsonMember(entry, key);
    // A missing or non-array member yields a shared static empty array, so callers can loop over
    // the result without checking it.
    return list.is_array() ? list : none;
}

Json deckRecord(const TarotDeck& deck) {
    Json suites = Json::array();
    for (const TarotSuite& suite : deck.suites) {
        // Rows are positional arrays. The order here must match the indexes deckFromRecord reads
        // and the lengths wellFormed checks: 4 for suites, 3 for backs, 4 for cloths.
        suites.push_back(Json::array({suite.suiteID, suite.name, suite.major, suite.banner}));
    }
    Json backs = Json::array();
    for (const TarotCardBack& back : deck.cardBacks) {
        backs.push_back(Json::array({back.backID, back.name, back.filename}));
    }
    Json cloths = Json::array();
    for (const TarotTableCloth& cloth : deck.tablecloths) {
        cloths.push_back(Json::array({cloth.clothID, cloth.name, cloth.attributes, cloth.fontColour}));
    }
    return {{"languages", jsonTextList(deck.languages)},
            {"multilingual", deck.multilingual},
            {"cover", deck.cover},
            {"productID", deck.productID},
            {"name", deck.name},
            {"deckID", deck.deckID},
            {"copyright", deck.copyright},
            {"artists", jsonTextList(deck.artists)},
            {"version", deck.version},
            {"suites", suites},
            {"cardBacks", backs},
            {"tablecloths", cloths}};
}

std::shared_ptr<TarotDeck> deckFromRecord(const std::string& directory, const Json& record) {
    auto deck = std::make_shared<TarotDeck>();
    // The directory comes from the caller, not the record, so a folder found under a new path is
    // still pointed at correctly; the cloths get it too.
    deck->directory = directory;
    deck->languages = textListOf(jsonMember(record, "languages"));
    deck->multilingual = foundation::jsonBool(jsonMember(record, "multilingual"));
    deck->cover = jsonText(jsonMember(record, "cover"));
    deck->productID = jsonText(jsonMember(record, "productID"));
    deck->name = jsonText(jsonMember(record, "name"));
    deck->deckID = static_cast<std::uint32_t>(jsonInteger(jsonMember(record, "deckID")));
    deck->copyright = jsonText(jsonMember(record, "copyright"));
    deck->artists = textListOf(jsonMember(record, "artists"));
    deck->version = jsonText(jsonMember(record, "version"));
    for (const Json& suite : listOf(record, "suites")) {
        deck->suites.push_back(
            {unsignedOf(suite[0]), jsonText(suite[1]), unsignedOf(suite[2]), jsonText(suite[3])});
    }
    for (const Json& back : listOf(record, "cardBacks")) {
        deck->cardBacks.push_back({unsignedOf(back[0]), jsonText(back[1]), jsonText(back[2])});
    }
    for (const Json& item : listOf(record, "tablecloths")) {
        TarotTableCloth cloth;
        cloth.clothID = unsignedOf(item[0]);
        cloth.name = jsonText(item[1]);
        cloth.attributes = jsonText(item[2]);
        cloth.fontColour = jsonText(item[3]);
        cloth.directory = directory;
        deck->tablecloths.push_back(std::move(cloth));
    }
    return deck;
}

// Every record the cache writes has exactly these lengths; anything else was not written by it.
bool wellFormed(const Json& entry) {
    const Json& deck = jsonMember(entry, "deck");
    const auto rows = [&deck](std::string_view key, std::size_t size) {
        const Json& list = jsonMember(deck, key);
        return list.is_array() && std::all_of(list.begin(), list.end(), [size](const Json& row) {
                   return row.is_array() && row.size() == size;
               });
    };
    // An empty suite list is also refused, so every record kept rebuilds a deck with at least one
    // suite.
    return deck.is_object() && rows("suites", 4) && rows("cardBacks", 3) && rows("tablecloths", 4) &&
           !listOf(deck, "suites").empty();
}

// Names each user deck and its artist.
[[maybe_unused]] const bool cacheIsPersonal =
    foundation::PersonalDataPlaces::add("deck cache", &DeckRegistryCache::defaultFile);

} // namespace

std::filesystem::path DeckRegistryCache::defaultFile() {
    return foundation::Container::shared().caches() / "TarotDecks.cache";
}

DeckRegistryCache::DeckRegistryCache(std::filesystem::path cacheFile) : file(std::move(cacheFile)) {
    const auto text = foundation::FileManager::readFile(file);
    auto json = text ? foundation::parseJson(*text) : std::nullopt;
    // A missing, unparsable or other-version file leaves entries empty, so every folder is read
    // again.
    if (!json || jsonInteger(jsonMember(*json, "version")) != cacheVersion) {
        return;
    }
    Json& folders = (*json)["folders"];
    // A `folders` member that is not an object yields no entries; a malformed entry is dropped on
    // its own.
    for (auto item = folders.begin(); folders.is_object() && item != folders.end(); ++item) {
        if (wellFormed(item.value())) {
            entries[item.key()] = std::move(item.value());
        }
    }
}

std::optional<DeckRegistryCache::Stamp> DeckRegistryCache::stampOf(const std::filesystem::path& directory,
                                                                   bool userDeck) {
    using foundation::FileManager;
    const std::filesystem::path file = directory / "tarotdeck.sqlite";
    std::string database = FileManager::changeStamp(file);
    // There is no stamp when the database file has none, or when it or a user deck's folder
    // changed within the last 100 ms. The caller must then read the folder and has no stamp to
    // store it under.
    if (database.empty() || changedJustNow(file) || (userDeck && changedJustNow(directory))) {
        return std::nullopt;
    }
    // Non-user decks carry an empty second element, so the stamp always has two parts.
    return Stamp{Json::array({std::move(database), userDeck ? FileManager::changeStamp(directory) : ""})};
}

std::optional<DeckRegistryCache::Entry> DeckRegistryCache::find(const std::string& directory,
                                                                const Stamp& stamp) const {
    const std::string key = keyOf(directory);
    const auto found = entries.find(key);
    // A missing key or a different stamp is a miss, and the entry is then not marked found. save
    // drops it unless store replaces it.
    if (found == entries.end() || jsonMember(found->second, "stamp") != stamp.values) {
        return std::nullopt;
    }
    {
        std::lock_guard guard(lock);
        // Marked found so that save keeps this entry even though nothing new was stored for it.
        foundKeys.insert(key);
    }
    return Entry{deckFromRecord(directory, jsonMember(found->second, "deck")),
                 foundation::jsonBool(jsonMember(found->second, "complete"))};
}

void DeckRegistryCache::store(const std::string& directory, const Stamp& stamp, const TarotDeck& deck,
                              bool complete) {
    std::lock_guard guard(lock);
    // Held apart from entries until save. A second store for the same folder replaces the first.
    stored[keyOf(directory)] = {{"stamp", stamp.values}, {"deck", deckRecord(deck)}, {"complete", complete}};
}

void DeckRegistryCache::save() {
    std::lock_guard guard(lock);
    // Each entry stored stands for a folder read again: nothing differs when none was, and every
    // entry of the file was found.
    if (stored.empty() && foundKeys.size() == entries.size()) {
        // For example, a file of 5 entries with all 5 found and none stored is left unwritten. If
        // one folder was deleted, only 4 are found and the file is rewritten without it.
        return;
    }
    std::map<std::string, Json> kept = stored;
    // Stored records go in first, so try_emplace keeps them over an older entry with the same key.
    // entries.at cannot miss, because find adds only keys taken from entries.
    for (const std::string& key : foundKeys) {
        kept.try_emplace(key, entries.at(key));
    }
    Json folders = Json::object();
    for (const auto& [key, entry] : kept) {
        folders[key] = entry;
    }
    // A cache: when it cannot be written, or is found damaged after a crash, the next launch reads
    // the decks again; so the launch does not wait for the disk to flush it.
    if (!foundation::FileManager::writeFileUnflushed(
            file, foundation::dumpJson({{"version", cacheVersion}, {"folders", folders}}))) {
        foundation::Log::message("TarotDecks: the deck cache " + file.string() + " could not be written");
        return;
    }
    // On success the in-memory entries mirror the file; on failure they keep their previous
    // contents. stored and foundKeys are cleared in neither case.
    entries = std::move(kept);
}
