// PixelAllocator: the allocator of the buffers that renderers hold pictures in (PixelWords).
// A resize leaves new elements as allocated, not zeroed, since a decode or a conversion writes
// them whole right after. Buffers of a MiB or more are each a mapping of their own, given back to
// the system when freed, but for the last ones freed (kKeptPixelBytes in all): the next large
// buffer is made of one of them, resized in place. So a picture decoded after the cache let
// others go (it makes room before each decode) writes into pages the process already has, not
// into thousands of fresh ones that the system must find and clear: at twice the pixels, that was
// most of the CPU a screen change spent on its pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// The bytes of freed large buffers kept for the next ones, at most: a screen's pictures at twice
// the pixels (the feeding screen's, the largest, are 34 MB).
inline constexpr size_t kKeptPixelBytes = size_t{40} << 20;
// Buffers of this many bytes or more are mappings of their own.
inline constexpr size_t kLargePixelBytes = size_t{1} << 20;
void* allocatePixels(size_t bytes);
void freePixels(void* at, size_t bytes) noexcept;
// The bytes of freed large buffers kept now.
size_t keptPixelBytes();
} // namespace detail

template <class T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(detail::allocatePixels(n * sizeof(T))); }
    void deallocate(T* at, size_t n) noexcept { detail::freePixels(at, n * sizeof(T)); }
    template <class U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <class U, class... Args> void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <class U> bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

// Pixels as renderers hold them, one word each.
using PixelWords = std::vector<uint32_t, PixelAllocator<uint32_t>>;

} // namespace engine
