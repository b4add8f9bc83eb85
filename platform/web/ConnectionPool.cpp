#include "platform/web/ConnectionPool.h"

namespace ui {

ConnectionPool::ConnectionPool(std::size_t maxThreads) : maxThreads_(maxThreads) {}

ConnectionPool::~ConnectionPool() {
    shutdown();
}

void ConnectionPool::enqueue(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (idle_ < jobs_.size() && threads_.size() < maxThreads_)
        threads_.emplace_back([this] { work(); });
    queued_.notify_one();
}

void ConnectionPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
        threads.swap(threads_);
    }
    queued_.notify_all();
    for (auto& thread : threads)
        thread.join();
}

bool ConnectionPool::crowded() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() > idle_;
}

std::size_t ConnectionPool::waiting(std::size_t more) const {
    std::lock_guard lock(mutex_);
    const std::size_t room = idle_ + (maxThreads_ - threads_.size());
    return jobs_.size() + more > room ? jobs_.size() + more - room : 0;
}

void ConnectionPool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        queued_.wait(lock, [this] { return !jobs_.empty() || shuttingDown_; });
        --idle_;
        if (jobs_.empty())
            return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace ui
