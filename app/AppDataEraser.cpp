/*
 * Erases everything the user has made or stored: the assignments database, the account's
 * credentials, the settings, the saved spreads, the statistics, the reading files and the user
 * decks. It then resets the in-memory spreads and statistics. Every step runs whatever happened
 * before it, and the answer is true only when each one succeeded.
 */
#include "app/AppDataEraser.h"

#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "readings/ClientAssignments.h"
#include "service/UserAccount.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

#include <filesystem>
#include <optional>

namespace {

using foundation::FileManager;
using foundation::Log;

// True when the folder is gone afterwards, whether it was removed now or was never there; having
// no path at all counts as a failure and is logged.
bool removeFolder(const std::optional<std::filesystem::path>& folder, const char* what) {
    if (folder && (!FileManager::fileExists(*folder) || FileManager::removeItem(*folder))) {
        return true;
    }
    Log::message(std::string("ERROR: the ") + what + " could not be erased");
    return false;
}

bool eraseUserDecks() {
    auto& decks = TarotDecks::getInstance();
    for (const auto& deck : decks.created()) {
        decks.uninstallTarotDeck(deck);
    }
    return removeFolder(UserDecks::userTarotDecksDirectory(), "user decks");
}

} // namespace

bool AppDataEraser::eraseApplicationData() {
    ClientAssignments::deleteAssignmentsDB();
    bool erased = !FileManager::fileExists(ClientAssignments::assignmentsDBPath());
    UserAccount::deleteMorvaneUserAccount();
    // Credentials count as erased only when neither can be read back. Each step is written before
    // `&& erased`, so it still runs after an earlier step has failed.
    erased = !UserAccount::getMorvaneUserAccountEmailAddr() &&
             !UserAccount::getMorvaneUserAccountPassword() && erased;
    UserDefaults::deleteAllUserSettings();
    erased = UserDefaults::deleteMirroredProfileSettings() && erased;
    erased = removeFolder(TarotSpreads::tarotSpreadsDirectory(), "saved spreads") && erased;
    erased = removeFolder(TarotUserStats::tarotStatsDirectory(), "statistics") && erased;
    // The client's reading conversations, one file each.
    erased = removeFolder(foundation::Container::shared().documents() / "TarotReadings", "reading files") &&
             erased;
    erased = eraseUserDecks() && erased;
    TarotSpreads::getInstance().reset();
    TarotUserStats::getInstance().reset();
    return erased;
}
