#pragma once

#include "numerology/ForecastSpreadSource.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ObserverToken.h"
#include "spreads/RestartableTimer.h"
#include "spreads/TarotSpread.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace foundation {
class DateFormatter;
class WriteThroughQueue;
} // namespace foundation
namespace services {
class CloudDocument;
}

// The user's saved spreads: one JSON file "<created second>.spread" per spread, in
// Documents/TarotSpreads or, while the user keeps data in iCloud, as documents of the app's iCloud
// container (known through TarotCloudFileManager). The storage place is decided afresh at every
// load, save and delete. With the load limit on, only the 100 newest files are read; the others
// wait in `excess`. Changes are announced by "TarotSpreadsUpdate", 1.0 s after the last of a burst.
//
// One instance, built on first use on whichever thread asks (the launch preload runs it on the
// ".initFiles" queue) and never released. Once built, its lists are read and changed on the main
// thread only: file listing and parsing run on the ".initFiles" queue and hand their records back
// to the main queue, and iCloud completions arrive on the main thread. A local file is written on
// the main thread and reaches the disk afterwards on the ".spreads.writethrough" queue: a new file
// is in place at once, a changed one takes its old file's place there once its bytes are flushed,
// and a deleted one goes there too, after the saves before it. Reads of the files wait for the
// queue first. The list itself also changes under a lock, because the forecast writer copies the
// forecast spreads from its own queue.
class TarotSpreads final : public ForecastSpreadSource {
  public:
    using SpreadList = std::vector<std::shared_ptr<TarotSpread>>;

    static constexpr std::size_t savedListLimit = 100;
    static constexpr double announcementDelay = 1.0;
    static constexpr char updateNotification[] = "TarotSpreadsUpdate";

    // Built once; a caller that asks while another thread builds waits for the build.
    static TarotSpreads& getInstance();
    // The store once built, none while it is being built (its files read at launch); any thread.
    static TarotSpreads* builtInstance();
    // Runs `block` on the main queue once the store is built, at once when it is. Main thread.
    static void whenBuilt(std::function<void()> block);
    // The serial queue that preloads the store at launch and reads the files of later loads.
    static foundation::DispatchQueue& initFilesQueue();
    // Builds the store, after the spread templates' index, on the ".initFiles" queue (at launch).
    static void preloadAtLaunch();
    // Flushes the spread files to the disk after their saves and deletes have answered.
    static foundation::WriteThroughQueue& writeThroughQueue();
    // Returns once every save and delete of a spread file asked for so far is on the disk (each is
    // in the file system as soon as it answers). Any thread.
    static void waitForWrites();
    // For a stopping app: a load reading files on the ".initFiles" queue stops at its next file and
    // installs nothing, so the queue is free at once. No file is changed by a load that stops.
    static void cancelLoading();
    // Loads run to the end again (tests that cancelled).
    static void resumeLoading();
    // A store built from the storage chosen now, sample included. The app uses getInstance(); tests
    // build their own and let the main queue run before they drop it.
    TarotSpreads();
    TarotSpreads(const TarotSpreads&) = delete;
    TarotSpreads& operator=(const TarotSpreads&) = delete;

    // Reads the spreads again from the storage chosen now (the sample is not added again) and
    // announces the change once they are in.
    TarotSpreads& reset();

    // Main thread.
    const SpreadList& spreads() const { return spreadList; }
    const std::vector<std::string>& loadedFiles() const { return loadedFileList; }
    const std::vector<std::string>& excess() const { return excessFiles; }
    const std::vector<unsigned>& categories() const { return categoryList; }
    const std::map<unsigned, unsigned>& categoryCounter() const { return categoryCounts; }
    bool warningGiven() const { return limitWarningGiven; }

    // Tops the list up to 100 from `excess` (the saved lists call it when they close).
    void loadExcessSpreads();
    // The load-limit warning, once per build or reset.
    void spreadListLimitedWarning();
    void deleteSpread(const std::shared_ptr<TarotSpread>& spread);
    std::shared_ptr<TarotSpread> findSpreadByFilename(const std::string& filename) const;
    std::shared_ptr<TarotSpread> findSpreadWithFilename(const std::string& filename) const {
        return findSpreadByFilename(filename);
    }
    std::shared_ptr<TarotSpread> getSpreadofType(unsigned type, const std::string& timescale) const;
    SpreadList getAllSpreadsInCategory(unsigned category) const;
    void sortSpreadCategories();
    // The spreads whose readings were handed to the readings store and whose id list holds the id.
    SpreadList getReadingSpreads(unsigned readingID) const;
    // Stores the service's spread dictionaries (an array, or a single object) that are not on the
    // device yet; anything that is not an object is skipped.
    void saveUploadedSpreads(const foundation::Json& uploaded);

    // Stores a new spread under the name of its creation second. When a spread of that second is
    // stored already, the record moves on to the next free second (its created and edited times
    // with it), so every drawn spread gets a file of its own; false, leaving the record unstored and
    // without a file name, when no free name is found, there is no place to store it or the file
    // cannot be written.
    static bool saveNew(const std::shared_ptr<TarotSpread>& spread);
    // False when the local file could not be written (full disk, read-only folder); an iCloud save
    // is handed to the document store and answers true.
    static bool saveSpread(const std::shared_ptr<TarotSpread>& spread);
    static bool saveEdits(const std::shared_ptr<TarotSpread>& spread);
    // The attribute saves change nothing for a missing record or the sample spread.
    static void saveAttributeQuestion(const std::shared_ptr<TarotSpread>& spread,
                                      const std::optional<std::string>& question);
    static void saveAttributeNotes(const std::shared_ptr<TarotSpread>& spread,
                                   const std::optional<std::string>& notes);
    static void saveAttributeReadings(const std::shared_ptr<TarotSpread>& spread,
                                      const std::optional<std::string>& readings);
    static void saveAttributeWebid(const std::shared_ptr<TarotSpread>& spread, unsigned webid);
    static void saveAttributeWebReference(const std::shared_ptr<TarotSpread>& spread,
                                          const std::optional<std::string>& reference);
    static void updateSpreadAddReading(const std::shared_ptr<TarotSpread>& spread, unsigned readingID);
    // Replaces the record's dictionary by the service's one, keeping the local "category".
    static void saveUpdatesFromWebsite(const std::shared_ptr<TarotSpread>& spread,
                                       const foundation::Json& fromWebsite);

