#include "spreads/TarotUserStats.h"

#include "app/TarotCloudFileManager.h"
#include "app/UserDefaults.h"
#include "decks/TarotCard.h"
#include "decks/TarotDeck.h"
#include "numerology/Moon.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/services/CloudDocument.h"
#include "platform/services/CloudDocumentStore.h"
#include "spreads/SpreadStorage.h"
#include "spreads/SpreadStoreLinks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace fs = std::filesystem;
using foundation::Date;
using foundation::DispatchQueue;
using foundation::FileManager;
using foundation::Json;
using foundation::jsonMember;
using Names = TarotCloudFileManager::FileNameSet;

namespace {

constexpr char logExtension[] = "clog";
constexpr char historyExtension[] = "stats";

std::string wholeSeconds(double seconds) {
    return std::to_string(static_cast<long long>(seconds));
}

unsigned unsignedValue(long long number) {
    // The magnitude is taken in unsigned arithmetic, where the smallest long long has one too.
    const unsigned long long magnitude =
        number < 0 ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    return static_cast<unsigned>(std::min<unsigned long long>(magnitude, 0xffffffffULL));
}

unsigned unsignedValue(const Json& value) {
    return unsignedValue(foundation::jsonInteger(value));
}

// Whole seconds; a moment the calendar cannot show reads as never.
double secondsValue(long long seconds) {
    const foundation::Date date(static_cast<double>(seconds));
    return date.isWithinCalendarRange() ? date.timeIntervalSince1970() : 0;
}

void storeLogFileCount(std::size_t count) {
    SpreadStoreLinks::callOnMain([count](const SpreadStoreLinks& links) {
        if (links.saveNumberTarotStatLogFiles) {
            links.saveNumberTarotStatLogFiles(static_cast<unsigned>(count));
        }
    });
}

// The content of a retrieved document; the document is given back to the store.
std::optional<std::string> takeContents(const std::shared_ptr<services::CloudDocument>& document,
                                        const std::string& error) {
    if (!error.empty()) {
        return std::nullopt;
    }
    std::string contents = document->contents();
    SpreadStorage::cloudDocuments().closeDocument(document);
    return contents;
}

// The members a record of a log or the history is read from, in the order of StatsRecordField.
constexpr std::array<std::string_view, 7> statsRecordKeys = {"cardID",      "deckID",    "suite",   "suiteID",
                                                             "appearances", "timestamp", "lastseen"};
struct StatsRecordField {
    enum : std::size_t { Card, Deck, Suite, SuiteID, Appearances, Timestamp, LastSeen };
};
// A record's members by StatsRecordField, each read as an integer; none where the record has none.
using StatsRecordFields = std::array<std::optional<long long>, statsRecordKeys.size()>;

// A counted record; none when it lacks a card, its deck or its suite.
std::optional<TarotCardStats> statsRecord(const StatsRecordFields& field) {
    using Field = StatsRecordField;
    if (!field[Field::Card] || !field[Field::Deck] || !field[Field::Suite] || !field[Field::SuiteID]) {
        return std::nullopt;
    }
    TarotCardStats record;
    record.cardID = unsignedValue(*field[Field::Card]);
    if (record.cardID == 0) {
        return std::nullopt;
    }
    record.deckID = unsignedValue(*field[Field::Deck]);
    record.suite = unsignedValue(*field[Field::Suite]);
    record.suiteID = unsignedValue(*field[Field::SuiteID]);
    record.appearances = field[Field::Appearances] ? unsignedValue(*field[Field::Appearances]) : 1;
    const auto& seen = field[Field::Timestamp] ? field[Field::Timestamp] : field[Field::LastSeen];
    record.lastSeen = seen ? secondsValue(*seen) : 0;
    return record;
}

// The counted records of a parsed log or history.
std::vector<TarotCardStats> statsRecords(const Json& records) {
    std::vector<TarotCardStats> read;
    if (!records.is_array()) {
        return read;
    }
    for (const Json& item : records) {
        if (!item.is_object()) {
            continue;
        }
        StatsRecordFields fields{};
        for (std::size_t index = 0; index < statsRecordKeys.size(); ++index) {
            if (const auto found = item.find(statsRecordKeys[index]); found != item.end()) {
                fields[index] = foundation::jsonInteger(*found);
            }
        }
        if (auto record = statsRecord(fields)) {
            read.push_back(*record);
        }
    }
    return read;
}

// The cards the user drew, and the counts folded from them.
[[maybe_unused]] const bool statisticsArePersonal =
    foundation::PersonalDataPlaces::add("statistics", &TarotUserStats::tarotStatsDirectory) &&
    foundation::PersonalDataPlaces::add("statistics fold", &TarotUserStats::foldFile);

} // namespace

