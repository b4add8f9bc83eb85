#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace foundation {

// A serial queue: one worker thread runs the blocks one at a time in the order given. Results go
// back to the main thread with DispatchQueue::main. The owner destroys it from another thread;
// the destructor runs what is still queued and joins the worker.
class DispatchQueue {
  public:
    explicit DispatchQueue(std::string label);
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;
    ~DispatchQueue();

    void async(std::function<void()> block);
    // Runs the block on the queue and waits for it; on the queue's own thread it runs at once
    // instead of waiting for itself forever.
    void sync(std::function<void()> block);
    const std::string& label() const { return name; }
    bool isCurrent() const;

    // Posts to the main queue (RunLoop::main().post).
    static void main(std::function<void()> block);

  private:
    friend class RunLoop;
    void work();
    // Runs what is still queued, then ends and joins the worker; later blocks are never run.
    void stopWorker();

    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> blocks;
    bool stopping = false;
    std::thread worker;
};

} // namespace foundation
