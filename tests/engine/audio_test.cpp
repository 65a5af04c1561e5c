// AudioEngine and its backends: the recorded calls and playing state, name resolution, and
// the SDL_mixer backend on the dummy audio driver.
#include "engine/AudioEngine.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PeakLimiter.h"
#include "engine/RecordingBackend.h"
#include "engine/SdlMixerBackend.h"
#include "engine/VoiceLimit.h"

#include "StderrCapture.h"
#include "TestLog.h"
#include "TestTempDir.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;
using engine::AudioCall;
using engine::AudioEngine;
using engine::RecordingBackend;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Tests sound at three levels: the engine's calls through a recording backend, the SDL_mixer
// backend with files made on the spot, and the voice and peak limiters on their own. AudioEngine
// and FileUtils are shared by the whole process, so the fixture and ScopedPack swap the backend or
// asset root in and put the old root back. The SDL_mixer tests close their backend in an inner
// block before they count log lines, so what it logs while shutting down counts too. Their
// temporary folder is removed last, when nothing has its files open any more.
fs::path makeTempDir() {
    return makeTestTempDir("tovi-audio");
}

// A mono 16-bit PCM WAV file of `samples` samples of silence.
void writeWav(const fs::path& file, uint32_t samples) {
    // Writes the lowest byte first, as RIFF wants, whatever the byte order of the machine.
    auto u32 = [](std::ofstream& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](std::ofstream& out, uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    std::ofstream out(file, std::ios::binary);
    // Each mono sample takes 2 bytes, so 2205 samples make 4410 bytes and last 0.1 s.
    const uint32_t rate = 22050, bytes = samples * 2;
    out << "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36, plus the samples.
    u32(out, 36 + bytes);
    out << "WAVEfmt ";
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, 1); // mono
    u32(out, rate);
    // Bytes per second, 44100 here, followed by the bytes per frame and the bits per sample.
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out << "data";
    u32(out, bytes);
    out << std::string(bytes, '\0');
}

// Makes `dir` the asset pack while it lives: the SDL_mixer backend opens only the pack's files.
class ScopedPack {
public:
    // saved_ is set before the body runs, so it holds the old root. The destructor puts it back
    // even when a failed ASSERT leaves the test early.
    explicit ScopedPack(const fs::path& dir) : saved_(files().defaultPath()) { files().setDefaultPath(dir); }
    ~ScopedPack() { files().setDefaultPath(saved_); }
    ScopedPack(const ScopedPack&) = delete;
    ScopedPack& operator=(const ScopedPack&) = delete;

private:
    static engine::FileUtils& files() { return engine::FileUtils::instance(); }
    fs::path saved_;
};

// Returns the bytes as a string so that chunks can be joined with +; the zero bytes in it are
// kept.
std::string le32(uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// The body of a PCM format chunk.
std::string pcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
    // Bytes per frame over all channels: one channel of 16 bits gives 2.
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    // Two 16-bit fields go out as one 32-bit word. The low half comes first in the file, so it
    // holds the format tag, 1 for PCM, and the high half holds the channel count.
    std::string out = le32(1u | static_cast<uint32_t>(channels) << 16) + le32(rate) + le32(rate * align);
    return out + le32(align | static_cast<uint32_t>(bits) << 16);
}

// A RIFF WAVE file of these chunks: name, the size the chunk claims (which may lie), body.
std::string wave(const std::vector<std::tuple<std::string, uint32_t, std::string>>& chunks) {
    // Each claimed size is written as given, while the RIFF size below is the true one, so a case
    // lies about one thing at a time. No pad byte is added, so bodies should have an even length.
    std::string body = "WAVE";
    for (const auto& [name, claimed, bytes] : chunks)
        body += name + le32(claimed) + bytes;
    return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

// A file that cannot be opened gives an empty string, not an error.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files sit under a temporary asset root, so the engine can resolve the names.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir();
        savedRoot = files.defaultPath();
        files.setDefaultPath(dir);
        writeWav(dir / "tap.wav", 100);
        auto backend = std::make_unique<RecordingBackend>();
        // The engine takes ownership on the next line, so this plain pointer is good only until
        // the backend is replaced.
        recorder = backend.get();
        audio.setBackend(std::move(backend));
    }
    void TearDown() override {
        // The engine outlives the test, so the backend is taken out before the folder it may refer
        // to is removed.
        audio.setBackend(nullptr);
        files.setDefaultPath(savedRoot);
        fs::remove_all(dir);
    }

    AudioEngine& audio = AudioEngine::instance();
    engine::FileUtils& files = engine::FileUtils::instance();
    RecordingBackend* recorder = nullptr;
    fs::path dir, savedRoot;
};