TarotUserStats::TarotUserStats() : perDeck(UserDefaults::getTarotTrendsPerDeck()) {}

TarotUserStats& TarotUserStats::getInstance() {
    // Never released: the statistics live as long as the process.
    static TarotUserStats* const stats = new TarotUserStats();
    return *stats;
}

DispatchQueue& TarotUserStats::statsFileHandlerQueue() {
    static DispatchQueue queue(foundation::Bundle::main().identifier() + ".stats.filehandler");
    return queue;
}

bool TarotUserStats::iCloudSavedRecords() {
    return SpreadStorage::iCloudChosen();
}

std::optional<fs::path> TarotUserStats::tarotStatsDirectory() {
    return SpreadStorage::documentsFolder("TarotStats", "Tarot Stats TLD");
}

std::string TarotUserStats::fileNameForRecord(Date date) {
    return wholeSeconds(date.timeIntervalSince1970()) + "." + logExtension;
}

// Logging draws

void TarotUserStats::logCards(const std::vector<std::shared_ptr<TarotCard>>& cards) {
    Date now = Date::now();
    Json records = Json::array();
    for (const auto& card : cards) {
        if (!card || card->cardID == 0) {
            continue;
        }
        records.push_back({{"cardID", std::to_string(card->cardID)},
                           {"deckID", std::to_string(card->tarotDeck ? card->tarotDeck->deckID : 0)},
                           {"suite", std::to_string(card->suite)},
                           {"suiteID", std::to_string(card->suite_id)},
                           {"timestamp", wholeSeconds(now.timeIntervalSince1970())}});
    }
    if (records.empty()) {
        return;
    }
    bool cloud = iCloudSavedRecords();
    fs::path folder;
    if (!cloud) {
        auto local = tarotStatsDirectory();
        if (!local) {
            return;
        }
        folder = *local;
    }
    // The log is written on the queue that also reads the folder, so a load either lists it or
    // comes after it: the count below and the load's count never both stand.
    statsFileHandlerQueue().async([records, now, cloud, folder] {
        std::string name = freeLogName(now, cloud, folder);
        std::string data = foundation::dumpJson(records);
        if (cloud) {
            SpreadStorage::cloudDocuments().saveAndCloseDocument(name,
                                                                 data); // its arrival notice brings it in
            return;
        }
        if (FileManager::writeFileAtomically(folder / name, data)) {
            DispatchQueue::main([records] { getInstance().countDrawnRecords(records); });
        }
    });
}

// A log never replaces an earlier one: a second draw within the same second takes the next free second's
// name.
std::string TarotUserStats::freeLogName(Date now, bool cloud, const fs::path& folder) {
    for (double later = 0;; ++later) {
        std::string name = fileNameForRecord(now.addingTimeInterval(later));
        bool taken = cloud ? SpreadStorage::cloudDocuments().documentExists(name)
                           : FileManager::fileExists(folder / name);
        if (!taken) {
            return name;
        }
    }
}

