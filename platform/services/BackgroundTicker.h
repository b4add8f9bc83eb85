#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace services {

// Calls a block every `interval` seconds of real time on a thread of its own, until destroyed.
// It follows the system's time, not the app's Clock, so moving a test's clock by days costs
// nothing; the block should only hand work over (to the main queue), never wait for it.
// Made and destroyed by one owner on any thread but the ticker's own.
class BackgroundTicker {
  public:
    BackgroundTicker(double interval, std::function<void()> tick);
    ~BackgroundTicker();
    BackgroundTicker(const BackgroundTicker&) = delete;
    BackgroundTicker& operator=(const BackgroundTicker&) = delete;

  private:
    void run();

    const double interval;
    const std::function<void()> tick;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread worker;
};

} // namespace services
