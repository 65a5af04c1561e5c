// Loudness of the pack's sounds as broadcast meters measure it: the integrated loudness of
// ITU-R BS.1770 (K-weighted, gated, in LUFS) and the true peak (the peak of the signal between
// its samples too, found at four times the sample rate, in dBTP). The generator brings every
// sound to one loudness with them; the asset check measures the encoded files again.
#pragma once

#include <vector>

namespace tovi::sound {

// Every sound of the pack is brought to this loudness, with its true peak at most
// kPeakBeforeEncoding: the MP3 encoder moves both a little, and the files keep within
// kLoudnessTolerance of the target and their true peak at most kPeakCeiling.
inline constexpr double kTargetLoudness = -20.0;  // LUFS
inline constexpr double kLoudnessTolerance = 3.0; // LU
inline constexpr double kPeakCeiling = -1.0;      // dBTP
inline constexpr double kPeakBeforeEncoding = -2.0;

// Integrated loudness of mono samples in LUFS: blocks of 400 ms every 100 ms, gated at -70
// LUFS and 10 LU below the mean of those. A sound shorter than a block is measured whole.
// Silence reads -100.
double integratedLoudness(const std::vector<float>& samples, int rate);

// The true peak in dB of full scale (a full-scale sample reads 0).
double truePeak(const std::vector<float>& samples);

// Scales the samples to the target loudness; where that would take the true peak over
// kPeakBeforeEncoding, the peaks are limited first. A loop is limited as it plays, its end
// running on into its start, so that its ends still join.
void normalise(std::vector<float>& samples, int rate, bool loop);

} // namespace tovi::sound