// Of the files named here only tap.wav exists; the recorder notes the names as given. A stop
// carries just an id, and pause, resume and stop of music carry nothing, so their names in the
// list come from what the recorder remembers.
TEST_F(AudioEngineTest, EveryCallIsRecordedInOrderWithTheNameTheGameGave) {
    unsigned tap = audio.playEffect("tap.wav");
    unsigned water = audio.playEffect("water.mp3", true, 1.0f, -0.5f, 0.8f);
    audio.preloadEffect("brush.mp3");
    audio.stopEffect(water);
    audio.stopEffect(tap);
    audio.stopAllEffects();
    audio.playMusic("bgm.mp3", true);
    audio.pauseMusic();
    audio.resumeMusic();
    audio.stopMusic();

    // The backend is new for each test, so its ids start at 1; calls without an id are listed with
    // 0.
    EXPECT_EQ(tap, 1u);
    EXPECT_EQ(water, 2u);
    EXPECT_THAT(
        recorder->calls(),
        ElementsAre(
            AudioCall{"playEffect", "tap.wav", false, 1}, AudioCall{"playEffect", "water.mp3", true, 2},
            AudioCall{"preloadEffect", "brush.mp3", false, 0}, AudioCall{"stopEffect", "water.mp3", false, 2},
            AudioCall{"stopEffect", "tap.wav", false, 1}, AudioCall{"stopAllEffects", "", false, 0},
            AudioCall{"playMusic", "bgm.mp3", true, 0}, AudioCall{"pauseMusic", "bgm.mp3", false, 0},
            AudioCall{"resumeMusic", "bgm.mp3", false, 0}, AudioCall{"stopMusic", "bgm.mp3", false, 0}));

    recorder->clear();
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_EQ(audio.playEffect("tap.wav"), 3u); // ids keep increasing after a clear
}

TEST_F(AudioEngineTest, ALoopingEffectPlaysUntilStoppedAndAOneShotIsOverAtOnce) {
    // The recorder plays nothing and has no clock, so a sound that does not loop counts as
    // finished straight away.
    unsigned once = audio.playEffect("tap.wav");
    unsigned water = audio.playEffect("water.mp3", true);
    unsigned brush = audio.playEffect("brush.mp3", true);
    EXPECT_FALSE(recorder->isEffectPlaying(once));
    EXPECT_THAT(recorder->playingEffects(), ElementsAre("water.mp3", "brush.mp3"));

    audio.stopEffect(water);
    audio.stopEffect(water); // a second stop of the same id changes nothing
    audio.stopEffect(999);   // nor does an id never given out
    EXPECT_FALSE(recorder->isEffectPlaying(water));
    EXPECT_TRUE(recorder->isEffectPlaying(brush));

    // Two loops are playing again by now, so stopAllEffects has more than one to end.
    audio.playEffect("water.mp3", true);
    audio.stopAllEffects();
    EXPECT_TRUE(recorder->playingEffects().empty());
}

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAndStops) {
    struct Step {
        const char* what;
        void (*apply)(AudioEngine&);
        bool playing, paused;
        const char* track;
    };
    // The rows are one sequence on one engine: each starts from the state the row before it left,
    // so their order matters. A paused track counts as not playing but keeps its name, and
    // starting another track while paused clears the pause.
    const Step steps[] = {
        {"nothing yet", [](AudioEngine&) {}, false, false, ""},
        {"pause without music", [](AudioEngine& a) { a.pauseMusic(); }, false, false, ""},
        {"play", [](AudioEngine& a) { a.playMusic("bgm.mp3"); }, true, false, "bgm.mp3"},
        {"pause", [](AudioEngine& a) { a.pauseMusic(); }, false, true, "bgm.mp3"},
        {"resume", [](AudioEngine& a) { a.resumeMusic(); }, true, false, "bgm.mp3"},
        {"pause again", [](AudioEngine& a) { a.pauseMusic(); }, false, true, "bgm.mp3"},
        {"play another while paused", [](AudioEngine& a) { a.playMusic("game.mp3", false); }, true, false,
         "game.mp3"},
        {"stop", [](AudioEngine& a) { a.stopMusic(true); }, false, false, ""},
        {"resume after stop", [](AudioEngine& a) { a.resumeMusic(); }, false, false, ""},
    };
    for (const auto& step : steps) {
        step.apply(audio);
        EXPECT_EQ(audio.isMusicPlaying(), step.playing) << step.what;
        EXPECT_EQ(recorder->isMusicPaused(), step.paused) << step.what;
        EXPECT_EQ(recorder->musicName(), step.track) << step.what;
    }
}

