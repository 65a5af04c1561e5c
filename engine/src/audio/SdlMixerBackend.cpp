// SdlMixerBackend: effects on SDL_mixer channels, music on its music stream. The only source
// that includes SDL_mixer.h. An effect id names the channel it was started on for as long as
// that channel plays it; once the channel is reused the old id simply stops nothing.
//
// The mix is made in floating point, so that sounds added up beyond full scale lose nothing,
// and a peak limiter after it brings every sample back within -1 dBFS: it never clips. One
// sound takes at most three channels; started again past that, its oldest copy stops.
#include "engine/SdlMixerBackend.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PeakLimiter.h"
#include "engine/VoiceLimit.h"

#include "audio/SoundFile.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {
constexpr const char* kTag = "audio";
constexpr int kInitialChannels = 16;
constexpr int kCopiesOfASound = 3;
constexpr float kCeiling = 0.891f; // -1 dBFS
constexpr float kReleaseSeconds = 0.15f;

// Keeps the process's standard error closed for its lifetime. The sound libraries behind SDL
// (ALSA among them) print a screen of their own lines when there is no sound device; the
// backend says it once, in one line, itself.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0)
            return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

// Starts SDL's audio and opens the mixer on the driver SDL chooses; the reason when it cannot.
std::optional<std::string> openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        return std::string(SDL_GetError());
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3); // decoders that fail to load only matter for their files
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) < 0) {
        std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    return std::nullopt;
}

void SDLCALL limitMix(void* limiter, Uint8* stream, int bytes) {
    int channels = 2;
    Mix_QuerySpec(nullptr, nullptr, &channels);
    const size_t frames =
        static_cast<size_t>(bytes) / sizeof(float) / static_cast<size_t>(std::max(channels, 1));
    static_cast<PeakLimiter*>(limiter)->process(reinterpret_cast<float*>(stream), frames, channels);
}
} // namespace

struct SdlMixerBackend::State {
    bool deviceTried = false;
    bool deviceOpen = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks; // null: the file could not be loaded
    std::unordered_set<std::string> reported;
    std::vector<unsigned> channelIds; // the effect id each channel was last given
    VoiceLimit voices{kCopiesOfASound};
    std::optional<PeakLimiter> limiter; // used by the mixer's thread once the device is open
    unsigned nextId = 1;
    Mix_Music* music = nullptr;
    std::string musicPath;
    std::vector<unsigned char> musicBytes; // what `music` streams from

    // One warning a file name: what is wrong with it.
    void warnOnce(const std::string& path, const std::string& line) {
        if (reported.insert(path).second)
            logWarning(kTag, line);
    }

    // The sound at `path`, read through the bounded reader and checked before SDL_mixer sees
    // it; none (one warning) when it is missing, unreadable or refused. Only a file of the
    // asset pack is opened: the engine hands the name as the game gave it when none was found.
    std::optional<detail::SoundFile> read(const std::string& path, const std::string& kind) {
        const std::string found = FileUtils::instance().fullPathForFilename(path);
        if (found.empty()) {
            warnOnce(path, "cannot find " + kind + " file " + path);
            return std::nullopt;
        }
        std::string problem;
        std::optional<std::vector<unsigned char>> bytes = FileUtils::readPath(found, problem);
        std::optional<detail::SoundFile> sound;
        if (bytes)
            sound = detail::SoundFile::from(std::move(*bytes), problem);
        if (!sound)
            warnOnce(path,
                     (bytes ? "cannot decode " : "cannot read ") + kind + " file " + path + ": " + problem);
        return sound;
    }

    // Opens the sound device; without one, SDL's dummy driver, which plays in silence, so the
    // game runs the same either way.
    bool ensureDevice() {
        if (deviceTried)
            return deviceOpen;
        deviceTried = true;
        std::optional<std::string> failed;
        {
            QuietStderr quiet;
            failed = openMixer();
            if (failed) {
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
                const std::optional<std::string> dummy = openMixer();
                SDL_ResetHint(SDL_HINT_AUDIODRIVER);
                if (dummy) {
                    logWarning(kTag, "no sound device (" + *failed + "), and no silent stand-in (" + *dummy +
                                         "): sound is off");
                    return false;
                }
            }
        }
        if (failed)
            logWarning(kTag, "no sound device (" + *failed + "): the game plays on without sound");
        int rate = 44100;
        Mix_QuerySpec(&rate, nullptr, nullptr);
        limiter.emplace(kCeiling, rate, kReleaseSeconds);
        Mix_SetPostMix(limitMix, &*limiter);
        Mix_AllocateChannels(kInitialChannels);
        channelIds.assign(kInitialChannels, 0);
        deviceOpen = true;
        return true;
    }

