#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace foundation {

// What the end of the app does with a queue's work: work that must last (a file the user saved, a
// setting) is finished; work that can be made again (a thumbnail, a picture decoded for a screen,
// files read for a list) is dropped, and a block of it under way is not waited for.
enum class WorkAtExit { Finish, Drop };

// A serial queue: one worker thread runs the blocks one at a time in the order given. Results go
// back to the main thread with DispatchQueue::main. The owner destroys it from another thread;
// the destructor runs what is still queued and joins the worker.
class DispatchQueue {
  public:
    explicit DispatchQueue(std::string label, WorkAtExit atExit = WorkAtExit::Finish);
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;
    ~DispatchQueue();

    // With the queue's own WorkAtExit, or another for this block (a read for a list on a queue
    // that also writes what must last).
    void async(std::function<void()> block);
    void async(std::function<void()> block, WorkAtExit blockAtExit);
    // Runs the block on the queue and waits for it; on the queue's own thread it runs at once
    // instead of waiting for itself forever.
    void sync(std::function<void()> block);
    const std::string& label() const { return name; }
    bool isCurrent() const;

    // Posts to the main queue (RunLoop::main().post).
    static void main(std::function<void()> block);

    // At the end of the app, on the main thread: drops the queued work that can be made again,
    // and waits until the work that must last has run (on a serial queue, with what runs before
    // it). The process then ends without waiting for a dropped block under way (std::_Exit), which
    // it cuts off as the system ends an app: every file is written atomically, so nothing is left
    // half-written.
    static void settleForExit();

  private:
    friend class RunLoop;
    void work();
    // Runs what is still queued, then ends and joins the worker; later blocks are never run.
    void stopWorker();

    struct Block {
        std::function<void()> run;
        WorkAtExit atExit;
    };
    // Drops the queued blocks that can be made again; true when work that must last is queued or
    // under way.
    bool dropForExit();

    std::string name;
    WorkAtExit atExit;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Block> blocks;
    std::optional<WorkAtExit> running;
    bool stopping = false;
    std::thread worker;
};

} // namespace foundation