// A year of logs is thousands of small texts: their records are read as they are parsed, without
// building each text's objects first.
std::optional<TarotUserStats::LogText> TarotUserStats::readLogText(std::string_view text) {
    LogText log;
    StatsRecordFields values;
    const auto elements = foundation::readJsonRecords(
        text, statsRecordKeys,
        [&values](std::size_t index, Json&& value) { values[index] = foundation::jsonInteger(value); },
        [&values, &log] {
            if (auto record = statsRecord(values)) {
                log.records.push_back(*record);
            }
            values = {};
        });
    if (!elements) {
        return std::nullopt;
    }
    log.elements = *elements;
    return log;
}

void TarotUserStats::countDrawnRecords(const Json& records) {
    if (!tables || loadedFromCloud) {
        return;
    }
    countRecords(*tables, statsRecords(records), RecordKind::Log, cycleStart, perDeck);
    sendStatsUpdatedNotificaion();
}

// Queries and resets

bool TarotUserStats::sortCardStatsObject(const TarotCardStats& left, const TarotCardStats& right) {
    if (left.appearances != right.appearances) {
        return left.appearances > right.appearances;
    }
    return left.lastSeen > right.lastSeen;
}

std::optional<std::vector<TarotCardStats>> TarotUserStats::getCurrentCycleTrendingCards(unsigned suit) {
    return trending(&Tables::thisMonth, suit);
}

std::optional<std::vector<TarotCardStats>> TarotUserStats::getAllTimeTrendingCards(unsigned suit) {
    return trending(&Tables::allTime, suit);
}

std::optional<std::vector<TarotCardStats>> TarotUserStats::trending(const StatsTable Tables::*table,
                                                                    unsigned suit) {
    if (!tables) {
        loadSavedStats();
        return std::nullopt;
    }
    std::vector<TarotCardStats> entries;
    for (const auto& [key, entry] : (*tables).*table) {
        if (suit == 0 || entry.suite == suit) {
            entries.push_back(entry);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), sortCardStatsObject);
    return entries;
}

void TarotUserStats::preload() {
    if (!tables) {
        loadSavedStats();
    }
}

TarotUserStats& TarotUserStats::reset() {
    tables.reset();
    cloudHistoryFile.reset();
    historyPending = false;
    historyUnreadable = false;
    foldWaitsForHistory = false;
    cloudLogFiles.clear();
    countedCloudLogs.clear();
    expiredLogs.clear();
    perDeck = UserDefaults::getTarotTrendsPerDeck();
    cycleStart = 0;
    delayedResetTimer.cancel();
    delayedStatsUpdateNotificationTimer.cancel();
    delayedFlushStatsFromiCloud.cancel();
    loadSavedStats();
    sendStatsUpdatedNotificaion();
    return *this;
}

void TarotUserStats::resetUserCardStats(bool all) {
    if (iCloudSavedRecords()) {
        // The deletion notices reset the statistics once the documents are gone.
        auto& front = TarotCloudFileManager::getInstance();
        if (all) {
            front.deleteAllFilesOfType(historyExtension);
        }
        front.deleteAllFilesOfType(logExtension);
        return;
    }
    auto folder = tarotStatsDirectory();
    if (!folder) {
        return;
    }
    statsFileHandlerQueue().async([folder = *folder, all] {
        if (all) {
            for (const std::string& name : SpreadStorage::filesWithExtension(folder, historyExtension)) {
                FileManager::removeItem(folder / name);
            }
        }
        for (const std::string& name : SpreadStorage::filesWithExtension(folder, logExtension)) {
            FileManager::removeItem(folder / name);
        }
        DispatchQueue::main([] { getInstance().reset(); });
    });
}

void TarotUserStats::sendStatsUpdatedNotificaion() {
    DispatchQueue::main([this] {
        delayedStatsUpdateNotificationTimer.start(announcementDelay, [] {
            foundation::NotificationCenter::defaultCenter().post(updateNotification);
        });
    });
}

// A load ends a wait, not a burst of changes: a list open meanwhile shows its rows at once.
void TarotUserStats::announceLoadedStats() {
    delayedStatsUpdateNotificationTimer.cancel();
    foundation::NotificationCenter::defaultCenter().post(updateNotification);
}

// Loading