    static void buildSpreadDictionary(TarotSpread& spread);
    static std::shared_ptr<TarotSpread> parseSpreadDictionary(foundation::Json dictionary);
    // The fields of a record, each from the member `member` answers for its key.
    static void readSpreadFields(TarotSpread& spread,
                                 const std::function<const foundation::Json&(std::string_view key)>& member);
    static std::shared_ptr<TarotSpread> parseSavedSpreadFile(const std::filesystem::path& file);
    static std::string fileNameForSpread(foundation::Date created);
    // Documents/TarotSpreads, made when missing; none (and a log line) when it cannot be made.
    static std::optional<std::filesystem::path> tarotSpreadsDirectory();
    static bool iCloudSavedSpreads();
    // "yyyy-MM-dd HH:mm:ss" in the local zone, the form of "created" and "edited".
    static std::string recordDateText(foundation::Date date);
    static std::optional<foundation::Date> recordDate(const std::string& text);
    // Descending by the number each name starts with, so the newest saved spreads come first.
    static bool isNewerFileName(const std::string& left, const std::string& right);
    // A saved spread's values as the forecast writer reads them.
    static ForecastSpread forecastSpread(const TarotSpread& spread);

    // The saved spreads of the forecast templates, in list order; any thread.
    std::vector<ForecastSpread> savedForecastSpreads() const override;

  private:
    struct LocalLoad {
        SpreadList spreads;
        std::vector<std::string> excess;
    };
    enum class Place { Local, Cloud };
    // Whether a save writes a file of a new name or replaces the record's file.
    enum class Write { New, Replacing };

    static const foundation::DateFormatter& recordDateFormatter();
    static bool loadingCancelled();
    static bool writeSpread(const TarotSpread& spread, Write write);
    // None when the loading was cancelled meanwhile.
    static std::optional<LocalLoad> readLocalSpreads(bool limitOn);
    static SpreadList parseLocalFiles(const std::vector<std::string>& paths);
    static std::optional<std::filesystem::path> localFilePath(const std::string& filename);
    static std::shared_ptr<TarotSpread> parseDocumentContents(std::string contents);
    // The record a saved file's contents hold; none (and a log line naming the file) when they are
    // missing or unreadable.
    static std::shared_ptr<TarotSpread> parseSavedSpreadContents(std::optional<std::string> contents,
                                                                 const std::string& name);

    void loadSavedSpreads();
    void installLocalLoad(LocalLoad load);
    void appendLoaded(const std::shared_ptr<TarotSpread>& spread);
    void markLoaded(const std::string& filename);
    void unmarkLoaded(const std::string& filename);
    void startCloudLoad();
    void observeCloudNotifications();
    void retrieveCloudSpreadFilesFromSet(const std::set<std::string>& names);
    void loadSavedSpreadFromiCloud(const std::string& name);
    void cloudSpreadRetrieved(const std::string& name,
                              const std::shared_ptr<services::CloudDocument>& document,
                              const std::string& error);
    void spreadFilesDeleted(const std::set<std::string>& names);
    void loadSampleSpread();
    void checkForSpreadReading(const std::shared_ptr<TarotSpread>& spread);
    static bool hasForecastToWrite(const TarotSpread& spread);
    void checkForSpreadForecast(const std::shared_ptr<TarotSpread>& spread);
    void sortSpreadList();
    void changeSpreadList(const std::function<void(SpreadList&)>& change);
    void sendSpreadsUpdatedNotificaion();
    bool isNameTaken(const std::string& filename, Place place) const;
    bool isLoadedOrRequested(const std::string& filename) const;
    void forgetLoaded(const std::string& filename);
    void saveUploadedSpread(const foundation::Json& dictionary, Place place,
                            std::set<std::string>& storedNames, unsigned& stored);
    void uploadedSpreadStored(const std::string& name, const std::string& filename, const std::string& data);

    mutable std::mutex listLock;
    SpreadList spreadList;
    std::vector<std::string> loadedFileList;
    // The same names, for the lookups each loaded or saved spread makes.
    std::unordered_set<std::string> loadedFileIndex;
    std::vector<std::string> excessFiles;
    std::vector<unsigned> categoryList;
    std::map<unsigned, unsigned> categoryCounts;
    std::set<std::shared_ptr<TarotSpread>> readSpreads;
    bool limitWarningGiven = false;
    RestartableTimer delayedSpreadsUpdateNotificationTimer;
    // iCloud documents asked for and not yet answered, so overlapping lists fetch each once.
    std::set<std::string> requestedFiles;
    // Files deleted while a load was reading, so its late records do not bring them back.
    std::set<std::string> droppedFiles;
    // Each load counts one up; answers meant for an earlier load are dropped.
    unsigned long long loadGeneration = 0;
    foundation::ObserverToken cloudUpdateObserver;
    foundation::ObserverToken cloudDeleteObserver;
};