// A backend that plays files is handed what FileUtils found.
TEST_F(AudioEngineTest, ABackendThatPlaysFilesIsHandedFullPathsOrTheNameWhenNoneExists) {
    // Notes the path each call receives. The vector belongs to the test body, while the engine
    // keeps the backend until TearDown, so the backend must not touch the vector when it is
    // destroyed.
    struct PathBackend : engine::AudioBackend {
        std::vector<std::string>* paths;
        explicit PathBackend(std::vector<std::string>* p) : paths(p) {}
        unsigned playEffect(const std::string& path, bool, float, float, float) override {
            paths->push_back(path);
            return 1;
        }
        void stopEffect(unsigned) override {}
        void stopAllEffects() override {}
        void preloadEffect(const std::string& path) override { paths->push_back(path); }
        void playMusic(const std::string& path, bool) override { paths->push_back(path); }
        void pauseMusic() override {}
        void resumeMusic() override {}
        void stopMusic(bool) override {}
        bool isMusicPlaying() const override { return false; }
    };
    std::vector<std::string> paths;
    // This destroys the recording backend, so recorder must not be used from here on.
    audio.setBackend(std::make_unique<PathBackend>(&paths));
    audio.playEffect("tap.wav");
    audio.preloadEffect("tap.wav");
    audio.playMusic("missing.mp3");
    const std::string full = (dir / "tap.wav").string();
    // tap.wav exists under the root and arrives as a full path, for a preload as for a play.
    // missing.mp3 is found nowhere and is passed on unchanged.
    EXPECT_THAT(paths, ElementsAre(full, full, "missing.mp3"));
}

TEST(SdlMixerBackend, PlaysDecodableEffectsWithIncreasingIdsAndWarnsOnceForEachBadFile) {
    // The last argument, 0, leaves a driver already chosen in the environment alone.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path dir = makeTempDir();
    const ScopedPack pack(dir);
    writeWav(dir / "tap.wav", 2205);
    std::ofstream(dir / "broken.wav", std::ios::binary) << "RIFF but nothing a decoder can read";
    const std::string missing = (dir / "missing.wav").string();
    const std::string broken = (dir / "broken.wav").string();
    const std::string tap = (dir / "tap.wav").string();
    const std::string missingMusic = (dir / "missing.ogg").string();

    // Creating the capture also forgets the errors reported so far, so a line logged once by an
    // earlier test can appear again here.
    LogCapture log;
    {
        engine::SdlMixerBackend backend;
        EXPECT_EQ(backend.playEffect(tap, false, 1, 0, 1), 1u);
        EXPECT_EQ(backend.playEffect(tap, true, 1, 0.5f, 0.5f), 2u);
        backend.stopEffect(2);
        backend.stopEffect(77);
        // Two rounds of four failing calls end in three lines: the preload shares the line of the
        // missing effect, and the second round adds none.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(backend.playEffect(missing, false, 1, 0, 1), 0u);
            EXPECT_EQ(backend.playEffect(broken, true, 1, 0, 1), 0u);
            backend.preloadEffect(missing);
            backend.playMusic(missingMusic, true);
        }
        EXPECT_FALSE(backend.isMusicPlaying());
        // Failed starts return 0 and use up no id, so the third sound that plays gets 3.
        EXPECT_EQ(backend.playEffect(tap, false, 1, 0, 1), 3u);
        backend.stopAllEffects();
    }
    // ASSERT rather than EXPECT, because the checks below index three lines.
    ASSERT_EQ(log.lines().size(), 3u) << ::testing::PrintToString(log.lines());
    EXPECT_THAT(log.lines()[0], HasSubstr(missing));
    EXPECT_THAT(log.lines()[1], HasSubstr(broken));
    EXPECT_THAT(log.lines()[2], HasSubstr("music"));
    EXPECT_THAT(log.lines()[2], HasSubstr(missingMusic));
    fs::remove_all(dir);
}