void TarotUserStats::checkForLunarCycleTrendsChangeOver() {
    Date now = Date::now();
    auto start = UserDefaults::getTarotStatsCycleStart();
    auto end = UserDefaults::getTarotStatsCycleEnd();
    if (start && end && now <= *end) {
        cycleStart = start->timeIntervalSince1970();
        return;
    }
    Moon moon(now.timeIntervalSince1970());
    UserDefaults::setTarotStatsCycleStart(moon.startNewMoon);
    UserDefaults::setTarotStatsCycleFullMoon(moon.fullMoon);
    UserDefaults::setTarotStatsCycleEnd(moon.endNewMoon);
    cycleStart = moon.startNewMoon.timeIntervalSince1970();
}

void TarotUserStats::loadSavedStats() {
    checkForLunarCycleTrendsChangeOver();
    tables.emplace();
    perDeck = UserDefaults::getTarotTrendsPerDeck();
    unsigned long long generation = ++loadGeneration;
    loadedFromCloud = iCloudSavedRecords();
    if (loadedFromCloud) {
        startCloudLoad();
        return;
    }
    // A read, which the end of the app does not wait for.
    statsFileHandlerQueue().async(
        [this, generation, startPoint = cycleStart, byDeck = perDeck] {
            const LocalLoad load = readLocalStats(startPoint, byDeck);
            DispatchQueue::main([this, generation, loaded = load.tables]() mutable {
                if (generation == loadGeneration) {
                    tables = std::move(loaded);
                    announceLoadedStats();
                }
            });
            // In the same block, so no reset of the statistics comes between the read and the fold.
            writeLocalFold(load);
        },
        foundation::WorkAtExit::Drop);
}

TarotUserStats::LocalLoad TarotUserStats::readLocalStats(double startPoint, bool byDeck) {
    LocalLoad load;
    auto folder = tarotStatsDirectory();
    if (!folder) {
        return load;
    }
    load.folder = *folder;
    std::vector<std::string> logs =
        SpreadStorage::filesWithExtension(FileManager::removeStaleTemporariesIn(*folder), logExtension);
    storeLogFileCount(logs.size());
    load.key = {foundation::Container::shared().cacheKeyFor(*folder), startPoint, byDeck,
                FileManager::changeStamp(*folder / historyFileName)};
    HistoryRead history = HistoryRead::Count;
    if (auto fold = readFold(load.key, logs)) {
        load.tables = std::move(fold->first);
        load.counted = std::move(fold->second);
        std::erase_if(logs, [&load](const std::string& name) { return load.counted.contains(name); });
        if (logs.empty()) {
            return load;
        }
        history = HistoryRead::NamesOnly; // the fold's tables hold the history already
    }
    // Past logs that cannot be folded are left for a load that can; no fold is kept meanwhile.
    load.keepsFold = readLogs(logs, history, load);
    return load;
}

// After the tables are handed on: the history's flushes and a year of unlinks are no part of what
// Trends wait for. The new history is on disk before the fold that names it and before any log it
// holds goes; an end of the app before that leaves every log, and the next load folds them again.
void TarotUserStats::writeLocalFold(const LocalLoad& load) {
    const fs::path historyFile = load.folder / historyFileName;
    if (load.history && !FileManager::writeFileAtomically(historyFile, *load.history)) {
        foundation::Log::message(
            "Tarot stats: the history could not be written; the past cycle's logs are kept");
        return;
    }
    if (load.keepsFold) {
        FoldKey key = load.key;
        key.historyStamp = FileManager::changeStamp(historyFile);
        writeFold(key, load.tables, load.counted);
    }
    for (const std::string& name : load.foldedLogs) {
        FileManager::removeItem(load.folder / name);
    }
}

fs::path TarotUserStats::foldFile() {
    return foundation::Container::shared().caches() / "TarotStats.fold";
}

