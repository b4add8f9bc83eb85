#include "app/shell/AppDataEraser.h"

#include "app/UserDefaults.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/services/ImageThumbnails.h"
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

bool removeStored(const std::optional<std::filesystem::path>& item, const std::string& what) {
    if (item && (!FileManager::fileExists(*item) || FileManager::removeItem(*item))) {
        return true;
    }
    Log::message("ERROR: the " + what + " could not be erased");
    return false;
}

// The registry's decks go first, so that it forgets them; their folders go with the other places.
void uninstallUserDecks() {
    auto& decks = TarotDecks::getInstance();
    for (const auto& deck : decks.created()) {
        decks.uninstallTarotDeck(deck);
    }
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
    uninstallUserDecks();
    // A thumbnail being made would write its folder again after the erase.
    services::ImageThumbnails::abandonPendingWork();
    for (const auto& place : foundation::PersonalDataPlaces::all()) {
        erased = removeStored(place.locate(), place.what) && erased;
    }
    foundation::Analytics::shared().clear();
    TarotSpreads::getInstance().reset();
    TarotUserStats::getInstance().reset();
    TarotReadings::getInstance().reset();
    return erased;
}
