#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ObserverToken.h"
#include "spreads/RestartableTimer.h"
#include "spreads/TarotCardStats.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TarotCard;

// How often each card was drawn, in the current lunar cycle (new moon to new moon) and in all.
// Every draw writes one log "<second>.clog" (a JSON array of its cards); the draws of past cycles
// are folded into the history "tarotcard.stats". The files lie in Documents/TarotStats or, while
// the user keeps data in iCloud, in the app's iCloud container. Changes are announced by
// "TarotUserStatsUpdate", 1.0 s after the last of a burst; a finished load at once.
//
// One instance, made on first use and never released. Its tables are read and replaced on the
// main thread only: local files are read, folded and written on the ".stats.filehandler" queue,
// which hands finished tables back to the main queue; iCloud answers arrive on the main thread.
class TarotUserStats final {
  public:
    using StatsTable = std::map<std::string, TarotCardStats>;

    static constexpr char updateNotification[] = "TarotUserStatsUpdate";
    static constexpr char historyFileName[] = "tarotcard.stats";
    static constexpr double announcementDelay = 1.0;
    static constexpr double cloudSettleDelay = 2.0;

    static TarotUserStats& getInstance();
    static foundation::DispatchQueue& statsFileHandlerQueue();
    // Statistics not loaded yet, with the per-deck setting read now. The app uses getInstance();
    // tests make their own and let the main queue run before they drop it.
    TarotUserStats();
    TarotUserStats(const TarotUserStats&) = delete;
    TarotUserStats& operator=(const TarotUserStats&) = delete;

    // Logs one draw (cards with id 0 are left out). Every draw keeps a log of its own, also two
    // in the same second. Main thread.
    static void logCards(const std::vector<std::shared_ptr<TarotCard>>& cards);

    // The entries of the current cycle or of all time for one suite (0: all), most appearances
    // first, then the latest seen. None while the statistics are not loaded: the call starts the
    // load and "TarotUserStatsUpdate" follows.
    std::optional<std::vector<TarotCardStats>> getCurrentCycleTrendingCards(unsigned suit);
    std::optional<std::vector<TarotCardStats>> getAllTimeTrendingCards(unsigned suit);
    // Starts reading the statistics when they are not read yet, so the first list of them opened
    // finds its rows (the app does so once its first screen is up).
    void preload();
    // Reads everything again from the storage chosen now.
    TarotUserStats& reset();
    // Deletes every log, and the history too when `all`, then resets.
    static void resetUserCardStats(bool all);

    bool statsPerDeck() const { return perDeck; }
    double currentCycleStartPoint() const { return cycleStart; }

    static std::string fileNameForRecord(foundation::Date date);
    // Documents/TarotStats, made when missing; none (and a log line) when it cannot be made.
    static std::optional<std::filesystem::path> tarotStatsDirectory();
    static bool iCloudSavedRecords();
    // Whether `left` is listed before `right`: more appearances, then seen later.
    static bool sortCardStatsObject(const TarotCardStats& left, const TarotCardStats& right);
    // Where the counts of the last local load are kept (see the fold below).
    static std::filesystem::path foldFile();

  private:
    struct Tables {
        StatsTable thisMonth;
        StatsTable allTime;
    };
    enum class RecordKind { Log, History };

