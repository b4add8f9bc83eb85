#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/RunLoop.h"

#include <future>
#include <pthread.h>

namespace foundation {

DispatchQueue::DispatchQueue(std::string label) : name(std::move(label)) {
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

bool DispatchQueue::isCurrent() const {
    return std::this_thread::get_id() == worker.get_id();
}

void DispatchQueue::async(std::function<void()> block) {
    RunLoop::main().queueWorkAdded();
    {
        std::lock_guard lock(mutex);
        blocks.push_back(std::move(block));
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
    async([&block, &done] {
        RunLoop::perform(block);
        done.set_value();
    });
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
            block = std::move(blocks.front());
            blocks.pop_front();
        }
        RunLoop::perform(block);
        block = nullptr; // release what the block holds before the work counts as done
        RunLoop::main().queueWorkDone();
    }
}

} // namespace foundation
