// SoundFile: a sound file checked before any decoder sees it, and brought into the one form the
// SDL_mixer backend hands SDL_mixer. A WAV file's chunks must lie inside the file (SDL would
// allocate whatever its data chunk claims), an MP3 must start with MPEG audio frames and is
// decoded here to a WAV in memory (quietly: libmpg123 would print lines of its own), an Ogg
// file must start as one. Every sound is held to kMaxSeconds. Depends on libmpg123 only.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::detail {

struct SoundFile {
    enum class Format { Wav, Ogg };
    // No sound of the game comes near it; a longer one would take hundreds of megabytes once
    // decoded for the sound device.
    static constexpr double kMaxSeconds = 180.0;

    Format format = Format::Wav;
    std::vector<unsigned char> bytes;

    // The sound in `file` (the bytes of a WAV, MP3 or Ogg file) ready for SDL_mixer; none, with
    // `problem` set to the reason, when it is none of these or its header does not hold.
    static std::optional<SoundFile> from(std::vector<unsigned char> file, std::string& problem);
};

} // namespace engine::detail
