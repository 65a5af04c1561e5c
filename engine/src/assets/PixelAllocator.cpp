// PixelAllocator: large buffers are mappings of their own, each starting with a header that
// holds the mapping's size (a block may be larger than its buffer). The last ones freed are kept,
// oldest first out. The next one asked for is made of the smallest kept block that holds it,
// taken as it is unless a quarter or more of it would lie unused (then its tail is given back),
// or else of the largest, grown (mremap moves the pages it has, so only the growth is fresh).
// Small buffers come from the heap.
//
// Under AddressSanitizer the header, the bytes past a buffer's end, and kept blocks whole are
// poisoned, so that reading or writing them is caught as it is in the heap.
#include "engine/PixelAllocator.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <mutex>

namespace engine::detail {

namespace {

constexpr size_t kKeptBlocks = 32;
// Mapped before each buffer (its header, which keeps the buffers' alignment) and past its end.
constexpr size_t kHeader = 64;
constexpr size_t kRedzone = 64;

struct Block {
    void* at = nullptr;
    size_t bytes = 0; // mapped: whole pages
};

void poison(void* at, size_t bytes) {
    ASAN_POISON_MEMORY_REGION(at, bytes);
}

void unpoison(void* at, size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(at, bytes);
}

// The blocks kept, oldest first. Never destroyed: buffers may be freed as the program exits.
struct Kept {
    std::mutex lock;
    std::array<Block, kKeptBlocks> blocks{};
    size_t count = 0;
    size_t bytes = 0;

    Block take(size_t i) {
        const Block b = blocks[i];
        for (size_t j = i + 1; j < count; ++j)
            blocks[j - 1] = blocks[j];
        --count;
        bytes -= b.bytes;
        return b;
    }

    // The smallest block that holds `wanted` bytes, else the largest.
    size_t pick(size_t wanted) const {
        size_t best = 0;
        for (size_t i = 1; i < count; ++i) {
            const size_t have = blocks[i].bytes, now = blocks[best].bytes;
            if (now >= wanted ? have >= wanted && have < now : have > now)
                best = i;
        }
        return best;
    }
};

Kept& kept() {
    static Kept* const k = new Kept;
    return *k;
}

size_t mappedBytes(size_t bytes) {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (kHeader + bytes + kRedzone + page - 1) / page * page;
}

void unmap(const Block& block) {
    unpoison(block.at, block.bytes);
    munmap(block.at, block.bytes);
}

// A kept block of `wanted` bytes or more, resized if need be; none when none is kept (or it
// cannot be resized).
Block reuse(size_t wanted) {
    Kept& k = kept();
    Block block;
    {
        const std::lock_guard<std::mutex> hold(k.lock);
        if (k.count == 0)
            return {};
        block = k.take(k.pick(wanted));
    }
    unpoison(block.at, block.bytes);
    if (block.bytes >= wanted && block.bytes - wanted < block.bytes / 4)
        return block;
    void* const resized = mremap(block.at, block.bytes, wanted, MREMAP_MAYMOVE);
    if (resized != MAP_FAILED)
        return {resized, wanted};
    munmap(block.at, block.bytes);
    return {};
}

} // namespace

void* allocatePixels(size_t bytes) {
    if (bytes < kLargePixelBytes)
        return ::operator new(bytes);
    const size_t wanted = mappedBytes(bytes);
    Block block = reuse(wanted);
    if (!block.at) {
        block = {mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0), wanted};
        if (block.at == MAP_FAILED)
            throw std::bad_alloc();
    }
    auto* const base = static_cast<unsigned char*>(block.at);
    std::memcpy(base, &block.bytes, sizeof block.bytes);
    poison(base, kHeader);
    poison(base + kHeader + bytes, block.bytes - kHeader - bytes);
    return base + kHeader;
}

void freePixels(void* at, size_t bytes) noexcept {
    if (bytes < kLargePixelBytes) {
        ::operator delete(at);
        return;
    }
    Block freed{static_cast<unsigned char*>(at) - kHeader, 0};
    unpoison(freed.at, kHeader);
    std::memcpy(&freed.bytes, freed.at, sizeof freed.bytes);
    if (freed.bytes > kKeptPixelBytes) {
        unmap(freed);
        return;
    }
    poison(freed.at, freed.bytes);
    Kept& k = kept();
    std::array<Block, kKeptBlocks> out{};
    size_t outs = 0;
    {
        const std::lock_guard<std::mutex> hold(k.lock);
        while (k.count == kKeptBlocks || k.bytes + freed.bytes > kKeptPixelBytes)
            out[outs++] = k.take(0);
        k.blocks[k.count++] = freed;
        k.bytes += freed.bytes;
    }
    for (size_t i = 0; i < outs; ++i)
        unmap(out[i]);
}

size_t keptPixelBytes() {
    Kept& k = kept();
    const std::lock_guard<std::mutex> hold(k.lock);
    return k.bytes;
}

} // namespace engine::detail
