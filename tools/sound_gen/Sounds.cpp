/*
 * Builds the game's sounds from code: each recipe makes a Buffer of a fixed length in seconds,
 * mixes tones, noise, bells and plucks into it at given start times, and ends with finish.
 * allSounds pairs the recipes with file names and a kind for the caller to run. Recipes share no
 * state, and the scattered ones start from fixed numbers, so their timing and pitches are the same
 * on every run. Those meant to repeat pass true to Buffer, and their kind in the table is loop or
 * music.
 */
#include "Sounds.h"

#include <cmath>

namespace tovi::sound {

namespace {

// Frequency in Hz of a MIDI note number in equal temperament: 69 is 440 Hz and each 12 steps
// double it, so note(93) = 440 * 2^2 = 1760. Fractions are allowed.
double note(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A quick fall in pitch with a much shorter tick of noise on its front edge.
Buffer clickBtn() {
    Buffer b(0.12);
    b.tone(0, 0.08, 1100, 650, Wave::Sine, 0.8, 0.002, 35);
    b.noise(0, 0.02, 2000, 7000, 0.15, 0.001, 150, 1);
    b.finish(0.6);
    return b;
}

// A rising major chord, one bell every 0.09 s. Each length is cut by its own delay, so the three
// end together at 1.0 s, inside the 1.1 s buffer.
Buffer lingling() {
    Buffer b(1.1);
    const double notes[] = {84, 88, 91};
    for (int i = 0; i < 3; ++i)
        b.bell(i * 0.09, 1.0 - i * 0.09, note(notes[i]), 0.5);
    b.finish(0.55);
    return b;
}

Buffer hecai() {
    // a little cheer: claps and a rising "yay"
    Buffer b(1.6);
    // The (i % 3) term makes the clapping uneven: gaps run 0.088, 0.088, 0.049 s and repeat. The
    // last clap starts at 1.351 s and ends before the buffer does. The changing last argument
    // keeps the bursts from being the same noise.
    for (int i = 0; i < 18; ++i) {
        double t = 0.05 + i * 0.075 + (i % 3) * 0.013;
        b.noise(t, 0.06, 600, 3500, 0.5, 0.002, 60, 100 + i);
    }
    // Two voices glide up side by side, from 67 to 76 and from 71 to 79.
    b.tone(0.05, 0.9, note(67), note(76), Wave::Triangle, 0.35, 0.05, 1.5, 0.3);
    b.tone(0.05, 0.9, note(71), note(79), Wave::Sine, 0.25, 0.05, 1.5, 0.3);
    b.finish(0.6);
    return b;
}

Buffer shua() {
    // brushing: a soft scrub, back and forth four times a second (looped by the game)
    Buffer b(1.0, true);
    b.noise(0, 1.0, 1500, 6000, 0.6, 0.01, 0, 7);
    // A whole number of strokes fits the 1 s buffer, so the rhythm carries on across the loop
    // point; keep it whole when changing the length or the rate.
    b.tremolo(0, 1.0, 4, 0.8);
    b.finish(0.35);
    return b;
}

Buffer tumo() {
    Buffer b(0.35);
    b.sweepNoise(0, 0.35, 800, 3000, 0.6, 9);
    b.finish(0.35);
    return b;
}

// Two hard clicks, at 0 and 0.14 s, with a softer and longer burst between them that runs on under
// the second.
Buffer xiangji() {
    Buffer b(0.35);
    b.noise(0, 0.03, 1500, 8000, 0.9, 0.001, 80, 11);
    b.tone(0, 0.03, 2500, 1800, Wave::Square, 0.3, 0.001, 80);
    b.noise(0.05, 0.15, 800, 5000, 0.4, 0.005, 25, 12);
    b.noise(0.14, 0.03, 1500, 8000, 0.7, 0.001, 90, 13);
    b.finish(0.55);
    return b;
}

// Four rising notes 0.07 s apart, each 0.4 s long, so they overlap; the last ends at 0.61 s of
// 0.7.
Buffer xingxing() {
    Buffer b(0.7);
    const double notes[] = {88, 91, 95, 100};
    for (int i = 0; i < 4; ++i)
        b.tone(i * 0.07, 0.4, note(notes[i]), note(notes[i]), Wave::Sine, 0.4, 0.003, 9);
    b.finish(0.45);
    return b;
}

Buffer daodongxi() {
    // kibble pouring: a rattle of tiny clicks (looped)
    Buffer b(1.5, true);
    std::uint32_t s = 17;
    for (int i = 0; i < 70; ++i) {
        // A linear congruential step that relies on unsigned wrap-around at 32 bits.
        s = s * 1664525u + 1013904223u;
        // The shift drops the low bits, which repeat soonest in such a generator. The result is 0
        // to 1.499 s in whole milliseconds, the length of the buffer; the first step from 17 gives
        // 0.098 s. Clicks come in no time order and may overlap.
        double t = (s >> 8) % 1500 / 1000.0;
        b.noise(t, 0.02, 1500, 6000, 0.4 + (i % 3) * 0.15, 0.001, 200, 200 + i);
    }
    b.finish(0.4);
    return b;
}

Buffer chi() {
    // munching: soft crunches five times a second (looped)
    Buffer b(1.0, true);
    // Crunches start every 0.2 s, the last at 0.8 s, so the gap across the loop point equals the
    // others.
    for (int i = 0; i < 5; ++i) {
        b.noise(i * 0.2, 0.09, 200, 1800, 0.7, 0.005, 30, 300 + i);
        b.tone(i * 0.2, 0.06, 180, 120, Wave::Sine, 0.3, 0.003, 40);
    }
    b.finish(0.45);
    return b;
}

Buffer dingzi() {
    // a wooden knock
    Buffer b(0.25);
    // The second tone is 2.5 times higher, not a whole multiple, and half as long, which keeps the
    // knock from sounding like a clear note.
    b.tone(0, 0.2, 760, 700, Wave::Sine, 0.7, 0.001, 28);
    b.tone(0, 0.1, 1900, 1800, Wave::Sine, 0.25, 0.001, 50);
    b.noise(0, 0.02, 1000, 6000, 0.3, 0.001, 150, 21);
    b.finish(0.6);
    return b;
}

Buffer paopao() {
    Buffer b(0.12);
    b.tone(0, 0.06, 350, 1300, Wave::Sine, 0.7, 0.002, 20);
    b.finish(0.45);
    return b;
}

Buffer pentou() {
    // spray: an airy hiss (looped)
    Buffer b(1.0, true);
    b.noise(0, 1.0, 3000, 9000, 0.7, 0.01, 0, 31);
    b.tremolo(0, 1.0, 2, 0.15);
    b.finish(0.3);
    return b;
}

Buffer shizhong() {
    // tick-tock (looped)
    Buffer b(1.0, true);
    b.tone(0, 0.04, 2400, 2200, Wave::Sine, 0.6, 0.001, 90);
    b.noise(0, 0.02, 2000, 8000, 0.3, 0.001, 200, 41);
    // The lower tock sits at exactly half the loop, so the beats stay even when it repeats.
    b.tone(0.5, 0.04, 1800, 1650, Wave::Sine, 0.6, 0.001, 90);
    b.noise(0.5, 0.02, 2000, 8000, 0.3, 0.001, 200, 42);
    b.finish(0.5);
    return b;
}

Buffer daojuchuxian() {
    // a tool slides in: a whoosh and a bright ding
    Buffer b(0.6);
    b.sweepNoise(0, 0.3, 400, 4000, 0.5, 51);
    // The ding enters before the whoosh ends at 0.3 s and fills the buffer exactly: 0.22 + 0.38 =
    // 0.6.
    b.bell(0.22, 0.38, note(88), 0.35);
    b.finish(0.5);
    return b;
}

Buffer sanhua() {
    Buffer b(1.2);
    std::uint32_t s = 61;
    for (int i = 0; i < 16; ++i) {
        s = s * 1664525u + 1013904223u;
        // Starts are regular, only the pitch is scattered, over notes 84 to 97: the first step
        // from 61 gives 17020 % 14 = 10, so note 94. The last note ends at 1.125 s of 1.2.
        double t = i * 0.055, m = 84 + (s >> 16) % 14;
        b.tone(t, 0.3, note(m), note(m), Wave::Sine, 0.3, 0.002, 10);
    }
    b.noise(0, 1.0, 4000, 10000, 0.15, 0.1, 2.5, 62);
    b.finish(0.5);
    return b;
}

Buffer guaiwu() {
    // a germ melts away: a wobbly slide down
    Buffer b(0.55);
    b.tone(0, 0.5, 700, 180, Wave::Triangle, 0.6, 0.005, 3, 1.2);
    b.finish(0.5);
    return b;
}

Buffer tixudao() {
    // drill: a soft buzz
    Buffer b(0.25);
    b.tone(0, 0.25, 300, 310, Wave::Square, 0.4, 0.01, 2, 0.2);
    b.tone(0, 0.25, 600, 620, Wave::Sine, 0.2, 0.01, 2);
    b.finish(0.35);
    return b;
}

Buffer gouzhi() {
    Buffer b(0.2);
    b.noise(0, 0.18, 1800, 5000, 0.7, 0.01, 12, 71);
    b.tone(0, 0.15, 1500, 1100, Wave::Sine, 0.15, 0.01, 15);
    b.finish(0.35);
    return b;
}

Buffer zhenguan() {
    // suction: a slurp, the sound rising in pitch
    Buffer b(0.4);
    b.sweepNoise(0, 0.4, 300, 2500, 0.7, 81);
    b.tone(0, 0.35, 200, 500, Wave::Sine, 0.15, 0.02, 4);
    b.finish(0.4);
    return b;
}

Buffer qubanshuang() {
    Buffer b(0.5);
    b.bell(0, 0.5, note(93), 0.4);
    b.tone(0.04, 0.3, note(100), note(100), Wave::Sine, 0.15, 0.002, 12);
    b.finish(0.45);
    return b;
}

Buffer tuodongchenggong() {
    // ta-da
    Buffer b(0.6);
    // One low note, then two higher ones struck together at 0.12 s, which end with the buffer.
    b.pluck(0, 0.25, note(72), 0.5);
    b.pluck(0.12, 0.48, note(79), 0.6);
    b.pluck(0.12, 0.48, note(84), 0.3);
    b.finish(0.5);
    return b;
}

Buffer bonk() {
    Buffer b(0.35);
    b.tone(0, 0.2, 260, 110, Wave::Sine, 0.8, 0.001, 14);
    b.tone(0.03, 0.2, 900, 1500, Wave::Triangle, 0.25, 0.005, 12);
    b.finish(0.6);
    return b;
}

// The seed goes to the noise alone, so two booms can differ in texture while the falling thump
// stays the same.
Buffer softBoom(std::uint32_t seed) {
    // a soft, friendly "poof" rather than a bang
    Buffer b(0.8);
    b.noise(0, 0.8, 40, 900, 1.0, 0.005, 6, seed);
    b.tone(0, 0.35, 120, 50, Wave::Sine, 0.5, 0.002, 8);
    b.finish(0.55);
    return b;
}

// Plucks a major chord upwards from MIDI note root, the last and loudest an octave above it: 72
// gives 72, 76, 79, 84. All four stop at 1.2 s.
Buffer fanfare(double root) {
    Buffer b(1.4);
    const double steps[] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i)
        b.pluck(i * 0.14, 1.2 - i * 0.14, note(root + steps[i]), i == 3 ? 0.6 : 0.45);
    // Starts with the last pluck (3 * 0.14 = 0.42) and holds the same note beneath it.
    b.tone(0.42, 0.9, note(root + 12), note(root + 12), Wave::Triangle, 0.15, 0.02, 2.5, 0.15);
    b.finish(0.55);
    return b;
}

Buffer catchFruit() {
    Buffer b(0.3);
    b.tone(0, 0.08, 300, 700, Wave::Sine, 0.6, 0.002, 20);
    b.bell(0.05, 0.25, note(91), 0.25);
    b.finish(0.5);
    return b;
}

Buffer flip() {
    Buffer b(0.45);
    b.sweepNoise(0, 0.4, 300, 3000, 0.6, 91);
    b.tone(0, 0.3, 300, 900, Wave::Sine, 0.2, 0.01, 4);
    b.finish(0.45);
    return b;
}

Buffer land() {
    Buffer b(0.25);
    b.tone(0, 0.18, 170, 90, Wave::Sine, 0.8, 0.001, 20);
    b.noise(0, 0.08, 100, 1500, 0.4, 0.001, 40, 95);
    b.finish(0.55);
    return b;
}

// Later bells are shortened by their delay, so all four end at 0.8 s.
Buffer success() {
    Buffer b(0.9);
    const double notes[] = {76, 79, 84, 88};
    for (int i = 0; i < 4; ++i)
        b.bell(i * 0.08, 0.8 - i * 0.08, note(notes[i]), 0.4);
    b.finish(0.5);
    return b;
}

Buffer music() {
    // A calm 24 s loop: eight bars at 80 beats a minute over C, A minor, F, G (twice), a soft pad,
    // a plucked pentatonic tune and a gentle bass. Notes that ring past the end wrap round to the
    // beginning, so the loop joins without a seam.
    const double beat = 60.0 / 80.0, bar = 4 * beat;
    Buffer b(8 * bar, true);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[4] = {48, 45, 41, 43};
    // melody: one note per beat (0 = rest), pentatonic around C
    const int tune[32] = {76, 79, 81, 79, 76, 74, 72, 0, 72, 74, 76, 79, 81, 79, 76, 0,
                          77, 76, 74, 72, 74, 76, 79, 0, 79, 81, 79, 76, 74, 72, 74, 0};
    for (int k = 0; k < 8; ++k) {
        const int* c = chords[k % 4];
        double t = k * bar;
        // Each chord lasts 0.6 s longer than its bar and overlaps the next one; the last runs from
        // 21 to 24.6 s and so reaches into the start of the loop.
        for (int i = 0; i < 3; ++i)
            b.tone(t, bar + 0.6, note(c[i]), note(c[i]), Wave::Triangle, 0.09, 0.6, 0.6);
        b.pluck(t, bar, note(bass[k % 4]), 0.35);
        // Halfway through the bar, the fifth above the bass note, more softly.
        b.pluck(t + 2 * beat, bar * 0.6, note(bass[k % 4] + 7), 0.22);
        for (int j = 0; j < 4; ++j) {
            // Each chord has eight notes in the table, split over the two passes: with k = 1
            // entries 8 to 11 are read, and with k = 5, the same chord, entries 12 to 15.
            int m = tune[(k % 4) * 8 + (k / 4) * 4 + j];
            // Rests must be skipped, since note(0) is a real pitch of about 8 Hz.
            if (m)
                b.pluck(t + j * beat, 1.6, note(m), 0.22);
        }
        // a sprinkle of chime every other bar
        if (k % 2 == 1)
            b.bell(t + 3.5 * beat, 1.5, note(c[2] + 24), 0.06);
    }
    b.finish(0.45);
    return b;
}

} // namespace

// The entries hold functions, not buffers, so making the list synthesises nothing. Recipes with a
// parameter are wrapped in lambdas that fix it: both fanfares are one tune, the second two
// semitones higher. A new looping recipe needs both the true flag in its Buffer and the matching
// kind here.
std::vector<SoundSpec> allSounds() {
    return {
        {"click_btn.mp3", "effect", clickBtn},
        {"lingling.mp3", "effect", lingling},
        {"hecai.mp3", "effect", hecai},
        {"shua.mp3", "loop", shua},
        {"tumo.mp3", "effect", tumo},
        {"xiangji.mp3", "effect", xiangji},
        {"xingxing.mp3", "effect", xingxing},
        {"daodongxi.mp3", "loop", daodongxi},
        {"chi.mp3", "loop", chi},
        {"dingzi.mp3", "effect", dingzi},
        {"paopao.mp3", "effect", paopao},
        {"pentou.mp3", "loop", pentou},
        {"shizhong.mp3", "loop", shizhong},
        {"daojuchuxian.mp3", "effect", daojuchuxian},
        {"sanhua.mp3", "effect", sanhua},
        {"guaiwu.mp3", "effect", guaiwu},
        {"tixudao.mp3", "effect", tixudao},
        {"gouzhi.mp3", "effect", gouzhi},
        {"zhenguan.mp3", "effect", zhenguan},
        {"qubanshuang.mp3", "effect", qubanshuang},
        {"tuodongchenggong.mp3", "effect", tuodongchenggong},
        {"sound/bg.mp3", "music", music},
        {"minigame/dishu/dadishu.mp3", "effect", bonk},
        {"minigame/dishu/zhadan.mp3", "effect", [] { return softBoom(401); }},
        {"minigame/dishu/guoguan.mp3", "effect", [] { return fanfare(72); }},
        {"minigame/jieshuiguo/jieshuiguo.mp3", "effect", catchFruit},
        {"minigame/jieshuiguo/zhadan.mp3", "effect", [] { return softBoom(402); }},
        {"minigame/jieshuiguo/guoguan.mp3", "effect", [] { return fanfare(74); }},
        {"minigame/rongpingzi/rong.mp3", "effect", flip},
        {"minigame/rongpingzi/luodi.mp3", "effect", land},
        {"minigame/rongpingzi/success.mp3", "effect", success},
    };
}

} // namespace tovi::sound
