// runInParallel: the generators' pool of worker threads over a list of independent jobs.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace tovi {

// Calls work(i) for every i below count on `threads` threads (at least one), each thread taking
// the next index as it finishes one; returns when all are done. work(i) must touch only what
// belongs to i, or guard what it shares.
template <class Work> void runInParallel(std::size_t count, unsigned threads, Work work) {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t)
        pool.emplace_back(worker);
    for (auto& t : pool)
        t.join();
}

} // namespace tovi