    void loadSavedStats();
    void checkForLunarCycleTrendsChangeOver();
    std::optional<std::vector<TarotCardStats>> trending(const StatsTable Tables::*table, unsigned suit);
    // The fold: the tables of the last local load and the logs they count, kept in Library/Caches,
    // so a load reads only the logs written since. It holds for one folder, cycle start, per-deck
    // setting and history file, and while every log it counts is still there.
    struct FoldKey {
        std::string folder;
        double startPoint = 0;
        bool perDeck = false;
        std::string historyStamp;
    };
    using Fold = std::pair<Tables, std::set<std::string>>;
    static std::optional<Fold> readFold(const FoldKey& key, const std::vector<std::string>& logs);
    static void writeFold(const FoldKey& key, const Tables& tables, const std::set<std::string>& counted);
    // A load of the local folder: its tables, and what it leaves to write once they are handed on.
    struct LocalLoad {
        Tables tables;
        std::filesystem::path folder;
        FoldKey key;
        // The logs the tables count, and whether the fold is written for them.
        std::set<std::string> counted;
        bool keepsFold = false;
        // The new history, when logs of past cycles are folded into it.
        std::optional<std::string> history;
        // The logs the history holds (the one in place, or the new one once it is on disk).
        std::vector<std::string> foldedLogs;
    };
    static LocalLoad readLocalStats(double startPoint, bool perDeck);
    static void writeLocalFold(const LocalLoad& load);
    enum class HistoryRead { Count, NamesOnly };
    // Counts the named logs into the load; false when logs of past cycles are left unfolded.
    static bool readLogs(const std::vector<std::string>& logs, HistoryRead history, LocalLoad& load);
    static bool readLocalHistory(const std::filesystem::path& file, Tables& into, double startPoint,
                                 bool perDeck, std::set<std::string>& folded);
    // A log's records, and how many elements its array has; none for a text that is not an array.
    struct LogText {
        std::vector<TarotCardStats> records;
        std::size_t elements = 0;
    };
    static std::optional<LogText> readLogText(std::string_view text);
    // Counts a log's or the history's records; true when a log record lay before the cycle start.
    static bool countRecords(Tables& tables, const std::vector<TarotCardStats>& records, RecordKind kind,
                             double startPoint, bool perDeck);
    static TarotCardStats& cardStatsFor(StatsTable& table, const TarotCardStats& record, bool perDeck);
    // The history document: the draws before the cycle start, and the names of the logs folded into
    // it ("folded"), so that logs a stopped fold left behind are never counted twice. A history
    // without that list (an older one) holds no log.
    static foundation::Json historyStatsRecord(const Tables& tables, double startPoint,
                                               const std::vector<std::string>& foldedLogs);
    static std::set<std::string> foldedLogNames(const foundation::Json& history);
    static std::string freeLogName(foundation::Date now, bool cloud, const std::filesystem::path& folder);
    void countDrawnRecords(const foundation::Json& records);
    void sendStatsUpdatedNotificaion();
    void announceLoadedStats();

    // iCloud storage.
    void startCloudLoad();
    void observeCloudNotifications();
    void retrieveStatFileFromSet(const std::set<std::string>& names);
    void retrieveLogFilesFromSet(const std::set<std::string>& names);
    void historyRetrieved(const std::string& contents);
    void setAsideCloudHistory();
    void foldIfItWaitedForTheHistory();
    void logRetrieved(const std::string& name, const std::string& contents);
    bool forgetFoldedCloudLogs(const std::set<std::string>& names);
    void flushLastMonthsStatsFromiCloud();
    void foldCloudLogs();

    std::optional<Tables> tables; // none while not loaded
    bool perDeck = false;
    double cycleStart = 0;
    // Each load counts one up; answers meant for an earlier load are dropped.
    unsigned long long loadGeneration = 0;
    bool loadedFromCloud = false;
    // iCloud: the history and the logs are marked when they are asked for, so overlapping
    // announcements read each of them once per load.
    std::optional<std::string> cloudHistoryFile;
    bool historyPending = false;
    bool historyUnreadable = false;
    bool foldWaitsForHistory = false;
    std::set<std::string> cloudLogFiles;
    // The logs counted in this load, so that a history naming one of them rebuilds the tables.
    std::set<std::string> countedCloudLogs;
    std::set<std::string> expiredLogs;
    // Logs whose draws a written history holds already: a load that still finds them while their
    // deletion is under way must not count them again. Kept across resets until they are gone.
    std::set<std::string> foldedLogs;
    RestartableTimer delayedResetTimer;
    RestartableTimer delayedStatsUpdateNotificationTimer;
    RestartableTimer delayedFlushStatsFromiCloud;
    std::vector<foundation::ObserverToken> cloudObservers;
};
