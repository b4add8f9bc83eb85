#include "app/shell/AppDataEraser.h"

#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/services/NotificationScheduler.h"
#include "readings/ClientAssignments.h"
#include "readings/TarotReadings.h"
#include "service/UserAccount.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

#include <filesystem>
#include <optional>

namespace {

using foundation::FileManager;
using foundation::Log;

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
    erased = !UserAccount::getMorvaneUserAccountEmailAddr() &&
             !UserAccount::getMorvaneUserAccountPassword() && erased;
    UserDefaults::deleteAllUserSettings();
    erased = UserDefaults::deleteMirroredProfileSettings() && erased;
    // The forecasts the widget and the notifications show are drawn from the user's own spreads.
    erased = UserDefaults::deleteSharedStores() && erased;
    services::NotificationScheduler::shared().cancelAll();
    erased = removeFolder(TarotSpreads::tarotSpreadsDirectory(), "saved spreads") && erased;
    erased = removeFolder(TarotUserStats::tarotStatsDirectory(), "statistics") && erased;
    // Turning iCloud on again must bring back nothing of what was erased here.
    erased = removeFolder(foundation::Container::shared().iCloudStorage(), "iCloud documents") && erased;
    // The client's reading conversations, one file each.
    erased = removeFolder(foundation::Container::shared().documents() / "TarotReadings", "reading files") &&
             erased;
    erased = eraseUserDecks() && erased;
    TarotSpreads::getInstance().reset();
    TarotUserStats::getInstance().reset();
    TarotReadings::getInstance().reset();
    return erased;
}
