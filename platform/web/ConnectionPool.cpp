/*
 * Runs queued jobs on worker threads made on demand, up to maxThreads_, sharing the deque, busy_
 * and shuttingDown_ under mutex_. Workers sleep on queued_ and run each job with the lock
 * released. They return only when shutting down with nothing queued, so jobs still queued run
 * before shutdown()'s joins end.
 */
#include "platform/web/ConnectionPool.h"

namespace web {

ConnectionPool::ConnectionPool(std::size_t maxThreads) : maxThreads_(maxThreads) {}

ConnectionPool::~ConnectionPool() {
    shutdown();
}

void ConnectionPool::enqueue(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // For example, with 2 threads made, 1 busy and 2 jobs queued, 1 free thread is fewer than 2
    // jobs, so a third thread is made if the cap allows it.
    if (freeThreads() < jobs_.size() && threads_.size() < maxThreads_)
        threads_.emplace_back([this] { work(); });
    queued_.notify_one();
}

void ConnectionPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
        // The threads are joined outside the lock, since each worker needs mutex_ to take its next
        // job and to return.
        threads.swap(threads_);
    }
    queued_.notify_all();
    for (auto& thread : threads)
        thread.join();
}

bool ConnectionPool::crowded() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() > freeThreads();
}

std::size_t ConnectionPool::waiting(std::size_t more) const {
    std::lock_guard lock(mutex_);
    const std::size_t room = maxThreads_ - busy_;
    return jobs_.size() + more > room ? jobs_.size() + more - room : 0;
}

// Made and not running a job; none once shutdown() has taken the threads to join them.
std::size_t ConnectionPool::freeThreads() const {
    return threads_.size() > busy_ ? threads_.size() - busy_ : 0;
}

void ConnectionPool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        queued_.wait(lock, [this] { return !jobs_.empty() || shuttingDown_; });
        if (jobs_.empty())
            return;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        job();
        lock.lock();
        --busy_;
    }
}

} // namespace web
