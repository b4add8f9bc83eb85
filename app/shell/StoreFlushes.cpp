/*
 * Blocks the caller until each store's write-through queue has flushed its pending writes, taking
 * the queues in turn. waitForAll drains the keychain's queue after the file stores.
 */
#include "app/shell/StoreFlushes.h"

#include "platform/foundation/Keychain.h"
#include "platform/foundation/WriteThroughQueue.h"
#include "readings/ClientAssignments.h"
#include "readings/TarotReadings.h"
#include "spreads/TarotSpreads.h"

void StoreFlushes::waitForFileStores() {
    TarotSpreads::waitForWrites();
    TarotReadings::writeThroughQueue().waitForFlushes();
    ClientAssignments::writeThroughQueue().waitForFlushes();
}

void StoreFlushes::waitForAll() {
    waitForFileStores();
    foundation::Keychain::shared().writeThroughQueue().waitForFlushes();
}
