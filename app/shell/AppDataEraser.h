#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

// Erases what the user keeps in the app, when the passcode was entered wrongly too often with
// "Erase Data" on: the service account, the reader's desk database, the local settings, the iCloud
// key-value store, the app group's forecasts and pictures, the scheduled notifications, the user's
// own decks, and every place a store registered as holding personal data (foundation::
// PersonalDataPlaces); the stores that hold them in memory read again. Only then does the passcode
// lock come off. An erase, once decided, is recorded on disk before the first piece goes, and the
// record goes only once everything the erase changed, the lock's removal last, is on the disk: an
// erase cut short by the end of the app or of the system is finished by the next launch. Main
// thread.
class AppDataEraser final {
  public:
    AppDataEraser() = delete;

    // The pieces erased one after another; a test cuts an erase short after any of them.
    static constexpr std::size_t pieceCount = 10;
    using PieceErased = std::function<void(std::size_t piece)>;

    // True once every piece is gone and the lock is off, the record's removal then left to the
    // keychain's write-through queue; a piece that could not be erased is logged, the others are
    // erased all the same, and the lock and the record stay.
    static bool eraseApplicationData(const PieceErased& pieceErased = {});
    // At launch, before any screen: finishes an erase that the end of the app cut short. None when
    // no erase was under way, else whether it is now finished.
    static std::optional<bool> finishEraseUnderWay();
    static std::filesystem::path eraseRecordFile();
};