TEST(SdlMixerBackend, ASoundStartedAgainTakesAtMostThreeChannelsItsOldestCopyStopping) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fs::path dir = makeTempDir();
    const ScopedPack pack(dir);
    writeWav(dir / "drill.wav", 2205);
    writeWav(dir / "music.wav", 2205);
    const std::string drill = (dir / "drill.wav").string(), other = (dir / "music.wav").string();
    {
        engine::SdlMixerBackend backend;
        // Loops play until stopped, so what still plays does not depend on time.
        const unsigned background = backend.playEffect(other, true, 1, 0, 1);
        std::vector<unsigned> copies;
        for (int i = 0; i < 5; ++i)
            copies.push_back(backend.playEffect(drill, true, 1, 0, 1));
        // The fourth start ends copy 0 and the fifth ends copy 1, which leaves the last three.
        EXPECT_FALSE(backend.isEffectPlaying(copies[0]));
        EXPECT_FALSE(backend.isEffectPlaying(copies[1]));
        for (int i = 2; i < 5; ++i)
            EXPECT_TRUE(backend.isEffectPlaying(copies[static_cast<size_t>(i)])) << "copy " << i;
        EXPECT_TRUE(backend.isEffectPlaying(background)) << "another sound keeps its channel";
        // A stopped copy frees its place: the next start stops none of the others.
        backend.stopEffect(copies[3]);
        // With copy 3 stopped, two are left, so this start brings the sound back to three without
        // ending another.
        const unsigned again = backend.playEffect(drill, true, 1, 0, 1);
        for (unsigned id : {copies[2], copies[4], again})
            EXPECT_TRUE(backend.isEffectPlaying(id)) << "id " << id;
        backend.stopAllEffects();
        EXPECT_FALSE(backend.isEffectPlaying(again));
    }
    fs::remove_all(dir);
}

TEST(SdlMixerBackend, WithoutASoundDeviceOneLineSaysSoAndTheGamePlaysOnInSilence) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    // Here the last argument is 1, so the name replaces any driver already set and opening the
    // device fails.
    setenv("SDL_AUDIODRIVER", "no-such-sound-device", 1);
    fs::path dir = makeTempDir();
    const ScopedPack pack(dir);
    writeWav(dir / "tap.wav", 2205);
    LogCapture log;
    {
        engine::SdlMixerBackend backend;
        // Ids are still given out and a loop still counts as playing, so callers need no special
        // case for silence.
        EXPECT_EQ(backend.playEffect((dir / "tap.wav").string(), true, 1, 0, 1), 1u);
        EXPECT_TRUE(backend.isEffectPlaying(1));
        EXPECT_EQ(backend.playEffect((dir / "tap.wav").string(), false, 1, 0, 1), 2u);
    }
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_THAT(log.lines()[0], HasSubstr("no sound device"));
    EXPECT_THAT(log.lines()[0], HasSubstr("without sound"));
    // A variable that was unset is removed again rather than set to an empty string, so later
    // tests in this process find what they expect.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    fs::remove_all(dir);
}