namespace {

constexpr long long foldVersion = 1;

Json foldTable(const TarotUserStats::StatsTable& table) {
    Json rows = Json::array();
    for (const auto& [key, entry] : table) {
        rows.push_back(Json::array({key, entry.appearances, entry.cardID, entry.deckID, entry.suite,
                                    entry.suiteID, entry.lastSeen}));
    }
    return rows;
}

std::optional<TarotUserStats::StatsTable> tableOfFold(const Json& rows) {
    if (!rows.is_array()) {
        return std::nullopt;
    }
    TarotUserStats::StatsTable table;
    for (const Json& row : rows) {
        if (!row.is_array() || row.size() != 7 || !row[0].is_string()) {
            return std::nullopt;
        }
        TarotCardStats& entry = table[row[0].get<std::string>()];
        entry.appearances = unsignedValue(row[1]);
        entry.cardID = unsignedValue(row[2]);
        entry.deckID = unsignedValue(row[3]);
        entry.suite = unsignedValue(row[4]);
        entry.suiteID = unsignedValue(row[5]);
        entry.lastSeen = foundation::jsonDouble(row[6]);
    }
    return table;
}

} // namespace

std::optional<TarotUserStats::Fold> TarotUserStats::readFold(const FoldKey& key,
                                                             const std::vector<std::string>& logs) {
    const auto text = FileManager::readFile(foldFile());
    const auto json = text ? foundation::parseJson(*text) : std::nullopt;
    if (!json || foundation::jsonInteger(jsonMember(*json, "version")) != foldVersion ||
        jsonMember(*json, "folder") != key.folder || jsonMember(*json, "startPoint") != key.startPoint ||
        jsonMember(*json, "perDeck") != key.perDeck || jsonMember(*json, "history") != key.historyStamp) {
        return std::nullopt;
    }
    const std::set<std::string> present(logs.begin(), logs.end());
    Fold fold;
    for (const Json& name : jsonMember(*json, "logs")) {
        // A counted log that is gone (statistics reset, files moved) means the tables count too much.
        if (!name.is_string() || !present.contains(name.get<std::string>())) {
            return std::nullopt;
        }
        fold.second.insert(name.get<std::string>());
    }
    auto thisMonth = tableOfFold(jsonMember(*json, "thisMonth"));
    auto allTime = tableOfFold(jsonMember(*json, "allTime"));
    if (!thisMonth || !allTime) {
        return std::nullopt;
    }
    fold.first = {std::move(*thisMonth), std::move(*allTime)};
    return fold;
}

void TarotUserStats::writeFold(const FoldKey& key, const Tables& tables,
                               const std::set<std::string>& counted) {
    const Json fold = {{"version", foldVersion},
                       {"folder", key.folder},
                       {"startPoint", key.startPoint},
                       {"perDeck", key.perDeck},
                       {"history", key.historyStamp},
                       {"logs", counted},
                       {"thisMonth", foldTable(tables.thisMonth)},
                       {"allTime", foldTable(tables.allTime)}};
    // A cache: when it cannot be written the next load reads every log again.
    FileManager::writeFileUnflushed(foldFile(), foundation::dumpJson(fold));
}

// Counts the named logs into the load's tables and names each counted one in its `counted`. When
// logs of past cycles are met, the new history that folds them in is made, naming every log it
// holds, so that a load that still finds one of them skips it.
bool TarotUserStats::readLogs(const std::vector<std::string>& logs, HistoryRead history, LocalLoad& load) {
    const double startPoint = load.key.startPoint;
    const bool byDeck = load.key.perDeck;
    std::set<std::string> held;
    Tables historyTables;
    const bool mayFold = readLocalHistory(load.folder / historyFileName,
                                          history == HistoryRead::Count ? load.tables : historyTables,
                                          startPoint, byDeck, held);
    std::vector<std::string> expired;
    const foundation::FileDescriptor folder = FileManager::openFolder(load.folder);
    for (const std::string& name : logs) {
        if (held.contains(name)) {
            load.foldedLogs.push_back(name); // a fold stopped before it went: counted in the history
            continue;
        }
        auto contents = FileManager::readFile(folder, name);
        if (!contents) {
            continue;
        }
        const auto text = readLogText(*contents);
        if (!text && !foundation::parseJson(*contents)) {
            FileManager::removeItem(load.folder / name);
            continue;
        }
        // Another value than an array holds no draws but is not ours to delete.
        if (text && countRecords(load.tables, text->records, RecordKind::Log, startPoint, byDeck)) {
            expired.push_back(name);
        }
        load.counted.insert(name);
    }
    if (expired.empty()) {
        return true;
    }
    if (!mayFold) {
        return false;
    }
    for (const std::string& name : expired) {
        load.counted.erase(name);
    }
    load.foldedLogs.insert(load.foldedLogs.end(), expired.begin(), expired.end());
    load.history = foundation::dumpJson(historyStatsRecord(load.tables, startPoint, load.foldedLogs));
    return true;
}

