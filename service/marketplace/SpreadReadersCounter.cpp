/*
 * follow builds a counter, makes it the TarotReaders delegate and reports at once from the current
 * list. Later lists arrive through the delegate method, which counts the readers able to read the
 * spread.
 */
#include "service/marketplace/SpreadReadersCounter.h"

#include "service/marketplace/TarotReaders.h"

std::shared_ptr<SpreadReadersCounter> SpreadReadersCounter::follow(std::weak_ptr<UserSpread> spread,
                                                                   Report report) {
    // new is needed because the constructor is private.
    std::shared_ptr<SpreadReadersCounter> counter(
        new SpreadReadersCounter(std::move(spread), std::move(report)));
    counter->tarotReadersUpdatedAvailability(&TarotReaders::getInstance(counter).availableReaders);
    return counter;
}

// The age gate's answer (no list) counts as no reader.
void SpreadReadersCounter::tarotReadersUpdatedAvailability(
    const std::vector<std::shared_ptr<TarotReader>>* readers) {
    const auto drawn = spread.lock();
    // Once the spread is gone, or no report was given, nothing is reported.
    if (!drawn || !report) {
        return;
    }
    report(readers ? TarotReaders::readersForSpread(*readers, *drawn).size() : 0);
}
