// PixelAllocator: a large pixel buffer freed is kept, and the next one is made of it, resized,
// with its pages already in memory; what is kept stays within its bound; small buffers are not
// kept.
#include "engine/PixelAllocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using engine::PixelWords;
using engine::detail::keptPixelBytes;
using engine::detail::kKeptPixelBytes;
using engine::detail::kLargePixelBytes;

namespace {

constexpr size_t kMiB = size_t{1} << 20;

// The pages under `words` that are in memory before anything is written into them.
size_t residentPages(const PixelWords& words) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(words.data());
    const uintptr_t from = start / page * page, to = start + words.size() * 4;
    std::vector<unsigned char> in((to - from + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0)
        return 0;
    return static_cast<size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
}

PixelWords written(size_t bytes) {
    PixelWords words(bytes / 4);
    std::fill(words.begin(), words.end(), 0x5a5a5a5au);
    return words;
}

TEST(PixelAllocator, TheNextLargeBufferIsMadeOfOneFreedWithItsPagesInMemory) {
    // First size, then second: the same, smaller (the block shrunk), larger (grown).
    const struct {
        size_t first, second;
    } cases[] = {
        {3 * kMiB + 4096, 3 * kMiB + 4096}, {5 * kMiB + 512, 2 * kMiB + 36}, {2 * kMiB + 8, 4 * kMiB}};
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        { PixelWords freed = written(c.first); }
        const size_t keptBefore = keptPixelBytes();
        PixelWords next(c.second / 4);
        EXPECT_LT(keptPixelBytes(), keptBefore);
        // What the freed buffer had faulted in is there; only a growth is fresh.
        EXPECT_GE(residentPages(next), std::min(c.first, c.second) / page - 1);
        // Every word of the resized block can be written and read back.
        std::fill(next.begin(), next.end(), 0xa5a5a5a5u);
        EXPECT_EQ(std::count(next.begin(), next.end(), 0xa5a5a5a5u), static_cast<long>(next.size()));
    }
}

TEST(PixelAllocator, WhatIsKeptStaysWithinItsBoundAndSmallBuffersAreNotKept) {
    {
        std::vector<PixelWords> many;
        for (int i = 0; i < 12; ++i)
            many.emplace_back(8 * kMiB / 4);
    }
    EXPECT_LE(keptPixelBytes(), kKeptPixelBytes);
    EXPECT_GT(keptPixelBytes(), kKeptPixelBytes - 9 * kMiB);

    // Freed, a buffer larger than the bound is given back, and a small one goes to the heap.
    for (const size_t bytes : {kKeptPixelBytes + 4, kLargePixelBytes - 4}) {
        PixelWords words(bytes / 4);
        const size_t kept = keptPixelBytes();
        words = PixelWords();
        EXPECT_EQ(keptPixelBytes(), kept) << bytes;
    }
}

} // namespace