bool TarotUserStats::readLocalHistory(const fs::path& file, Tables& into, double startPoint, bool byDeck,
                                      std::set<std::string>& folded) {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error))) {
        return true; // none yet; anything else in its place makes the fold's write fail
    }
    const auto history = FileManager::readFile(file);
    if (history && history->empty()) {
        return true;
    }
    if (auto json = history ? foundation::parseJson(*history) : std::nullopt; json && json->is_object()) {
        countRecords(into, statsRecords(jsonMember(*json, "records")), RecordKind::History, startPoint,
                     byDeck);
        folded = foldedLogNames(*json);
        return true;
    }
    if (const auto aside = FileManager::setAside(file, "unreadable")) {
        foundation::Log::message("Tarot stats: the unreadable history was kept as " +
                                 aside->filename().string());
        return true;
    }
    foundation::Log::message("Tarot stats: the history is unreadable and could not be set aside; the past "
                             "cycle's logs are kept");
    return false;
}

std::set<std::string> TarotUserStats::foldedLogNames(const Json& history) {
    std::set<std::string> names;
    for (const Json& name : jsonMember(history, "folded")) {
        if (name.is_string()) {
            names.insert(name.get<std::string>());
        }
    }
    return names;
}

bool TarotUserStats::countRecords(Tables& into, const std::vector<TarotCardStats>& records, RecordKind kind,
                                  double startPoint, bool byDeck) {
    bool expired = false;
    for (const TarotCardStats& record : records) {
        if (kind == RecordKind::Log) {
            if (record.lastSeen < startPoint) {
                expired = true;
            } else {
                TarotCardStats& current = cardStatsFor(into.thisMonth, record, byDeck);
                current.lastSeen = std::max(current.lastSeen, record.lastSeen);
                current.appearances += 1;
            }
        }
        TarotCardStats& allTime = cardStatsFor(into.allTime, record, byDeck);
        allTime.lastSeen = std::max(allTime.lastSeen, record.lastSeen);
        allTime.appearances += record.appearances;
    }
    return expired;
}

TarotCardStats& TarotUserStats::cardStatsFor(StatsTable& table, const TarotCardStats& record, bool byDeck) {
    std::string key = byDeck ? std::to_string(record.cardID) + "-" + std::to_string(record.deckID)
                             : std::to_string(record.cardID);
    auto [entry, created] = table.try_emplace(key);
    if (created) {
        entry->second.cardID = record.cardID;
        entry->second.deckID = byDeck ? record.deckID : 1;
        entry->second.suite = record.suite;
        entry->second.suiteID = record.suiteID;
    }
    return entry->second;
}

Json TarotUserStats::historyStatsRecord(const Tables& from, double startPoint,
                                        const std::vector<std::string>& foldedLogs) {
    Json records = Json::array();
    for (const auto& [key, entry] : from.allTime) {
        auto current = from.thisMonth.find(key);
        unsigned inCycle = current == from.thisMonth.end() ? 0 : current->second.appearances;
        if (entry.appearances <= inCycle) {
            continue;
        }
        records.push_back({{"cardID", std::to_string(entry.cardID)},
                           {"deckID", std::to_string(entry.deckID)},
                           {"suite", std::to_string(entry.suite)},
                           {"suiteID", std::to_string(entry.suiteID)},
                           {"lastseen", wholeSeconds(entry.lastSeen)},
                           {"appearances", std::to_string(entry.appearances - inCycle)}});
    }
    return {{"timestamp", wholeSeconds(startPoint)}, {"records", std::move(records)}, {"folded", foldedLogs}};
}