TEST(SdlMixerBackend, ASoundIsCheckedBeforeAnyDecoderSeesItAndRefusedInOneLine) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path dir = makeTempDir();
    const ScopedPack pack(dir / "pack");
    fs::create_directories(dir / "pack");
    // A good sound just outside the pack: the link to it has to be refused for where it leads, not
    // for its content.
    writeWav(dir / "outside.wav", 2205);
    const std::string fmt = pcmFormat(1, 22050, 16);
    struct Case {
        const char* name;
        std::string bytes; // the file's content; empty: made by `make`
        const char* why;
        void (*make)(const fs::path& file, const fs::path& dir) = nullptr;
    };
    // Each row breaks one rule and names the words its log line must hold. 240000 bytes at 1000
    // one-byte samples a second last 240 s. An ID3 size has 7 bits in each of 4 bytes, so four
    // times 0x7f is 268435455. The tag's length of 10 is given because its text contains zero
    // bytes. Opening a FIFO for reading waits for a writer, so the kind of file must be checked
    // before it is opened or the test would hang.
    const Case cases[] = {
        {"huge_data.wav", wave({{"fmt ", 16, fmt}, {"data", 0xFFFFFFFFu, std::string(4000, '\0')}}),
         "\"data\" chunk claims 4294967295 bytes, and the file holds 4000 after it"},
        {"huge_format.wav", wave({{"fmt ", 0x7FFFFFFFu, fmt}, {"data", 4, "abcd"}}), "\"fmt \" chunk claims"},
        {"samples_first.wav", wave({{"data", 4, "abcd"}, {"fmt ", 16, fmt}}),
         "samples come before their format"},
        {"four_minutes.wav",
         wave({{"fmt ", 16, pcmFormat(1, 1000, 8)}, {"data", 240000, std::string(240000, '\x80')}}),
         "lasts 240 s"},
        {"huge_tag.mp3", std::string("ID3\x04\0\0\x7f\x7f\x7f\x7f", 10) + std::string(100, '\0'),
         "ID3 tag claims 268435455 bytes"},
        {"words.mp3", "no sound in here", "not a WAV, MP3 or Ogg file"},
        {"pipe.wav", "", "it is a FIFO",
         [](const fs::path& file, const fs::path&) { mkfifo(file.c_str(), 0644); }},
        {"link.wav", "", "cannot find",
         [](const fs::path& file, const fs::path& out) { fs::create_symlink(out / "outside.wav", file); }},
    };
    LogCapture log;
    {
        engine::SdlMixerBackend backend;
        for (const Case& c : cases) {
            const fs::path file = dir / "pack" / c.name;
            if (c.make)
                c.make(file, dir);
            else
                std::ofstream(file, std::ios::binary) << c.bytes;
            // Drops the collected lines but not the memory of what was already reported; each case
            // has a file name of its own, so its line is still written.
            log.clear();
            EXPECT_EQ(backend.playEffect(file.string(), false, 1, 0, 1), 0u) << c.name;
            backend.playMusic(file.string(), true);
            EXPECT_FALSE(backend.isMusicPlaying()) << c.name;
            // One line covers both calls: the music attempt on the same file must not report it a
            // second time.
            ASSERT_EQ(log.lines().size(), 1u) << c.name << ": " << ::testing::PrintToString(log.lines());
            EXPECT_THAT(log.lines()[0], HasSubstr(file.string())) << c.name;
            EXPECT_THAT(log.lines()[0], HasSubstr(c.why)) << c.name;
        }
    }
    fs::remove_all(dir);
}

TEST(SdlMixerBackend, AnMp3PlaysAsAnEffectAndAsMusicAndADamagedOneLeavesNoLinesOfItsDecoders) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path dir = makeTempDir();
    const ScopedPack pack(dir);
    const std::string good = fileText(fs::path(TOVI_TEST_DATA_DIR) / "sounds" / "click.mp3");
    // Stops here if the sample file is missing or cut short; otherwise the damaged copy would be
    // made from nothing.
    ASSERT_GT(good.size(), 1000u);
    std::ofstream(dir / "click.mp3", std::ios::binary) << good;
    // Its second half is noise: the decoder loses the frames and looks for them again.
    std::mt19937 noise(7);
    // The first half stays intact, so the file still begins like a real MP3. The fixed seed above
    // makes the noise the same on each run.
    std::string damaged = good.substr(0, good.size() / 2);
    for (int i = 0; i < 3000; ++i)
        damaged += static_cast<char>(noise());
    std::ofstream(dir / "damaged.mp3", std::ios::binary) << damaged;

    LogCapture log;
    // Catches what is written straight to the error stream, past the log sink, which the log
    // capture cannot see.
    StderrCapture printed;
    {
        engine::SdlMixerBackend backend;
        EXPECT_EQ(backend.playEffect((dir / "click.mp3").string(), true, 1, 0, 1), 1u);
        backend.playMusic((dir / "click.mp3").string(), true);
        EXPECT_TRUE(backend.isMusicPlaying());
        // The result is left unchecked, since the damaged file may play in part or be refused;
        // what counts is what gets printed.
        backend.playEffect((dir / "damaged.mp3").string(), false, 1, 0, 1);
        backend.playMusic((dir / "damaged.mp3").string(), true);
    }
    // text() also gives standard error back to the process, so it is called after the backend has
    // closed and had its chance to print.
    EXPECT_EQ(printed.text(), "");
    EXPECT_LE(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    fs::remove_all(dir);
}

