#pragma once

#include <memory>

class TarotReading;
class UserSpread;

// The order states the store manager reports while a reading is ordered.
enum ReadingAssignmentState : long {
    ReadingAssignmentIdle = 0,
    ReadingAssignmentWaitingToRetry = 2,
    ReadingAssignmentEnquiring = 3,
    ReadingAssignmentSubmitting = 6,
    ReadingAssignmentSubmitted = 7,
};

// How the service answered a check of the stored credentials: refused means a wrong e-mail or
// password; unreachable says nothing of them (the store manager has told the user so).
enum class LoginCheck { Accepted, Refused, Unreachable };

// What the store manager tells the one screen that follows an order; every method is optional.
class MorvaneReadingObserver {
  public:
    virtual ~MorvaneReadingObserver() = default;
    virtual void readingAssignmentStateChanged(long /*state*/) {}
    // 7: the reader cannot take the order.
    virtual void readerStateChanged(long /*state*/) {}
    virtual void displayPriceUpdatedForUserSpread(const std::shared_ptr<UserSpread>& /*spread*/) {}
    virtual void packageAvailabilityResponse(bool /*available*/) {}
    // A reading that needs the client's action (a photo, a new spread); false when the observer
    // does not take it, and the store manager shows the standard alert instead.
    virtual bool actionRequiredForReading(const std::shared_ptr<TarotReading>& /*reading*/) { return false; }
};
