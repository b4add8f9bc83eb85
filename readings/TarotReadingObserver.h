#pragma once

#include <memory>

class TarotReading;

// What the readings store tells its single observer; every method is optional.
class TarotReadingObserver {
  public:
    virtual ~TarotReadingObserver() = default;
    virtual void readingsListUpdated() {}
    virtual void readingHasUpdate(const std::shared_ptr<TarotReading>& /*reading*/) {}
    virtual void readingHasNoUpdate(const std::shared_ptr<TarotReading>& /*reading*/) {}
};
