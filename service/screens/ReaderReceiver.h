#pragma once

#include <memory>

class TarotReader;

// A screen that shows one reader, handed on by segue.
class ReaderReceiver {
  public:
    virtual ~ReaderReceiver() = default;
    virtual void setProfile(std::shared_ptr<TarotReader> reader) = 0;
};
