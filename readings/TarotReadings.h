#pragma once

#include "platform/foundation/Json.h"
#include "readings/TarotReading.h"
#include "readings/TarotReadingObserver.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TarotSpread;

namespace foundation {
class WriteThroughQueue;
}

// The one store of the client's online readings: every reading in memory by its service id, one
// record file each in Documents/TarotReadings, the sample reading of the resources, the readings
// the user deleted, and the readings with a response the user has not seen. It asks the service
// for the account's readings, for changes of one, for an unknown one, and sends a spread a reader
// asked for; results go to one weakly held observer. Made on first use; main thread only, but for
// what follows the writes on the ".readings.writethrough" queue: the replacements and removals of
// its reading files and the unsent replies' changes, which land there in the order made. Until
// they have, the store's loads read the files as given to the queue.
class TarotReadings final {
  public:
    using ReadingList = std::vector<std::shared_ptr<TarotReading>>;

    // The store, read again from storage when the app's container has changed since.
    static TarotReadings& getInstance();
    TarotReadings(const TarotReadings&) = delete;
    TarotReadings& operator=(const TarotReadings&) = delete;

    // Documents/TarotReadings, made when missing; none when it cannot be made.
    static std::optional<std::filesystem::path> tarotReadingsDirectory();
    // Puts a file of the readings (a reading's record, the attachment types) in place with `bytes`,
    // and answers whether it holds them; false when they cannot be put in its place. A file that
    // holds them already is left as it is: the account's whole list comes at every open of My
    // Readings, and the types with every list of packages, mostly unchanged. The file holds the
    // new bytes when it answers, and `writeThroughQueue` flushes them and the folder afterwards, so
    // a refresh that brings a reader's answer does not wait for the disk; a crash leaves the old
    // file or the new one, whole.
    static bool writeReadingFile(const std::filesystem::path& file, std::string_view bytes);
    static foundation::WriteThroughQueue& writeThroughQueue();

    void createInstanceData();
    // Reads the store again and tells the observer. A reading that was already in memory stays
    // the same object with the new record, so screens showing it keep following it.
    TarotReadings& reset();

    // The stored reading; when there is none and the user did not delete it, it is fetched, and the
    // observer hears of it once it arrives.
    std::shared_ptr<TarotReading> getReadingWithID(unsigned readingID);
    // No such reading can come onto the device: no id, or the user deleted it.
    bool isReadingGone(unsigned readingID) const;
    bool hasReadingBeenDeleted(const std::string& readingID) const;
    void saveNewReading(const std::shared_ptr<TarotReading>& reading);
    // Writes the records of a downloaded list (skipping deleted ones and records without a valid
    // id) and, when any was written, resets the store. Answers the number of files written; a file
    // that held its record already counts, as it holds the record just as a written one would.
    unsigned saveUploadedReadings(const foundation::Json& records);
    void addReadingToLists(const std::shared_ptr<TarotReading>& reading);
    void deleteReading(const std::shared_ptr<TarotReading>& reading);
    ReadingList sortedReadingsList() const;
    static ReadingList sortReadingList(ReadingList list);
    void loadSavedReadings();
    void loadSampleReading();
    bool isSampleReading(const TarotReading& reading) const;
    std::shared_ptr<TarotReading> getSampleReading() const { return sampleReading; }

    // The readings of a saved spread's id list; empty unless every id not deleted is stored.
    ReadingList getSpreadReadings(const std::string& readingIDs) const;
    // Asks for all the account's readings when an id of the list is not stored.
    void loadSpreadReadings(const std::string& readingIDs);
    static bool anyIncompleteReadingsInList(const ReadingList& list);

    bool readingHasNewResponse(unsigned readingID) const { return readingResponses.contains(readingID); }
    void markReadingResponseViewed(unsigned readingID) { readingResponses.erase(readingID); }

    void addReadingsObserver(std::weak_ptr<TarotReadingObserver> observer) {
        readingObserver = std::move(observer);
    }
    void removeReadingsObserver() { readingObserver.reset(); }

    // Requests; each answers whether it was sent (not without an account).
    bool uploadAllReadings();
    // `asker`: the screen waiting for this reading's answer with its overlay up. It hears the answer
    // whoever holds the store's observer slot then (an app URL waiting for its reading takes it).
    bool checkForReadingUpdates(const std::shared_ptr<TarotReading>& reading,
                                std::weak_ptr<TarotReadingObserver> asker = {});
    bool getReadingFromServer(unsigned readingID);
    // Sends the spread a reader asked for. Unlike the other requests, its failure is told to the
    // user, who may send it again: the spread and reading are kept for that.
    void submitSpread(const std::shared_ptr<TarotSpread>& spread,
                      const std::shared_ptr<TarotReading>& reading);
    void checkAllReadingsForUpdates();

    std::shared_ptr<TarotSpread> readingSpread;
    std::shared_ptr<TarotReading> readingUpdated;

    // Posted on iPad when a reading's new spread reached the service; the object is the reading.
    static constexpr char newSpreadAddedNotification[] = "NewSpreadAddedToReading";

  private:
    TarotReadings();

    void parseReadingsUploadResponse(const foundation::Json& answer);
    void parseReadingUpdateResponse(const foundation::Json& answer,
                                    const std::weak_ptr<TarotReadingObserver>& asker);
    void parseFetchReadingResponse(unsigned requestedID, const foundation::Json& answer);
    void parseSpreadSubmitResponse(const foundation::Json& answer);
    void failedToConnect();
    void failedToSubmitSpread(const std::string& message);
    void tellNoUpdate(const std::shared_ptr<TarotReading>& reading,
                      const std::weak_ptr<TarotReadingObserver>& asker = {});
    void tellUpdate(const std::shared_ptr<TarotReading>& reading,
                    const std::weak_ptr<TarotReadingObserver>& asker = {});
    // Who hears an answer: the store's observer, and the one who asked when that is someone else.
    std::vector<std::shared_ptr<TarotReadingObserver>>
    listeners(const std::weak_ptr<TarotReadingObserver>& asker) const;
    std::shared_ptr<TarotReadingObserver> observer() const { return readingObserver.lock(); }
    // The ids of a comma-separated list less the deleted ones.
    std::vector<std::string> remainingIDs(const std::string& readingIDs) const;

    // The account's readings by their service id. The bundled sample carries an id too, one the
    // service may give a real reading, so it is kept apart and never answers for an id.
    std::map<std::string, std::shared_ptr<TarotReading>> readings;
    std::set<std::string> readingKeys;
    std::shared_ptr<TarotReading> sampleReading;
    std::set<unsigned> readingResponses;
    std::weak_ptr<TarotReadingObserver> readingObserver;
    unsigned long long containerGeneration = 0;
};