// iCloud storage

void TarotUserStats::startCloudLoad() {
    observeCloudNotifications();
    auto& front = TarotCloudFileManager::getInstance();
    if (auto history = front.fileNamesForType(historyExtension)) {
        retrieveStatFileFromSet(*history);
    }
    if (auto logs = front.fileNamesForType(logExtension)) {
        retrieveLogFilesFromSet(*logs);
    }
}

// Registered once for the store's life; they act only while the statistics come from iCloud.
void TarotUserStats::observeCloudNotifications() {
    if (!cloudObservers.empty()) {
        return;
    }
    auto& center = foundation::NotificationCenter::defaultCenter();
    auto onUpdate = [this](void (TarotUserStats::*retrieve)(const Names&)) {
        return [this, retrieve](const foundation::Notification& notification) {
            const auto* names = std::any_cast<Names>(&notification.object);
            if (loadedFromCloud && names) {
                (this->*retrieve)(*names);
            }
        };
    };
    auto onDelete = [this](const foundation::Notification& notification) {
        if (const auto* names = std::any_cast<Names>(&notification.object)) {
            for (const std::string& name : *names) {
                foldedLogs.erase(name);
            }
        }
        if (loadedFromCloud) {
            delayedResetTimer.start(cloudSettleDelay, [this] { reset(); });
        }
    };
    cloudObservers.push_back(
        center.addObserver(TarotCloudFileManager::keyForNotificationOfFileOfTypeUpdate(logExtension),
                           onUpdate(&TarotUserStats::retrieveLogFilesFromSet)));
    cloudObservers.push_back(
        center.addObserver(TarotCloudFileManager::keyForNotificationOfFileOfTypeUpdate(historyExtension),
                           onUpdate(&TarotUserStats::retrieveStatFileFromSet)));
    cloudObservers.push_back(center.addObserver(
        TarotCloudFileManager::keyForNotificationOfFileOfTypeDelete(logExtension), onDelete));
    cloudObservers.push_back(center.addObserver(
        TarotCloudFileManager::keyForNotificationOfFileOfTypeDelete(historyExtension), onDelete));
}

void TarotUserStats::retrieveStatFileFromSet(const Names& names) {
    for (const std::string& name : names) {
        if (name != historyFileName) {
            SpreadStorage::cloudDocuments().deleteDocument(name);
            continue;
        }
        if (cloudHistoryFile) {
            continue; // asked for once per load
        }
        cloudHistoryFile = name;
        historyPending = true;
        SpreadStorage::cloudDocuments().retrieveDocument(
            name, [this, generation = loadGeneration](std::shared_ptr<services::CloudDocument> document,
                                                      std::string error) {
                auto contents = takeContents(document, error);
                if (generation != loadGeneration) {
                    return;
                }
                historyPending = false;
                if (!contents) {
                    historyUnreadable = true; // a fold now would write over draws it never read
                    return;
                }
                historyRetrieved(*contents);
            });
    }
}

void TarotUserStats::historyRetrieved(const std::string& contents) {
    auto json = contents.empty() ? std::nullopt : foundation::parseJson(contents);
    if (!contents.empty() && !(json && json->is_object())) {
        setAsideCloudHistory();
        return;
    }
    if (!json || json->empty()) {
        SpreadStorage::cloudDocuments().deleteDocument(historyFileName); // holds no draws
    } else if (tables) {
        countRecords(*tables, statsRecords(jsonMember(*json, "records")), RecordKind::History, cycleStart,
                     perDeck);
        if (forgetFoldedCloudLogs(foldedLogNames(*json))) {
            reset(); // a log counted before the history came is held by it: count again without it
            return;
        }
        sendStatsUpdatedNotificaion();
    }
    foldIfItWaitedForTheHistory();
}

