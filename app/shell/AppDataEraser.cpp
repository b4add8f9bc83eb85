#include "app/shell/AppDataEraser.h"

#include "app/UserDefaults.h"
#include "app/shell/KKKeychain.h"
#include "app/shell/KKPasscodeLock.h"
#include "app/shell/StoreFlushes.h"
#include "decks/TarotDecks.h"
#include "platform/foundation/Analytics.h"
#include "platform/foundation/Container.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersonalDataPlaces.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "platform/services/ImageThumbnails.h"
#include "platform/services/NotificationScheduler.h"
#include "readings/ClientAssignments.h"
#include "readings/TarotReadings.h"
#include "service/DeviceRegistration.h"
#include "service/UserAccount.h"
#include "spreads/TarotSpreads.h"
#include "spreads/TarotUserStats.h"

#include <array>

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

bool eraseDeskDatabase() {
    ClientAssignments::deleteAssignmentsDB();
    return !FileManager::fileExists(ClientAssignments::assignmentsDBPath());
}

bool eraseAccount() {
    UserAccount::deleteMorvaneUserAccount();
    // While the push token is still stored: the device is unlinked from the account as at a logout.
    DeviceRegistration::registerWithService();
    return !UserAccount::getMorvaneUserAccountEmailAddr() && !UserAccount::getMorvaneUserAccountPassword();
}

bool eraseSettings() {
    UserDefaults::deleteAllUserSettings();
    return true;
}

// The forecasts the widget and the notifications show are drawn from the user's own spreads.
bool eraseSharedStores() {
    return UserDefaults::deleteSharedStores();
}

bool cancelNotifications() {
    services::NotificationScheduler::shared().cancelAll();
    return true;
}

// The registry's decks go first, so that it forgets them; their folders go with the other places.
bool uninstallUserDecks() {
    auto& decks = TarotDecks::getInstance();
    for (const auto& deck : decks.created()) {
        decks.uninstallTarotDeck(deck);
    }
    // A thumbnail being made would write its folder again after the erase.
    services::ImageThumbnails::abandonPendingWork();
    return true;
}

bool erasePersonalPlaces() {
    bool erased = true;
    for (const auto& place : foundation::PersonalDataPlaces::all()) {
        erased = removeStored(place.locate(), place.what) && erased;
    }
    return erased;
}

bool eraseAnalytics() {
    foundation::Analytics::shared().clear();
    return true;
}

bool readStoresAgain() {
    TarotSpreads::getInstance().reset();
    TarotUserStats::getInstance().reset();
    TarotReadings::getInstance().reset();
    return true;
}

bool unlock() {
    return KKKeychain::setString("NO", KKPasscodeLock::passcodeOnKey) &&
           KKKeychain::setString("", KKPasscodeLock::passcodeKey);
}

// In this order; the lock comes off last, and only when everything before it is gone. The decks go
// before the settings: the deck registry, when a launch that finishes an erase builds it here,
// stores each deck's back and cloth in the settings, the user's own decks' too.
constexpr std::array<bool (*)(), AppDataEraser::pieceCount> pieces = {
    &eraseDeskDatabase,
    &eraseAccount,
    &uninstallUserDecks,
    &eraseSettings,
    &UserDefaults::deleteMirroredProfileSettings,
    &eraseSharedStores,
    &cancelNotifications,
    &erasePersonalPlaces,
    &eraseAnalytics,
    &readStoresAgain,
};

// The record goes only once every change of the erase is on the disk, the lock's removal last of
// all: an end of the system before then finds it and erases again. The keychain's queue, which
// flushes that removal, drops it after the flush, so the main thread waits for no keychain flush.
void dropRecordOnceOnDisk(const std::filesystem::path& record) {
    StoreFlushes::waitForFileStores();
    foundation::Keychain::shared().writeThroughQueue().queue().async([record] {
        FileManager::removeItem(record);
        FileManager::flushToDisk(record);
    });
}

} // namespace

std::filesystem::path AppDataEraser::eraseRecordFile() {
    return foundation::Container::shared().library() / "EraseUnderWay";
}

bool AppDataEraser::eraseApplicationData(const PieceErased& pieceErased) {
    // Without the record an erase cut short would never be finished: nothing is erased then.
    if (!FileManager::fileExists(eraseRecordFile()) &&
        !FileManager::writeFileAtomically(eraseRecordFile(), "")) {
        Log::message("ERROR: the erase could not be recorded, so it did not start");
        return false;
    }
    bool erased = true;
    for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
        erased = pieces[piece]() && erased;
        if (pieceErased) {
            pieceErased(piece);
        }
    }
    if (!erased || !unlock()) {
        return false;
    }
    dropRecordOnceOnDisk(eraseRecordFile());
    return true;
}

std::optional<bool> AppDataEraser::finishEraseUnderWay() {
    if (!FileManager::fileExists(eraseRecordFile())) {
        return std::nullopt;
    }
    Log::message("Finishing the erase of the app's data that the end of the app cut short");
    return eraseApplicationData();
}
