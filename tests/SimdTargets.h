// The SIMD targets of the kernels (Highway's dynamic dispatch) for tests and benchmarks: which
// the processor has, and keeping the kernels to one of them for a while.
#pragma once

#include <hwy/targets.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovi::simd {

// The targets this build made that the processor has, widest first.
inline std::vector<int64_t> targets() {
    hwy::SetSupportedTargetsForTest(0);
    return hwy::SupportedAndGeneratedTargets();
}

inline std::string name(int64_t target) {
    return hwy::TargetName(target);
}

// Keeps every kernel to `target` while it lives; then the widest is chosen again.
class Only {
public:
    explicit Only(int64_t target) { hwy::SetSupportedTargetsForTest(target); }
    ~Only() { hwy::SetSupportedTargetsForTest(0); }
    Only(const Only&) = delete;
    Only& operator=(const Only&) = delete;
};

} // namespace tovi::simd
