#pragma once

// The flushes to the disk that the stores leave to their write-through queues once their changes
// have answered: the saved spreads', the readings', the reader's desk's and the keychain's. Main
// thread.
class StoreFlushes final {
  public:
    StoreFlushes() = delete;

    // Returns once the files' stores (all but the keychain) have flushed every change made so far.
    static void waitForFileStores();
    // Returns once every store, the keychain included, has: for an app that may be ended without
    // another word, as one in the background is.
    static void waitForAll();
};
