#pragma once

#include "platform/ui/AlertViewDelegate.h"

#include <functional>
#include <memory>

class UserSpread;

// Deleting a drawn spread from the spread screen or the iPad spread master: refused with "Spread
// locked" while one of its readings is active; a saved spread is deleted after "Delete Spread" is
// answered "Yes"; a spread never saved is dropped at once. The screen keeps the returned object
// while the question is open. Main thread only.
class SpreadDeletion final : public ui::AlertViewDelegate,
                             public std::enable_shared_from_this<SpreadDeletion> {
  public:
    // `left` runs once the spread is gone (deleted or never saved), never when it stays.
    static std::shared_ptr<SpreadDeletion> start(std::shared_ptr<UserSpread> spread,
                                                 std::function<void()> left);

    SpreadDeletion(std::shared_ptr<UserSpread> spread, std::function<void()> left)
        : spread(std::move(spread)), left(std::move(left)) {}

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  private:
    std::shared_ptr<UserSpread> spread;
    std::function<void()> left;
};
