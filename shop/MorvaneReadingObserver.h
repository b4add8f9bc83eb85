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

// What the store manager tells the one screen that follows an order; every method is optional.
class MorvaneReadingObserver {
  public:
    virtual ~MorvaneReadingObserver() = default;
    virtual void readingAssignmentStateChanged(long /*state*/) {}
    // 7: the reader cannot take the order.
    virtual void readerStateChanged(long /*state*/) {}
    virtual void displayPriceUpdatedForUserSpread(const std::shared_ptr<UserSpread>& /*spread*/) {}
    // The service checked the stored credentials: accepted, or refused (a wrong e-mail or password).
    virtual void userLoginCredentialsChecked(bool /*valid*/) {}
    // The service could not be reached to check them; the store manager has said so.
    virtual void userLoginCheckFailed() {}
    virtual void packageAvailabilityResponse(bool /*available*/) {}
    // A reading that needs the client's action (a photo, a new spread); false when the observer
    // does not take it, and the store manager shows the standard alert instead.
    virtual bool actionRequiredForReading(const std::shared_ptr<TarotReading>& /*reading*/) { return false; }
};
