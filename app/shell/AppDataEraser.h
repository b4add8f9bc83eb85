#pragma once

// Erases what the user keeps in the app, when the passcode was entered wrongly too often with
// "Erase Data" on: the service account, the reader's desk database, the local settings, the iCloud
// key-value store, the app group's forecasts and pictures, the scheduled notifications, the user's
// own decks, and every place a store registered as holding personal data (foundation::
// PersonalDataPlaces); the stores that hold them in memory read again. Main thread.
class AppDataEraser final {
  public:
    AppDataEraser() = delete;

    // True once every piece is gone; a piece that could not be erased is logged, and the others
    // are erased all the same.
    static bool eraseApplicationData();
};
