#pragma once

#include <memory>

class UserSpread;

// A screen of the drawing road that takes the spread the previous screen hands on by segue.
class UserSpreadReceiver {
  public:
    virtual ~UserSpreadReceiver() = default;
    virtual void setUserSpread(std::shared_ptr<UserSpread> spread) = 0;
};
