/*
 * Holds the single TarotSpreads instance, built on the first getInstance call.
 */
#include "app/TarotSpreads.h"

TarotSpreads& TarotSpreads::getInstance() {
    static TarotSpreads store;
    return store;
}