// A history that cannot be parsed may still hold the draws of past cycles: it is kept beside the
// one the next fold writes, and a fold waits for the move. While it cannot be moved, no fold may
// write over it.
void TarotUserStats::setAsideCloudHistory() {
    historyPending = true;
    SpreadStorage::cloudDocuments().setAsideDocument(
        historyFileName, "unreadable", [this, generation = loadGeneration](bool keptAside) {
            if (generation != loadGeneration) {
                return;
            }
            historyPending = false;
            if (!keptAside) {
                historyUnreadable = true;
                foundation::Log::message("Tarot stats: the iCloud history is unreadable and could not be "
                                         "set aside; the past cycle's logs are kept");
            }
            foldIfItWaitedForTheHistory();
        });
}

void TarotUserStats::foldIfItWaitedForTheHistory() {
    if (std::exchange(foldWaitsForHistory, false)) {
        foldCloudLogs();
    }
}

// Logs a stopped fold left behind: never counted again, and deleted. True when one of them was counted
// already in this load.
bool TarotUserStats::forgetFoldedCloudLogs(const std::set<std::string>& names) {
    bool counted = false;
    for (const std::string& name : names) {
        foldedLogs.insert(name);
        expiredLogs.erase(name);
        counted = countedCloudLogs.contains(name) || counted;
        if (SpreadStorage::cloudDocuments().documentExists(name)) {
            SpreadStorage::cloudDocuments().deleteDocument(name);
        }
    }
    return counted;
}

void TarotUserStats::retrieveLogFilesFromSet(const Names& names) {
    for (const std::string& name : names) {
        if (!cloudLogFiles.insert(name).second) {
            continue; // asked for already in this load
        }
        SpreadStorage::cloudDocuments().retrieveDocument(
            name, [this, name, generation = loadGeneration](std::shared_ptr<services::CloudDocument> document,
                                                            std::string error) {
                auto contents = takeContents(document, error);
                if (generation == loadGeneration && contents && !foldedLogs.contains(name)) {
                    logRetrieved(name, *contents);
                }
            });
    }
}

void TarotUserStats::logRetrieved(const std::string& name, const std::string& contents) {
    const auto text = readLogText(contents);
    if (!text || text->elements == 0) {
        SpreadStorage::cloudDocuments().deleteDocument(name);
        return;
    }
    if (tables) {
        countedCloudLogs.insert(name);
        if (countRecords(*tables, text->records, RecordKind::Log, cycleStart, perDeck)) {
            expiredLogs.insert(name);
            flushLastMonthsStatsFromiCloud();
        }
    }
    sendStatsUpdatedNotificaion();
}

void TarotUserStats::flushLastMonthsStatsFromiCloud() {
    DispatchQueue::main(
        [this] { delayedFlushStatsFromiCloud.start(cloudSettleDelay, [this] { foldCloudLogs(); }); });
}

// Writes the history first and deletes the folded logs only once it is saved. The deletions come
// back as delete notices, whose reset rebuilds the tables from the new history.
void TarotUserStats::foldCloudLogs() {
    if (expiredLogs.empty() || !tables) {
        return;
    }
    if (historyPending) {
        foldWaitsForHistory = true;
        return;
    }
    if (historyUnreadable) {
        return;
    }
    std::vector<std::string> folded(expiredLogs.begin(), expiredLogs.end());
    expiredLogs.clear();
    foldedLogs.insert(folded.begin(), folded.end());
    // The tables already hold what is written: the new history must not be counted again when it
    // is announced.
    cloudHistoryFile = historyFileName;
    SpreadStorage::cloudDocuments().saveAndCloseDocument(
        historyFileName, foundation::dumpJson(historyStatsRecord(*tables, cycleStart, folded)),
        [this, folded](bool saved) {
            for (const std::string& name : folded) {
                if (saved) {
                    SpreadStorage::cloudDocuments().deleteDocument(name);
                } else {
                    foldedLogs.erase(name);
                }
            }
        });
}
