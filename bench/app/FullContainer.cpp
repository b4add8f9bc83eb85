/*
 * Sets up a scratch app container at a given root using the app's own APIs. The constructor wipes
 * the folder and points the shared container and preferences at it. It then writes user defaults
 * and marks help pages as seen. Next it adds shop decks, user decks, saved spreads and statistics
 * logs, in that order. Shop decks are staged as packages, with the bundle's deck database copied
 * and its meta row rewritten, then installed, and the staging folder is deleted. Any step that
 * fails throws std::runtime_error, so a container that is built is complete.
 */
#include "FullContainer.h"

#include "app/Database.h"
#include "app/HelpPopUpViewController.h"
#include "app/UserDefaults.h"
#include "bench/common/RecordFiles.h"
#include "decks/TarotDeck.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Preferences.h"
#include "service/UserAccount.h"
#include "spreads/TarotUserStats.h"
#include "tests/TestPaths.h"

#include <stdexcept>
#include <string>

namespace fs = std::filesystem;
using foundation::Date;

FullContainer::FullContainer(fs::path root, const Contents& contents) : folder(std::move(root)) {
    // Everything under the root is erased first so files from an earlier run cannot leak in; the
    // root must be a folder that is safe to delete.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // This must come before the defaults and records below, since addSavedSpreads writes under
    // Container::shared().documents().
    foundation::Container::setShared(folder, bundle());
    foundation::Preferences::resetAll();
    UserDefaults::saveTarotSpreadLimitSavedList(contents.limitSavedSpreads);
    UserDefaults::saveIsFirstiCloudLaunch(false);
    // Forecast spreads carry numerology only for a user with a birth date; their days are notified.
    UserDefaults::saveUserDateOfBirth(*foundation::DateFormatter("yyyy-MM-dd").dateFromString("1985-03-14"));
    UserDefaults::saveDailyTarotCard(true);
    // Its user has met the guide each screen shows on a first visit.
    for (const char* page : {"Welcome", "Tarot", "Spreads", "CardPicker", "CardGuide", "Decks", "DeckShop",
                             "DeckCreator", "Forecast", "Numerology", "Readers", "Packages", "ReplyInReading",
                             "PhotoForReading", "NewSpreadForReading"}) {
        HelpPopUpViewController::setPageHelperHasBeenSeen(page);
    }
    for (const auto& video : contents.seenReaderVideos) {
        UserDefaults::setReadersVideoHasBeenSeen(video);
    }
    addShopDecks(contents.shopDecks);
    addUserDecks(contents.userDecks);
    addSavedSpreads(contents.savedSpreads, contents.forecastSpreads);
    addStatisticsLogs(contents.statisticsLogs);
    if (contents.fullName) {
        UserDefaults::saveUsersFullName(*contents.fullName);
    }
    if (const auto& account = contents.account) {
        UserAccount::setMorvaneUserAccountLogin(account->email, account->password, 0, account->groups);
    }
}

fs::path FullContainer::bundle() {
    return test_paths::bundleDir();
}

// Each shop deck arrives as the store delivers it: a package whose Contents folder holds the deck.
void FullContainer::addShopDecks(std::size_t count) {
    TarotDecks decks;
    const fs::path packages = folder / "packages";
    for (std::size_t i = 0; i < count; ++i) {
        // For i = 3 this gives productID "com.morvane.deck3", meta id 1003 and name "Shop deck 3",
        // so no two shop decks share an id or product.
        const std::string productID = "com.morvane.deck" + std::to_string(i);
        const fs::path contents = packages / productID / "Contents";
        fs::create_directories(contents);
        fs::copy_file(bundle() / "tarotdeck.sqlite", contents / "tarotdeck.sqlite");
        Database db;
        db.openDB((contents / "tarotdeck.sqlite").string());
        // With no WHERE clause, every row of meta gets these values.
        auto meta = db.openRS("UPDATE meta SET id = ?, productID = ?, name = ?");
        meta->bind(1, 1000 + static_cast<long long>(i));
        meta->bind(2, productID);
        meta->bind(3, "Shop deck " + std::to_string(i));
        meta->run();
        // An install failure throws at once, leaving this deck's package and any earlier ones on
        // disk.
        if (!decks.installDeckFromPackage(packages / productID, productID)) {
            throw std::runtime_error("a shop deck could not be installed");
        }
    }
    // The staging packages go only after every deck is installed; with a count of 0 the folder was
    // never made and nothing is removed.
    fs::remove_all(packages);
}

void FullContainer::addUserDecks(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const auto directory = UserDecks::createUserTarotDeck("My deck " + std::to_string(i));
        if (!directory) {
            throw std::runtime_error("a user deck could not be made");
        }
        const auto deck = TarotDecks::loadTarotDeck(*directory);
        UserDecks::prepopulateUserDeck(deck);
        // Each user deck is filled before this check, so a deck that is still incomplete after
        // prepopulating aborts the whole build.
        if (!UserDecks::isUserDeckComplete(deck)) {
            throw std::runtime_error("a user deck is not complete");
        }
    }
}

void FullContainer::addSavedSpreads(std::size_t count, std::size_t forecasts) {
    RecordFiles::writeSavedSpreads(foundation::Container::shared().documents() / "TarotSpreads", count,
                                   forecasts, Date::now());
}

void FullContainer::addStatisticsLogs(std::size_t count) {
    const auto stats = TarotUserStats::tarotStatsDirectory();
    if (!stats) {
        throw std::runtime_error("no statistics folder");
    }
    // With the default 1095 logs over the 365 passed here, that comes to three logs a day, dated
    // back from now.
    RecordFiles::writeStatisticsLogs(*stats, count, 365, Date::now());
}
