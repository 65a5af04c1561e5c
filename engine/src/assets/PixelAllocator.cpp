// PixelAllocator: large buffers are mappings of their own. The last ones freed are kept, oldest
// first out. The next one asked for is made of the smallest kept block that holds it, its tail
// given back (pages kept past a buffer's end would be memory that nothing uses), or else of the
// largest, grown (mremap moves the pages it has, so only the growth is fresh). Small buffers
// come from the heap.
//
// Under AddressSanitizer the bytes past a buffer's end and kept blocks whole are poisoned, so
// that reading or writing them is caught as it is in the heap.
#include "engine/PixelAllocator.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <mutex>

namespace engine::detail {

namespace {

constexpr size_t kKeptBlocks = 32;
// Mapped past each buffer's end, poisoned under AddressSanitizer.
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
    return (bytes + kRedzone + page - 1) / page * page;
}

void unmap(const Block& block) {
    unpoison(block.at, block.bytes);
    munmap(block.at, block.bytes);
}

// A kept block resized to `wanted` bytes; none when none is kept (or it cannot be resized).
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
    if (block.bytes == wanted)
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
    unpoison(block.at, bytes);
    poison(static_cast<unsigned char*>(block.at) + bytes, block.bytes - bytes);
    return block.at;
}

void freePixels(void* at, size_t bytes) noexcept {
    if (bytes < kLargePixelBytes) {
        ::operator delete(at);
        return;
    }
    const Block freed{at, mappedBytes(bytes)};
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
