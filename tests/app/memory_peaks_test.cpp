// MemoryPeaks: the monkey's memory report judges the peaks of the tenths of a run, so the
// screen that is up at a given moment neither hides a leak nor makes one.
#include "MemoryPeaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using tovi::MemoryPeaks;

constexpr long kEvents = 10000;
constexpr long kEvery = 10;
constexpr long kBase = 200000;
constexpr long kTenth = kEvents / 10;

// The resident memory of a run whose screens come up in turn, every 70 events, each with its own
// weight: the lightest 12 % under the map, a mini-game 15 % over it. Read at two moments, after
// the first tenth and at the end, it finds the heaviest screen up and then the lightest.
long screenSwing(long event) {
    constexpr long kPerMille[] = {1000, 1060, 1150, 940, 880, 1020};
    return kBase * kPerMille[(event / 70) % 6] / 1000;
}

MemoryPeaks sampled(const std::function<long(long)>& residentAfter) {
    MemoryPeaks memory(kEvents);
    for (long i = kEvery - 1; i < kEvents; i += kEvery)
        memory.note(i, residentAfter(i));
    return memory;
}

TEST(MemoryPeaks, JudgesTheTenthsPeaksSoTheScreenUpNeitherHidesNorMakesALeak) {
    struct Case {
        const char* what;
        std::function<long(long)> resident;
        bool flat;
    };
    const Case cases[] = {
        {"memory that swings with the screen up, and no leak", screenSwing, true},
        {"a warm-up that climbs by a third in the first tenth",
         [](long i) { return screenSwing(i) * (3 * kTenth + std::min(i, kTenth)) / (4 * kTenth); }, true},
        {"a leak of a tenth of the memory over the run",
         [](long i) { return screenSwing(i) + kBase / 10 * i / kEvents; }, false},
        {"a leak of a fifth of the memory over the run",
         [](long i) { return screenSwing(i) + kBase / 5 * i / kEvents; }, false},
        {"a growth of 3 % over the run, within the band",
         [](long i) { return screenSwing(i) + kBase * 3 / 100 * i / kEvents; }, true},
    };
    // The two moments the report once read: the heaviest screen, then the lightest.
    ASSERT_EQ(screenSwing(kTenth - 1), kBase * 115 / 100);
    ASSERT_EQ(screenSwing(kEvents - 1), kBase * 88 / 100);
    for (const Case& c : cases) {
        const MemoryPeaks memory = sampled(c.resident);
        ASSERT_TRUE(memory.spreadAfterWarmUp()) << c.what;
        EXPECT_EQ(memory.flat(), c.flat) << c.what << ": " << memory.line(kEvery);
        const std::string line = memory.line(kEvery);
        EXPECT_NE(line.find(c.flat ? ": flat (within 5 %)" : ": not flat (more than 5 %)"), std::string::npos)
            << c.what << ": " << line;
    }
}

TEST(MemoryPeaks, EachTenthTakesTheLargestSampleOfItsOwnEvents) {
    // 25 events, each sampled with its own index: a tenth's peak is its last event.
    MemoryPeaks memory(25);
    for (long i = 0; i < 25; ++i)
        memory.note(i, 100 + i);
    const std::array<long, 10> expected{102, 104, 107, 109, 112, 114, 117, 119, 122, 124};
    EXPECT_EQ(memory.peaks(), expected);
    EXPECT_EQ(
        memory.line(1).rfind("monkey: peak resident memory of each tenth of the run (kB, sampled every 1 "
                             "events): 102 104 107 109 112 114 117 119 122 124; after the first tenth",
                             0),
        0u)
        << memory.line(1);
}

TEST(MemoryPeaks, ARunWithATenthLeftUnsampledIsNotJudged) {
    MemoryPeaks memory(30);
    for (long i = kEvery - 1; i < 30; i += kEvery)
        memory.note(i, kBase);
    EXPECT_FALSE(memory.spreadAfterWarmUp());
    EXPECT_FALSE(memory.flat());
    const std::string line = memory.line(kEvery);
    EXPECT_NE(line.find(": - - "), std::string::npos) << line;
    EXPECT_NE(line.find("not judged (a tenth without a sample)"), std::string::npos) << line;
}

} // namespace
