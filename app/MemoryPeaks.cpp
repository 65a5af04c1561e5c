// MemoryPeaks: the peaks of the tenths and the verdict on them.
#include "MemoryPeaks.h"

#include <algorithm>
#include <cstdio>

namespace tovi {

// Files each memory reading under the tenth of the run its event falls in, keeping the highest,
// then judges how far those peaks lie apart. An index outside the run is dropped, and a stored 0
// stands for no sample in everything computed afterwards.
void MemoryPeaks::note(long index, long kb) {
    if (events_ <= 0 || index < 0 || index >= events_)
        return;
    // Multiplying before dividing keeps the fraction: event 7 of 25 gives 70 / 25 = 2. As index is
    // below events_, the result stays within 0 to 9.
    const auto tenth = static_cast<size_t>(index * kTenths / events_);
    peaks_[tenth] = std::max(peaks_[tenth], kb);
}

std::optional<double> MemoryPeaks::spreadAfterWarmUp() const {
    const auto [lowest, highest] = std::minmax_element(peaks_.begin() + 1, peaks_.end());
    // This also keeps the division below from a zero divisor.
    if (*lowest <= 0)
        return std::nullopt;
    return static_cast<double>(*highest - *lowest) / static_cast<double>(*lowest);
}

bool MemoryPeaks::flat() const {
    const std::optional<double> spread = spreadAfterWarmUp();
    // Peaks from 1000 to 1040 spread 0.04, which is flat; no spread counts as not flat.
    return spread && *spread <= kFlatBand;
}

std::string MemoryPeaks::line(long sampledEvery) const {
    std::string text = "monkey: peak resident memory of each tenth of the run (kB, sampled every ";
    text.append(std::to_string(sampledEvery)).append(" events):");
    for (long peak : peaks_)
        text.append(" ").append(peak > 0 ? std::to_string(peak) : "-");
    const std::optional<double> spread = spreadAfterWarmUp();
    if (!spread)
        return text.append("; not judged (a tenth without a sample)");
    char verdict[128];
    std::snprintf(verdict, sizeof verdict, "; after the first tenth they lie %.1f %% apart: %s %.0f %%)",
                  *spread * 100, flat() ? "flat (within" : "not flat (more than", kFlatBand * 100);
    return text.append(verdict);
}

} // namespace tovi
