#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TarotReading;

// What the saved-spread store, the drawn spread and the card statistics ask of the parts of the
// app that sit above them: the online readings, the account's counters and the pop-up alerts. The app installs the links once at start-up, before the stores are built;
// a link left empty does nothing (the pop-up is then only logged). Any thread may read them; the
// stores call every link on the main thread.
struct SpreadStoreLinks {
    // The readings store: fetch the readings of a comma-separated id list the device lacks, load
    // the sample reading, and look up the readings of such a list.
    std::function<void(const std::string& readingIDs)> loadSpreadReadings;
    std::function<void()> loadSampleReading;
    std::function<std::vector<std::shared_ptr<TarotReading>>(const std::string& readingIDs)> getSpreadReadings;
    // A reading's id on the service, for the id list a saved spread keeps.
    std::function<unsigned(const TarotReading& reading)> readingWebID;
    // The account's counters that the support mail reports.
    std::function<void(unsigned count)> saveNumberTarotSpreadsSaved;
    std::function<void(unsigned count)> saveNumberTarotStatLogFiles;
    // An alert with one "OK" button on the front-most screen.
    std::function<void(const std::string& title, const std::string& message)> popUp;

    static void install(SpreadStoreLinks links);
    static SpreadStoreLinks current();
    // Shows the pop-up through the installed link, or logs it when there is none.
    static void showPopUp(const std::string& title, const std::string& message);
    // Runs `call` with the installed links on the main queue (from any thread).
    static void callOnMain(std::function<void(const SpreadStoreLinks& links)> call);
};
