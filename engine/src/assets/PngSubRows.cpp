// PngSubRows: four pixels a 128-bit vector, the last pixel carried from one vector to the next;
// the pixels after the last whole vector (and all of them on the one-lane target) one at a time.
#include "assets/PngSubRows.h"

#include <cstdint>

// Highway compiles this file once for each target, with that target's instructions.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "assets/PngSubRows.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace engine::detail::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

void UndoSubRgbaImpl(const unsigned char* src, unsigned char* dst, size_t n) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::Full128<uint8_t> d;
    const hn::Full128<uint32_t> pixels;
    auto left = hn::Zero(d);
    for (; i + 16 <= n; i += 16) {
        auto v = hn::LoadU(d, src + i);
        v = hn::Add(v, hn::ShiftLeftBytes<4>(d, v));
        v = hn::Add(v, hn::ShiftLeftBytes<8>(d, v));
        v = hn::Add(v, left);
        hn::StoreU(v, d, dst + i);
        left = hn::BitCast(d, hn::Broadcast<3>(hn::BitCast(pixels, v)));
    }
#endif
    for (; i < n; ++i)
        dst[i] = static_cast<unsigned char>(src[i] + (i >= 4 ? dst[i - 4] : 0));
}

} // namespace engine::detail::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace engine::detail {

HWY_EXPORT(UndoSubRgbaImpl);

void undoSubRgba(const unsigned char* src, unsigned char* dst, size_t n) {
    HWY_DYNAMIC_DISPATCH(UndoSubRgbaImpl)(src, dst, n);
}

} // namespace engine::detail
#endif // HWY_ONCE
