// SdlMixerBackend: effects on SDL_mixer channels, music on its music stream. The only source
// that includes SDL_mixer.h. An effect id names the channel it was started on for as long as
// that channel plays it; once the channel is reused the old id simply stops nothing.
#include "engine/SdlMixerBackend.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {
constexpr const char* kTag = "audio";
constexpr int kInitialChannels = 16;
} // namespace

struct SdlMixerBackend::State {
    bool deviceTried = false;
    bool deviceOpen = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks; // null: the file could not be loaded
    std::unordered_set<std::string> reported;
    std::vector<unsigned> channelIds; // the effect id each channel was last given
    unsigned nextId = 1;
    Mix_Music* music = nullptr;
    std::string musicPath;

    // One warning a file name, saying whether the file is missing or could not be decoded.
    void warnOnce(const std::string& path, const char* kind) {
        if (!reported.insert(path).second)
            return;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
            logWarning(kTag, std::string("cannot find ") + kind + " file " + path);
        else
            logWarning(kTag, std::string("cannot decode ") + kind + " file " + path + ": " + Mix_GetError());
    }

    bool ensureDevice() {
        if (deviceTried)
            return deviceOpen;
        deviceTried = true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
            logWarning(kTag, std::string("cannot start SDL audio, sound is off: ") + SDL_GetError());
            return false;
        }
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3); // decoders that fail to load only matter for their files
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
            logWarning(kTag, std::string("cannot open the audio device, sound is off: ") + Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(kInitialChannels);
        channelIds.assign(kInitialChannels, 0);
        deviceOpen = true;
        return true;
    }

    Mix_Chunk* chunk(const std::string& path) {
        if (auto it = chunks.find(path); it != chunks.end())
            return it->second;
        Mix_Chunk* loaded = Mix_LoadWAV(path.c_str());
        if (!loaded)
            warnOnce(path, "sound effect");
        chunks.emplace(path, loaded);
        return loaded;
    }

    // A free channel, adding channels when all of them play.
    int play(Mix_Chunk* c, bool loop) {
        int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) {
            int count = static_cast<int>(channelIds.size()) * 2;
            Mix_AllocateChannels(count);
            channelIds.resize(count, 0);
            channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        }
        return channel;
    }
};

SdlMixerBackend::SdlMixerBackend() : state_(std::make_unique<State>()) {}

SdlMixerBackend::~SdlMixerBackend() {
    if (!state_->deviceOpen)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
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
    if (id == 0 || !state_->deviceOpen)
        return;
    auto& ids = state_->channelIds;
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end())
        return;
    Mix_HaltChannel(static_cast<int>(it - ids.begin()));
    *it = 0;
}

void SdlMixerBackend::stopAllEffects() {
    if (!state_->deviceOpen)
        return;
    Mix_HaltChannel(-1);
    std::fill(state_->channelIds.begin(), state_->channelIds.end(), 0u);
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
        state_->music = Mix_LoadMUS(path.c_str());
        state_->musicPath = state_->music ? path : std::string();
        if (!state_->music) {
            state_->warnOnce(path, "music");
            return;
        }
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
    }
}

bool SdlMixerBackend::isMusicPlaying() const {
    return state_->deviceOpen && Mix_PlayingMusic() && !Mix_PausedMusic();
}

} // namespace engine
