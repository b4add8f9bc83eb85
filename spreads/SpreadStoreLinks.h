#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TarotReader;
class TarotReading;
class TarotSpread;
class UserSpread;

// What the saved-spread store, the drawn spread and the card statistics ask of the parts of the
// app that sit above them: the online readings and the account's counters. The app installs the
// links once at start-up, before the stores are built; a link left empty does nothing. Any thread
// may read them; the stores call every link on the main thread.
struct SpreadStoreLinks {
    // The readings store: fetch the readings of a comma-separated id list the device lacks, load
    // the sample reading, and look up the readings of such a list.
    std::function<void(const std::string& readingIDs)> loadSpreadReadings;
    std::function<void()> loadSampleReading;
    std::function<std::vector<std::shared_ptr<TarotReading>>(const std::string& readingIDs)>
        getSpreadReadings;
    // The sample reading, which belongs to the sample spread alone: its id is one a real reading
    // of the account may have. Null once the user deleted it.
    std::function<std::shared_ptr<TarotReading>()> getSampleReading;
    // The readings store: whether any of the readings is still active (a request not yet complete).
    std::function<bool(const std::vector<std::shared_ptr<TarotReading>>& readings)>
        anyIncompleteReadingsInList;
    // The readings store: send a saved spread as the new spread a reading's reader asked for.
    std::function<void(const std::shared_ptr<TarotSpread>& spread,
                       const std::shared_ptr<TarotReading>& reading)>
        submitSpread;
    // A reading's id on the service, for the id list a saved spread keeps.
    std::function<unsigned(const TarotReading& reading)> readingWebID;
    // The readers directory: a reader's name, and a follower that reports how many listed readers
    // can read the spread, at once and whenever the list arrives, for as long as its handle lives.
    std::function<std::string(const TarotReader& reader)> readerName;
    std::function<std::shared_ptr<void>(std::weak_ptr<UserSpread> spread,
                                        std::function<void(std::size_t count)> report)>
        followSpreadReaders;
    // The account's counters that the support mail reports.
    std::function<void(unsigned count)> saveNumberTarotSpreadsSaved;
    std::function<void(unsigned count)> saveNumberTarotStatLogFiles;
    // Where the stores' alerts go instead of PopUps (tests).
    std::function<void(const std::string& title, const std::string& message)> popUp;

    static void install(SpreadStoreLinks links);
    static SpreadStoreLinks current();
    // An alert with one "OK" button on the front-most screen (PopUps), or the installed link.
    static void showPopUp(const std::string& title, const std::string& message);
    // The spread has readings and one of them is still active: it may not be deleted.
    static bool spreadHasActiveReading(const UserSpread& spread);
    // Runs `call` with the installed links on the main queue (from any thread).
    static void callOnMain(std::function<void(const SpreadStoreLinks& links)> call);
};
