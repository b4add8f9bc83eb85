/*
 * Sets up one test of the spread and statistics stores, and provides the helpers those tests
 * share. The constructor fixes the time zone and the manual clock, then installs store links that
 * record each call as text in `linkCalls` or `popUps`. It also keeps an observer that counts
 * notifications by name in `posts`. The destructor drains the main run loop before it resets the
 * loop and removes the links. The static helpers build the store folders, write spread files and
 * read files back.
 */
#include "tests/spreads/SpreadStoreFixture.h"

#include "app/TarotCloudFileManager.h"
#include "app/UserDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/CloudDocumentStore.h"
#include "spreads/SpreadStoreLinks.h"
#include "spreads/TarotSpreads.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using foundation::Json;

SpreadStoreTest::SpreadStoreTest() {
    // Must come before the clock is set and before any date is parsed, because `localDate` reads
    // its text in this zone.
    setenv("TZ", "Europe/London", 1);
    foundation::Clock::shared().useManual(localDate("2017-06-14 10:00:00"));
    SpreadStoreLinks links;
    // Each link turns its arguments into one text, so a test compares a plain list: saving 4
    // spreads records "spreads 4".
    links.loadSpreadReadings = [this](const std::string& ids) { linkCalls.push_back("readings " + ids); };
    links.loadSampleReading = [this] { linkCalls.push_back("sample reading"); };
    links.saveNumberTarotSpreadsSaved = [this](unsigned count) {
        linkCalls.push_back("spreads " + std::to_string(count));
    };
    links.saveNumberTarotStatLogFiles = [this](unsigned count) {
        linkCalls.push_back("logs " + std::to_string(count));
    };
    links.popUp = [this](const std::string& title, const std::string& message) {
        popUps.emplace_back(title, message);
    };
    // From here on the store calls reach this fixture's lambdas, which capture `this`.
    SpreadStoreLinks::install(std::move(links));
    // `postsOf` reads these counts; a name that was never posted is not in the map.
    observer = foundation::NotificationCenter::defaultCenter().addObserver(
        "", [this](const foundation::Notification& notification) { ++posts[notification.name]; });
}

SpreadStoreTest::~SpreadStoreTest() {
    // Queued work runs while the links still point at this fixture, and installing empty links
    // afterwards stops later calls from reaching a destroyed object.
    settle();
    foundation::RunLoop::main().reset();
    SpreadStoreLinks::install({});
}

foundation::Date SpreadStoreTest::localDate(const std::string& text) {
    // In June London is one hour ahead of UTC, so "2017-06-14 10:00:00" is 09:00 UTC.
    return *foundation::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text);
}

void SpreadStoreTest::settle() {
    foundation::RunLoop::main().runUntilIdle();
}

void SpreadStoreTest::advance(double seconds) {
    foundation::RunLoop::main().advance(seconds);
}

fs::path SpreadStoreTest::spreadsFolder() {
    return foundation::Container::shared().documents() / "TarotSpreads";
}

fs::path SpreadStoreTest::statsFolder() {
    return foundation::Container::shared().documents() / "TarotStats";
}

fs::path SpreadStoreTest::cloudFolder() {
    return foundation::Container::shared().root() / "iCloud" / "Documents";
}

void SpreadStoreTest::useICloud(bool on) {
    // Signs in whatever `on` is; only the saved storage choice follows `on`.
    foundation::Container::shared().setICloudSignedIn(true);
    foundation::FileManager::createDirectories(cloudFolder());
    UserDefaults::saveIsiCloudOn(on);
}

void SpreadStoreTest::listCloudDocuments() {
    TarotCloudFileManager::getInstance().iCloudManager()->updateFiles();
    // Runs whatever the update queued on the main loop, so the listing is done before the test
    // looks.
    settle();
}

Json SpreadStoreTest::spreadRecord(foundation::Date created, const Json& changes) {
    // "created" and "edited" start out equal.
    Json record = {{"id", ""},
                   {"reference", ""},
                   {"deck", 1},
                   {"type", 312},
                   {"size", 3},
                   {"cards", "5,-17,80"},
                   {"reversals", true},
                   {"category", 3},
                   {"question", "Q?"},
                   {"notes", ""},
                   {"numerology", ""},
                   {"timescale", ""},
                   {"readings", ""},
                   {"created", TarotSpreads::recordDateText(created)},
                   {"edited", TarotSpreads::recordDateText(created)}};
    // Keys in `changes` replace these defaults and new keys are added.
    record.update(changes);
    return record;
}

std::string SpreadStoreTest::writeSpread(const fs::path& folder, foundation::Date created,
                                         const Json& changes) {
    // A plain write: hundreds of fixture files need no crash safety.
    std::string name = TarotSpreads::fileNameForSpread(created);
    fs::create_directories(folder);
    // The temporary stream is flushed and closed at the end of this statement, before the name is
    // returned.
    std::ofstream(folder / name) << foundation::dumpJson(spreadRecord(created, changes));
    return name;
}

Json SpreadStoreTest::readJson(const fs::path& file) {
    auto contents = foundation::FileManager::readFile(file);
    // A missing file and unparsable text both give an empty Json, so the result cannot tell them
    // apart.
    return contents ? foundation::parseJson(*contents).value_or(Json()) : Json();
}

std::vector<std::string> SpreadStoreTest::filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (std::string& name : foundation::FileManager::contentsOfDirectory(folder)) {
        // Skips hidden entries such as ".DS_Store"; the rest keep the order the directory listing
        // gives.
        if (name.front() != '.') {
            names.push_back(std::move(name));
        }
    }
    return names;
}

int SpreadStoreTest::postsOf(const std::string& name) const {
    auto found = posts.find(name);
    // Uses `find` rather than `operator[]`, so a const lookup of an unknown name gives 0 without
    // adding an entry.
    return found == posts.end() ? 0 : found->second;
}
