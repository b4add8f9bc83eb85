#include "app/shell/AppDataEraser.h"

#include "app/UserDefaults.h"
#include "decks/DeckRegistryCache.h"
#include "decks/TarotDecks.h"
#include "decks/UserDecks.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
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

bool removeStored(const std::optional<std::filesystem::path>& item, const char* what) {
    if (item && (!FileManager::fileExists(*item) || FileManager::removeItem(*item))) {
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
    // The registry's cache of what it read at launch names each user deck and its artist, and the
    // list thumbnails hold the user's own card pictures.
    const bool cacheErased = removeStored(DeckRegistryCache::defaultFile(), "deck cache");
    // One being made would write the folder again.
    services::ImageThumbnails::abandonPendingWork();
    const bool thumbnailsErased = removeStored(services::ImageThumbnails::cacheFolder(), "picture thumbnails");
    return removeStored(UserDecks::userTarotDecksDirectory(), "user decks") && cacheErased && thumbnailsErased;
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
    erased = removeStored(TarotSpreads::tarotSpreadsDirectory(), "saved spreads") && erased;
    erased = removeStored(TarotUserStats::tarotStatsDirectory(), "statistics") && erased;
    // Turning iCloud on again must bring back nothing of what was erased here.
    erased = removeStored(foundation::Container::shared().iCloudStorage(), "iCloud documents") && erased;
    // The client's reading conversations, one file each.
    erased = removeStored(foundation::Container::shared().documents() / "TarotReadings", "reading files") &&
             erased;
    erased = eraseUserDecks() && erased;
    TarotSpreads::getInstance().reset();
    TarotUserStats::getInstance().reset();
    TarotReadings::getInstance().reset();
    return erased;
}
