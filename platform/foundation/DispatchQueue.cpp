#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <pthread.h>
#include <vector>

namespace foundation {

DispatchQueue::DispatchQueue(std::string label, WorkAtExit atExit) : name(std::move(label)), atExit(atExit) {
    // Workers report to the main loop until they are joined. Statics end in the reverse order of
    // their construction, so the loop is made first and outlives every queue that is a static; it
    // joins the workers of queues that are never destroyed when it ends.
    RunLoop::main().queueCreated(*this);
    worker = std::thread([this] { work(); });
    // Thread names are limited to 15 bytes; the tail of a reverse-DNS label tells queues apart.
    std::string threadName = name.size() > 15 ? name.substr(name.size() - 15) : name;
    pthread_setname_np(worker.native_handle(), threadName.c_str());
}

DispatchQueue::~DispatchQueue() {
    RunLoop::main().queueDestroyed(*this);
    stopWorker();
}

void DispatchQueue::stopWorker() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) {
        worker.join();
    }
}

void DispatchQueue::main(std::function<void()> block) {
    RunLoop::main().post(std::move(block));
}

void DispatchQueue::settleForExit() {
    std::vector<DispatchQueue*> queues;
    {
        std::lock_guard lock(RunLoop::main().mutex);
        queues.assign(RunLoop::main().liveQueues.begin(), RunLoop::main().liveQueues.end());
    }
    // All dropped first, so that work that must last does not wait behind work being dropped.
    std::vector<DispatchQueue*> lasting;
    for (DispatchQueue* queue : queues) {
        if (queue->dropForExit()) {
            lasting.push_back(queue);
        }
    }
    for (DispatchQueue* queue : lasting) {
        queue->sync([] {});
    }
}

bool DispatchQueue::dropForExit() {
    std::deque<Block> dropped;
    bool lasting = false;
    {
        std::lock_guard lock(mutex);
        const auto kept = std::stable_partition(blocks.begin(), blocks.end(), [](const Block& block) {
            return block.atExit == WorkAtExit::Finish;
        });
        std::move(kept, blocks.end(), std::back_inserter(dropped));
        blocks.erase(kept, blocks.end());
        lasting = !blocks.empty() || running == WorkAtExit::Finish;
    }
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        RunLoop::main().queueWorkDone();
    }
    return lasting;
}

bool DispatchQueue::isCurrent() const {
    return std::this_thread::get_id() == worker.get_id();
}

void DispatchQueue::async(std::function<void()> block) {
    async(std::move(block), atExit);
}

void DispatchQueue::async(std::function<void()> block, WorkAtExit blockAtExit) {
    RunLoop::main().queueWorkAdded();
    {
        std::lock_guard lock(mutex);
        blocks.push_back({std::move(block), blockAtExit});
    }
    wake.notify_one();
}

void DispatchQueue::sync(std::function<void()> block) {
    if (isCurrent()) {
        RunLoop::perform(block);
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    async(
        [&block, &done] {
            RunLoop::perform(block);
            done.set_value();
        },
        WorkAtExit::Finish);
    finished.wait();
}

void DispatchQueue::work() {
    for (;;) {
        std::function<void()> block;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopping || !blocks.empty(); });
            if (blocks.empty()) {
                return;
            }
            block = std::move(blocks.front().run);
            running = blocks.front().atExit;
            blocks.pop_front();
        }
        RunLoop::perform(block);
        block = nullptr; // release what the block holds before the work counts as done
        {
            std::lock_guard lock(mutex);
            running.reset();
        }
        RunLoop::main().queueWorkDone();
    }
}

} // namespace foundation
