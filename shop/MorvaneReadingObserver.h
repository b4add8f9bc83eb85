#pragma once

#include <memory>

class TarotReading;
class UserSpread;

// The states a reading order goes through, as the service's order screens number them.
enum class ReadingAssignmentState : long {
    Idle = 0,
    WaitingToRetry = 2,
    Enquiring = 3,
    Submitting = 6,
    Submitted = 7,
};

// How the service answered a check of the stored credentials: refused means a wrong e-mail or
// password; unreachable says nothing of them (the store manager has told the user so); dropped, that
// the account logged out or another signed in before the answer came, which nothing heard of.
enum class LoginCheck { Accepted, Refused, Unreachable, Dropped };

// What a reading order tells the screen that placed it, and what the store manager tells the one
// screen that shows a spread's guide price; every method is optional.
class MorvaneReadingObserver {
  public:
    virtual ~MorvaneReadingObserver() = default;
    virtual void readingAssignmentStateChanged(ReadingAssignmentState /*state*/) {}
    // 7: the reader cannot take the order.
    virtual void readerStateChanged(long /*state*/) {}
    virtual void displayPriceUpdatedForUserSpread(const std::shared_ptr<UserSpread>& /*spread*/) {}
    virtual void packageAvailabilityResponse(bool /*available*/) {}
    // A reading that needs the client's action (a photo, a new spread); false when the observer
    // does not take it, and the order shows the standard alert instead.
    virtual bool actionRequiredForReading(const std::shared_ptr<TarotReading>& /*reading*/) { return false; }
};
