// MemoryPeaks: the monkey's memory report. A run of N events is cut into tenths, and the
// resident memory sampled every few events gives each tenth its peak. Resident memory at a
// given moment says more about the screen that is up (its pictures, what the last screen
// change let go) than about a leak; the peak of a tenth, in which every screen comes up many
// times, does not depend on the moment. The first tenth is the warm-up (each screen's first
// visit, the caches, the allocator's own reserves); after it a run without a leak keeps its
// peaks within a narrow band, and a leak lifts them tenth after tenth.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace tovi {

class MemoryPeaks {
public:
    static constexpr int kTenths = 10;
    // How far apart the peaks after the warm-up may lie, as a share of the lowest, to be flat.
    static constexpr double kFlatBand = 0.05;

    explicit MemoryPeaks(long events) : events_(events) {}

    // The resident memory, in kB, after event `index` (from 0) of the run.
    void note(long index, long kb);

    // The peak of each tenth, in kB; 0 for a tenth without a sample.
    const std::array<long, kTenths>& peaks() const { return peaks_; }
    // The largest peak after the first tenth less the smallest, as a share of the smallest;
    // none while a tenth after the first has no sample (a run too short, or no figures).
    std::optional<double> spreadAfterWarmUp() const;
    bool flat() const;

    // The report's one line: the peaks, how far apart they lie, and whether that is flat.
    std::string line(long sampledEvery) const;

private:
    long events_;
    std::array<long, kTenths> peaks_{};
};

} // namespace tovi
