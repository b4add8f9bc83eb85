#pragma once

#include "readings/TarotReading.h"
#include "readings/TarotReadingObserver.h"

#include <map>
#include <memory>

// Stand-in for the client's readings store until the readings arrive: the one instance, made on
// first use, holding the readings of this run in memory (the reading files come with the store),
// fetching a reading the device lacks from the service, and telling its single observer. Main
// thread only.
class TarotReadings final {
  public:
    static TarotReadings& getInstance();
    TarotReadings(const TarotReadings&) = delete;
    TarotReadings& operator=(const TarotReadings&) = delete;

    // Keeps the reading (replacing one of the same id); a reading without id is dropped.
    void saveNewReading(const std::shared_ptr<TarotReading>& reading);
    // The reading records of a sync answer: an array, or an object whose values are the records;
    // anything that is not a record with an id is skipped.
    void saveUploadedReadings(const foundation::Json& uploaded);
    // The stored reading; when there is none, the reading was not deleted by the user and an
    // account is stored, it is fetched, and the observer hears of it once it arrives.
    std::shared_ptr<TarotReading> getReadingWithID(unsigned readingID);
    // Whether getReadingWithID could ever bring that reading onto the device.
    bool canFetchReading(unsigned readingID) const;
    // Asking the service for changes comes with the readings store.
    void checkForReadingUpdates(const std::shared_ptr<TarotReading>&) {}

    void addReadingsObserver(std::weak_ptr<TarotReadingObserver> observer) {
        this->observer = std::move(observer);
    }
    void removeReadingsObserver() { observer.reset(); }
    // Forgets every reading (tests).
    void reset() { readings.clear(); }

  private:
    TarotReadings() = default;
    void fetchReading(unsigned readingID);

    std::map<unsigned, std::shared_ptr<TarotReading>> readings;
    std::weak_ptr<TarotReadingObserver> observer;
};
