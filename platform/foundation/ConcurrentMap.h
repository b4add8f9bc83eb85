#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace foundation {

// Calls `work` for every index below `count` on up to four threads (the caller's among them) and
// gives the answers in index order. For loads of many independent files: each thread takes the next
// index when it is done with one, so a slow file holds up only its own thread. No helper thread is
// started for fewer than `perThread` indexes each, where starting it would cost more than it saves.
// `work` must be safe to call on several threads at once.
template <class Work> auto concurrentMap(std::size_t count, std::size_t perThread, const Work& work) {
    std::vector<decltype(work(std::size_t()))> answers(count);
    std::atomic<std::size_t> next = 0;
    const auto take = [&] {
        for (std::size_t index = next++; index < count; index = next++) {
            answers[index] = work(index);
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers =
        std::min<std::size_t>({3, cores - 1, count / std::max<std::size_t>(perThread, 1)});
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        threads.emplace_back(take);
    }
    take();
    // Joined before the answers leave: a helper may still be writing its last one.
    for (std::thread& thread : threads) {
        thread.join();
    }
    return answers;
}

} // namespace foundation