    Mix_Chunk* chunk(const std::string& path) {
        if (auto it = chunks.find(path); it != chunks.end())
            return it->second;
        Mix_Chunk* loaded = nullptr;
        if (const std::optional<detail::SoundFile> sound = read(path, "sound effect")) {
            loaded = Mix_LoadWAV_RW(
                SDL_RWFromConstMem(sound->bytes.data(), static_cast<int>(sound->bytes.size())), 1);
            if (!loaded)
                warnOnce(path, "cannot decode sound effect file " + path + ": " + Mix_GetError());
        }
        chunks.emplace(path, loaded);
        return loaded;
    }

    // The channel of the sound's oldest copy when it already plays on as many as it may,
    // otherwise a free channel, adding channels when all of them play.
    int play(Mix_Chunk* c, bool loop) {
        const int oldest = voices.voiceToFree(c, [](int channel) { return Mix_Playing(channel) != 0; });
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channelIds[static_cast<size_t>(oldest)] = 0;
        }
        int channel = Mix_PlayChannel(oldest, c, loop ? -1 : 0);
        if (channel < 0) {
            int count = static_cast<int>(channelIds.size()) * 2;
            Mix_AllocateChannels(count);
            channelIds.resize(count, 0);
            channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        }
        voices.started(channel, c);
        return channel;
    }

    // The channel that plays that effect id, or -1.
    int channelOf(unsigned id) const {
        if (id == 0 || !deviceOpen)
            return -1;
        auto it = std::find(channelIds.begin(), channelIds.end(), id);
        return it == channelIds.end() ? -1 : static_cast<int>(it - channelIds.begin());
    }
};

SdlMixerBackend::SdlMixerBackend() : state_(std::make_unique<State>()) {}

SdlMixerBackend::~SdlMixerBackend() {
    if (!state_->deviceOpen)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [path, c] : state_->chunks)
        if (c)
            Mix_FreeChunk(c);
    if (state_->music)
        Mix_FreeMusic(state_->music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

unsigned SdlMixerBackend::playEffect(const std::string& path, bool loop, float, float pan, float gain) {
    if (!state_->ensureDevice())
        return 0;
    Mix_Chunk* c = state_->chunk(path);
    if (!c)
        return 0;
    int channel = state_->play(c, loop);
    if (channel < 0)
        return 0;
    Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // Pan -1 (left) .. 1 (right); full volume on both sides at 0 removes the panning effect
    // that an earlier effect may have left on this channel.
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f - pan));
    auto right = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f + pan));
    Mix_SetPanning(channel, left, right);
    unsigned id = state_->nextId++;
    state_->channelIds[static_cast<size_t>(channel)] = id;
    return id;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    const int channel = state_->channelOf(id);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    state_->channelIds[static_cast<size_t>(channel)] = 0;
    state_->voices.stopped(channel);
}

bool SdlMixerBackend::isEffectPlaying(unsigned id) const {
    const int channel = state_->channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerBackend::stopAllEffects() {
    if (!state_->deviceOpen)
        return;
    Mix_HaltChannel(-1);
    std::fill(state_->channelIds.begin(), state_->channelIds.end(), 0u);
    state_->voices.stoppedAll();
}

void SdlMixerBackend::preloadEffect(const std::string& path) {
    if (state_->ensureDevice())
        state_->chunk(path);
}

void SdlMixerBackend::playMusic(const std::string& path, bool loop) {
    if (!state_->ensureDevice())
        return;
    if (!state_->music || state_->musicPath != path) {
        Mix_HaltMusic();
        if (state_->music)
            Mix_FreeMusic(state_->music);
        state_->music = nullptr;
        state_->musicBytes.clear();
        if (std::optional<detail::SoundFile> sound = state_->read(path, "music")) {
            state_->musicBytes = std::move(sound->bytes);
            const Mix_MusicType type = sound->format == detail::SoundFile::Format::Ogg ? MUS_OGG : MUS_WAV;
            state_->music = Mix_LoadMUSType_RW(
                SDL_RWFromConstMem(state_->musicBytes.data(), static_cast<int>(state_->musicBytes.size())),
                type, 1);
            if (!state_->music)
                state_->warnOnce(path, "cannot decode music file " + path + ": " + Mix_GetError());
        }
        state_->musicPath = state_->music ? path : std::string();
        if (!state_->music)
            return;
    }
    Mix_PlayMusic(state_->music, loop ? -1 : 1);
}

void SdlMixerBackend::pauseMusic() {
    if (state_->deviceOpen)
        Mix_PauseMusic();
}

void SdlMixerBackend::resumeMusic() {
    if (state_->deviceOpen)
        Mix_ResumeMusic();
}

void SdlMixerBackend::stopMusic(bool releaseData) {
    if (!state_->deviceOpen)
        return;
    Mix_HaltMusic();
    if (releaseData && state_->music) {
        Mix_FreeMusic(state_->music);
        state_->music = nullptr;
        state_->musicPath.clear();
        state_->musicBytes.clear();
    }
}

bool SdlMixerBackend::isMusicPlaying() const {
    return state_->deviceOpen && Mix_PlayingMusic() && !Mix_PausedMusic();
}

} // namespace engine
