#pragma once

#include "service/marketplace/TarotReadersDelegate.h"

#include <cstddef>
#include <functional>
#include <memory>

class UserSpread;

// Tells a screen of the drawing road how many listed readers can read its spread: at once, and
// again each time the readers list arrives while the counter is the directory's delegate. The
// screen owns the counter; dropping it stops the reports. Main thread only.
class SpreadReadersCounter final : public TarotReadersDelegate {
  public:
    using Report = std::function<void(std::size_t count)>;

    // Makes the counter the readers directory's delegate and reports the current count.
    static std::shared_ptr<SpreadReadersCounter> follow(std::weak_ptr<UserSpread> spread, Report report);

    void tarotReadersUpdatedAvailability(const std::vector<std::shared_ptr<TarotReader>>* readers) override;

  private:
    SpreadReadersCounter(std::weak_ptr<UserSpread> spread, Report report)
        : spread(std::move(spread)), report(std::move(report)) {}

    std::weak_ptr<UserSpread> spread;
    Report report;
};
