// SoundFile: the header checks of WAV, MP3 and Ogg files, MP3 decoding through libmpg123 with
// its own messages off, and the WAV file that holds decoded samples.
#include "audio/SoundFile.h"

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace engine::detail {

namespace {

using Bytes = std::span<const unsigned char>;

uint32_t le32(Bytes b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t le16(Bytes b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

bool startsWith(Bytes b, size_t at, std::string_view magic) {
    return b.size() >= at + magic.size() && std::memcmp(b.data() + at, magic.data(), magic.size()) == 0;
}

std::string seconds(double s) {
    return std::to_string(static_cast<long long>(s)) + " s";
}

// ---- WAV

// Walks the chunks up to the samples: each must lie inside the file, the format must be one a
// sound card can take, and the samples must last no longer than kMaxSeconds.
bool checkWav(Bytes b, std::string& problem) {
    constexpr size_t kChunkHeader = 8;
    bool haveFormat = false;
    unsigned formatTag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at + kChunkHeader <= b.size();) {
        const std::string id(reinterpret_cast<const char*>(b.data() + at), 4);
        const uint32_t size = le32(b, at + 4);
        const size_t left = b.size() - at - kChunkHeader;
        if (size > left) {
            problem = "its \"" + id + "\" chunk claims " + std::to_string(size) +
                      " bytes, and the file holds " + std::to_string(left) + " after it";
            return false;
        }
        const size_t body = at + kChunkHeader;
        if (id == "fmt ") {
            if (size < 16) {
                problem = "its format chunk is too short";
                return false;
            }
            formatTag = le16(b, body);
            channels = le16(b, body + 2);
            rate = le32(b, body + 4);
            bits = le16(b, body + 14);
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
                problem = "its format claims " + std::to_string(channels) + " channels at " +
                          std::to_string(rate) + " Hz";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                problem = "its samples come before their format";
                return false;
            }
            // PCM and float samples are counted exactly; the compressed ones (ADPCM, a-law)
            // take at least four bits a sample.
            const bool plain = formatTag == 1 || formatTag == 3 || formatTag == 0xFFFE;
            const double bitsPerFrame = channels * (plain && bits >= 8 ? bits : 4.0);
            const double length = size * 8.0 / bitsPerFrame / rate;
            if (length > SoundFile::kMaxSeconds) {
                problem = "it lasts " + seconds(length) + "; at most " + seconds(SoundFile::kMaxSeconds) +
                          " are played";
                return false;
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    problem = haveFormat ? "it has no samples" : "it has no format chunk";
    return false;
}

// ---- MP3

// The length in bytes of the MPEG audio frame whose header starts at `at`, or 0 when no valid
// header is there (free-format frames, which say nothing of their length, count as none).
size_t mpegFrameBytes(Bytes b, size_t at) {
    if (at + 4 > b.size() || b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0)
        return 0;
    const int version = (b[at + 1] >> 3) & 3; // 0: MPEG 2.5, 2: MPEG 2, 3: MPEG 1
    const int layer = 4 - ((b[at + 1] >> 1) & 3);
    const int bitrateIndex = b[at + 2] >> 4, rateIndex = (b[at + 2] >> 2) & 3, padding = (b[at + 2] >> 1) & 1;
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static constexpr std::array<std::array<int, 15>, 5> kKbps{{
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG 2 and 2.5, II and III
    }};
    static constexpr std::array<int, 3> kRates{44100, 48000, 32000};
    const bool one = version == 3;
    const int rate = kRates[static_cast<size_t>(rateIndex)] >> (one ? 0 : version == 2 ? 1 : 2);
    const size_t table = one ? static_cast<size_t>(layer - 1) : layer == 1 ? 3 : 4;
    const long bitrate = kKbps[table][static_cast<size_t>(bitrateIndex)] * 1000L;
    if (layer == 1)
        return static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    const long perFrame = layer == 3 && !one ? 72 : 144;
    return static_cast<size_t>(perFrame * bitrate / rate + padding);
}

// Where the MPEG audio frames start: after an ID3v2 tag that lies inside the file, within a
// little leading junk, at a frame followed by another (or by the end of the file).
std::optional<size_t> firstMpegFrame(Bytes b, std::string& problem) {
    size_t start = 0;
    if (startsWith(b, 0, "ID3")) {
        if (b.size() < 10 || ((b[6] | b[7] | b[8] | b[9]) & 0x80)) {
            problem = "its ID3 tag is damaged";
            return std::nullopt;
        }
        const size_t tag = static_cast<size_t>(b[6]) << 21 | b[7] << 14 | b[8] << 7 | b[9];
        start = 10 + tag + ((b[5] & 0x10) ? 10 : 0);
        if (start > b.size()) {
            problem = "its ID3 tag claims " + std::to_string(tag) + " bytes, more than the file holds";
            return std::nullopt;
        }
    }
    constexpr size_t kJunk = 4096;
    for (size_t at = start; at < std::min(b.size(), start + kJunk); ++at) {
        const size_t frame = mpegFrameBytes(b, at);
        if (frame != 0 && (at + frame >= b.size() || mpegFrameBytes(b, at + frame) != 0))
            return at;
    }
    problem = "no MPEG audio frames at its start";
    return std::nullopt;
}

void putLe(std::vector<unsigned char>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A 16-bit PCM WAV file around these samples.
std::vector<unsigned char> wavFile(const std::vector<unsigned char>& samples, long rate, int channels) {
    std::vector<unsigned char> out;
    out.reserve(44 + samples.size());
    const auto u32 = [&](uint32_t v) { putLe(out, v, 4); };
    const auto u16 = [&](uint32_t v) { putLe(out, v, 2); };
    const auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const auto dataBytes = static_cast<uint32_t>(samples.size());
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<uint32_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint32_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

struct HandleDeleter {
    void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};

// The MP3's samples as a WAV file, decoded with libmpg123's own lines off (the reason of a
// failure comes back in `problem`), and no more than kMaxSeconds of them.
std::optional<std::vector<unsigned char>> decodeMp3(Bytes b, std::string& problem) {
    static const int initialised = mpg123_init();
    int error = initialised;
    std::unique_ptr<mpg123_handle, HandleDeleter> mp3(error == MPG123_OK ? mpg123_new(nullptr, &error)
                                                                         : nullptr);
    if (!mp3) {
        problem = std::string("the MP3 decoder cannot start: ") + mpg123_plain_strerror(error);
        return std::nullopt;
    }
    mpg123_param(mp3.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(mp3.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mp3.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(mp3.get()) != MPG123_OK || mpg123_feed(mp3.get(), b.data(), b.size()) != MPG123_OK) {
        problem = mpg123_strerror(mp3.get());
        return std::nullopt;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    std::vector<unsigned char> samples;
    std::array<unsigned char, 32 * 1024> buffer{};
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(mp3.get(), buffer.data(), buffer.size(), &done);
        samples.insert(samples.end(), buffer.begin(), buffer.begin() + static_cast<long>(done));
        if (rc == MPG123_NEW_FORMAT) {
            mpg123_getformat(mp3.get(), &rate, &channels, &encoding);
            continue;
        }
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE)
            break;
        if (rc != MPG123_OK) {
            problem = mpg123_strerror(mp3.get());
            return std::nullopt;
        }
        if (samples.size() > SoundFile::kMaxSeconds * static_cast<double>(rate) * channels * 2) {
            problem = "it lasts more than " + seconds(SoundFile::kMaxSeconds);
            return std::nullopt;
        }
    }
    if (rate <= 0 || channels <= 0 || samples.empty()) {
        problem = "it holds no sound";
        return std::nullopt;
    }
    return wavFile(samples, rate, channels);
}

} // namespace

std::optional<SoundFile> SoundFile::from(std::vector<unsigned char> file, std::string& problem) {
    const Bytes b(file);
    if (startsWith(b, 0, "RIFF") && startsWith(b, 8, "WAVE")) {
        if (!checkWav(b, problem))
            return std::nullopt;
        return SoundFile{Format::Wav, std::move(file)};
    }
    if (startsWith(b, 0, "OggS"))
        return SoundFile{Format::Ogg, std::move(file)};
    if (const std::optional<size_t> frames = firstMpegFrame(b, problem)) {
        std::optional<std::vector<unsigned char>> wav = decodeMp3(b.subspan(*frames), problem);
        if (!wav)
            return std::nullopt;
        return SoundFile{Format::Wav, std::move(*wav)};
    }
    if (!startsWith(b, 0, "ID3"))
        problem = "it is not a WAV, MP3 or Ogg file";
    return std::nullopt;
}

} // namespace engine::detail