// The voices of sounds: each copy's voice, whether it still plays, the oldest one of a sound.
TEST(VoiceLimit, TheOldestCopyStillPlayingGivesUpItsVoiceOnceASoundHasItsShare) {
    // The values are never read; only the two addresses need to differ.
    int drill = 0, balloon = 0; // two sounds, told apart by address
    std::vector<bool> playing(8, true);
    // Captures by reference, so the changes made to playing further down are seen by the next
    // question.
    const engine::VoiceLimit::Playing sounding = [&](int voice) {
        return playing[static_cast<size_t>(voice)];
    };
    engine::VoiceLimit voices(3);
    voices.started(4, &drill);
    voices.started(1, &drill);
    voices.started(2, &balloon);
    // -1 means that no voice has to be given up before another copy starts.
    EXPECT_EQ(voices.voiceToFree(&drill, sounding), -1) << "two copies";
    voices.started(6, &drill);
    // Voices 4, 1 and 6 now hold the sound. The answer follows the order of starting, not the
    // voice number, so it is 4 and not 1.
    EXPECT_EQ(voices.voiceToFree(&drill, sounding), 4) << "the first copy started";
    EXPECT_EQ(voices.voiceToFree(&balloon, sounding), -1);
    playing[4] = false; // that copy has come to its end by itself
    EXPECT_EQ(voices.voiceToFree(&drill, sounding), -1);
    playing[4] = true;
    voices.started(4, &drill); // its voice reused for a new copy: now the youngest
    // The order is now 1, 6, 4, so voice 1 is the oldest.
    EXPECT_EQ(voices.voiceToFree(&drill, sounding), 1);
    // playing[1] is still true, so this shows that stopped() alone takes the voice off the list; 6
    // and 4 remain.
    voices.stopped(1);
    EXPECT_EQ(voices.voiceToFree(&drill, sounding), -1);
    voices.started(7, &drill);
    // Three copies are held again before this call, all of them marked as playing, so the -1 below
    // can come only from the list being emptied.
    voices.stoppedAll();
    EXPECT_EQ(voices.voiceToFree(&drill, sounding), -1);
}

// The limiter after the mix: what stays within the ceiling passes unchanged, a sum of many
// loud sounds leaves within it, and the gain recovers once the loud part is over.
TEST(PeakLimiter, NoSampleLeavesAboveTheCeilingAndQuietSoundPassesUnchanged) {
    constexpr int kRate = 44100;
    constexpr float kCeiling = 0.891f;
    auto tone = [](float amplitude, float hz, int frame) {
        return amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(frame) / kRate);
    };
    engine::PeakLimiter limiter(kCeiling, kRate, 0.1f);
    // One second of stereo, with left and right samples taking turns: frame f is at 2f and 2f + 1.
    std::vector<float> quiet(2 * kRate);
    for (int f = 0; f < kRate; ++f)
        quiet[2 * f] = quiet[2 * f + 1] = tone(0.8f, 440, f);
    // process() works in place, so a copy is limited and quiet stays as the reference.
    std::vector<float> out = quiet;
    limiter.process(out.data(), kRate, 2);
    EXPECT_EQ(out, quiet) << "within the ceiling: bit for bit";

    // Six full-scale copies of a sound a little apart, then a lone spike far beyond full scale.
    std::vector<float> loud(2 * kRate);
    // The copies are 7 frames apart on the left and 5 on the right, so they add up only in part:
    // to peaks of about 4.4 instead of 6. Holding that under 0.891 takes a gain near 0.2.
    for (int f = 0; f < kRate; ++f)
        for (int copy = 0; copy < 6; ++copy)
            loud[2 * f] += tone(1.0f, 440, f + copy * 7), loud[2 * f + 1] += tone(1.0f, 660, f + copy * 5);
    // A single sample on the right channel of frame 5000, with no build-up before it that the
    // limiter could react to.
    loud[2 * 5000 + 1] = 40.0f;
    limiter.process(loud.data(), kRate, 2);
    float peak = 0;
    for (float v : loud)
        peak = std::max(peak, std::fabs(v));
    // No tolerance here: the ceiling must hold for every sample, including the spike and the first
    // loud frames.
    EXPECT_LE(peak, kCeiling);
    EXPECT_GT(peak, 0.8f * kCeiling) << "limited, not silenced";
    // The loud tone lasts to the end of the buffer, so the gain is still down when process()
    // returns.
    EXPECT_LT(limiter.gain(), 0.5f);

    // A second of quiet sound after it: the gain is back, and the end passes unchanged.
    out = quiet;
    // The same limiter carries on from the loud second, so this buffer begins with the gain turned
    // down and shows it rising again.
    limiter.process(out.data(), kRate, 2);
    EXPECT_NEAR(limiter.gain(), 1.0f, 1e-3);
    // Checks the last 100 frames on the left channel, with a small tolerance because the gain is
    // only required to be within 0.001 of 1.
    for (int f = kRate - 100; f < kRate; ++f)
        EXPECT_NEAR(out[2 * f], quiet[2 * f], 1e-3f) << "frame " << f;
}

} // namespace
