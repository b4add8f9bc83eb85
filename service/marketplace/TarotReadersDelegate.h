#pragma once

#include <memory>
#include <vector>

class TarotReader;

// What the readers store tells its one delegate; both methods are optional.
class TarotReadersDelegate {
  public:
    virtual ~TarotReadersDelegate() = default;
    // The list was loaded or merged, or a load failed while readers were listed; none for the
    // age-restricted answer.
    virtual void
    tarotReadersUpdatedAvailability(const std::vector<std::shared_ptr<TarotReader>>* /*readers*/) {}
    // A load failed and no reader is listed.
    virtual void tarotReadersUpdateFailed() {}
};
