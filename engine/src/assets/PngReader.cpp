// PngReader: the chunks, one inflate of the image data, the five row filters undone in place.
// The inflated rows (a filter byte, then the row) are turned into the picture's rows in the
// same buffer: row y starts y + 1 bytes later than its picture row, and each filter reads a
// byte before it writes the byte at or before it, so no second buffer is needed. The buffer is
// the image's bytes, or a renderer's words (their bytes; words can be read as bytes).
#include "assets/PngReader.h"

#include "assets/PngSubRows.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace engine::detail {

namespace {

constexpr size_t kSignatureBytes = 8;
// length (4), type (4), data, CRC (4)
constexpr size_t kChunkFrame = 12;
constexpr uint32_t kLargestChunk = 0x7fffffffu;

uint32_t bigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

struct Chunk {
    std::array<char, 4> type{};
    std::span<const unsigned char> data;
    // Critical chunks (first letter upper case) must be understood; ancillary ones may be skipped.
    bool critical() const { return (type[0] & 0x20) == 0; }
    bool is(const char (&name)[5]) const { return std::memcmp(type.data(), name, 4) == 0; }
};

// Walks the chunks after the signature, each checked to lie whole within the file.
class Chunks {
public:
    explicit Chunks(std::span<const unsigned char> bytes) : bytes_(bytes), at_(kSignatureBytes) {}

    // The next chunk; false at the end of the file or, with `problem` set, at a chunk cut short.
    bool next(Chunk& chunk, std::string& problem) {
        if (at_ == bytes_.size())
            return false;
        if (bytes_.size() - at_ < kChunkFrame) {
            problem = "a chunk cut short";
            return false;
        }
        const uint32_t length = bigEndian32(&bytes_[at_]);
        if (length > kLargestChunk || length > bytes_.size() - at_ - kChunkFrame) {
            problem = "a chunk of " + std::to_string(length) + " bytes that the file does not hold";
            return false;
        }
        std::memcpy(chunk.type.data(), &bytes_[at_ + 4], 4);
        chunk.data = bytes_.subspan(at_ + 8, length);
        crc_ = bigEndian32(&bytes_[at_ + 8 + length]);
        crcFrom_ = at_ + 4;
        at_ += kChunkFrame + length;
        return true;
    }

    // Whether the chunk last returned by next() matches its CRC (over its type and data).
    bool crcMatches(const Chunk& chunk) const {
        return libdeflate_crc32(0, &bytes_[crcFrom_], 4 + chunk.data.size()) == crc_;
    }

private:
    std::span<const unsigned char> bytes_;
    size_t at_;
    uint32_t crc_ = 0;
    size_t crcFrom_ = 0;
};

struct Header {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 0; // 3 (RGB) or 4 (RGBA)
};

// The IHDR chunk's fields; Declined for kinds the reader leaves to the general decoder.
PngRead readHeader(const Chunk& ihdr, Header& header, std::string& problem) {
    if (!ihdr.is("IHDR") || ihdr.data.size() != 13) {
        problem = "a PNG without its IHDR header";
        return PngRead::Damaged;
    }
    const unsigned char* d = ihdr.data.data();
    header.width = bigEndian32(d);
    header.height = bigEndian32(d + 4);
    const unsigned depth = d[8], colour = d[9], compression = d[10], filter = d[11], interlace = d[12];
    if (compression != 0 || filter != 0) {
        problem = "a PNG of an unknown compression or filter method";
        return PngRead::Damaged;
    }
    if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0)
        return PngRead::Declined;
    header.channels = colour == 6 ? 4 : 3;
    return PngRead::Decoded;
}

// ---- the row filters, undone in place (see the file's head)
//
// Each filter adds to a byte a prediction from its neighbours: the byte to the left (a), the one
// above (b) and the one above-left (c), all of the picture as already restored; zeros where they
// fall outside it. The pixel loops take one pixel's Bpp bytes at a time, so that the compiler
// can work on them side by side.

// The Paeth prediction: whichever of a, b, c is nearest a + b - c (ties to a, then b).
inline int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

template <size_t Bpp> void sub(const unsigned char* src, unsigned char* dst, size_t n) {
    if constexpr (Bpp == 4) {
        undoSubRgba(src, dst, n);
        return;
    }
    for (size_t i = 0; i < Bpp; ++i)
        dst[i] = src[i];
    for (size_t i = Bpp; i < n; i += Bpp) {
        unsigned char px[Bpp];
        std::memcpy(px, src + i, Bpp);
        for (size_t k = 0; k < Bpp; ++k)
            px[k] = static_cast<unsigned char>(px[k] + dst[i - Bpp + k]);
        std::memcpy(dst + i, px, Bpp);
    }
}

// Up: in blocks of 16 bytes, each read whole before it is written, since `dst` may lie a few
// bytes before `src`.
void up(const unsigned char* src, unsigned char* dst, const unsigned char* prev, size_t n) {
    constexpr size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned char block[kBlock], above[kBlock];
        std::memcpy(block, src + i, kBlock);
        std::memcpy(above, prev + i, kBlock);
        for (size_t k = 0; k < kBlock; ++k)
            block[k] = static_cast<unsigned char>(block[k] + above[k]);
        std::memcpy(dst + i, block, kBlock);
    }
    for (; i < n; ++i)
        dst[i] = static_cast<unsigned char>(src[i] + prev[i]);
}

template <size_t Bpp>
void average(const unsigned char* src, unsigned char* dst, const unsigned char* prev, size_t n) {
    for (size_t i = 0; i < Bpp; ++i)
        dst[i] = static_cast<unsigned char>(src[i] + (prev ? prev[i] >> 1 : 0));
    for (size_t i = Bpp; i < n; i += Bpp) {
        unsigned char px[Bpp];
        std::memcpy(px, src + i, Bpp);
        for (size_t k = 0; k < Bpp; ++k) {
            const unsigned left = dst[i - Bpp + k], above = prev ? prev[i + k] : 0u;
            px[k] = static_cast<unsigned char>(px[k] + ((left + above) >> 1));
        }
        std::memcpy(dst + i, px, Bpp);
    }
}

template <size_t Bpp>
void paethRow(const unsigned char* src, unsigned char* dst, const unsigned char* prev, size_t n) {
    if (!prev) { // a, 0, 0: the prediction is a, as for Sub
        sub<Bpp>(src, dst, n);
        return;
    }
    for (size_t i = 0; i < Bpp; ++i) // 0, b, 0: b
        dst[i] = static_cast<unsigned char>(src[i] + prev[i]);
    for (size_t i = Bpp; i < n; i += Bpp) {
        int a[Bpp], b[Bpp], c[Bpp];
        unsigned char px[Bpp];
        std::memcpy(px, src + i, Bpp);
        for (size_t k = 0; k < Bpp; ++k) {
            a[k] = dst[i - Bpp + k];
            b[k] = prev[i + k];
            c[k] = prev[i - Bpp + k];
        }
        for (size_t k = 0; k < Bpp; ++k)
            px[k] = static_cast<unsigned char>(px[k] + paeth(a[k], b[k], c[k]));
        std::memcpy(dst + i, px, Bpp);
    }
}

// Undoes the filter of one row of `n` bytes (whole pixels of Bpp bytes): `src` is the filtered
// row, `dst` where the picture row goes (at or before `src`), `prev` the picture row above
// (null for the first row). False for an unknown filter.
template <size_t Bpp>
bool unfilterRow(unsigned filter, const unsigned char* src, unsigned char* dst, const unsigned char* prev,
                 size_t n) {
    switch (filter) {
    case 0:
        std::memmove(dst, src, n);
        return true;
    case 1:
        sub<Bpp>(src, dst, n);
        return true;
    case 2:
        if (prev)
            up(src, dst, prev, n);
        else
            std::memmove(dst, src, n);
        return true;
    case 3:
        average<Bpp>(src, dst, prev, n);
        return true;
    case 4:
        paethRow<Bpp>(src, dst, prev, n);
        return true;
    default:
        return false;
    }
}

// Turns the inflated rows at `data` into the picture's rows at its start, and hands each row
// to `rowDone` once the row below no longer reads it.
template <size_t Bpp, class RowDone>
bool unfilter(unsigned char* data, uint32_t width, uint32_t height, const RowDone& rowDone) {
    const size_t rowBytes = size_t{width} * Bpp;
    for (size_t y = 0; y < height; ++y) {
        const unsigned char* src = data + y * (rowBytes + 1);
        unsigned char* dst = data + y * rowBytes;
        if (!unfilterRow<Bpp>(src[0], src + 1, dst, y > 0 ? dst - rowBytes : nullptr, rowBytes))
            return false;
        if (y > 0)
            rowDone(y - 1);
    }
    rowDone(size_t{height} - 1);
    return true;
}

// Spreads RGB pixels at the start of `data` into RGBA, from the end backwards (each pixel's
// RGBA lies at or after its RGB).
void rgbToRgba(unsigned char* data, size_t pixels) {
    for (size_t i = pixels; i-- > 0;) {
        const unsigned char r = data[i * 3], g = data[i * 3 + 1], b = data[i * 3 + 2];
        data[i * 4] = r;
        data[i * 4 + 1] = g;
        data[i * 4 + 2] = b;
        data[i * 4 + 3] = 255;
    }
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor, made on first use and kept (it holds only its tables).
libdeflate_decompressor* decompressor() {
    static const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

// The image data: the IDAT chunks, which must follow one another, and the end.
PngRead collectImageData(Chunks& chunks, std::vector<unsigned char>& joined,
                         std::span<const unsigned char>& data, std::string& problem) {
    Chunk chunk;
    size_t idats = 0;
    bool afterData = false, ended = false;
    while (!ended && chunks.next(chunk, problem)) {
        if (chunk.critical() && !chunks.crcMatches(chunk)) {
            problem = "a damaged " + std::string(chunk.type.data(), 4) + " chunk (its CRC does not match)";
            return PngRead::Damaged;
        }
        if (chunk.is("IDAT")) {
            if (afterData) {
                problem = "image data in pieces apart";
                return PngRead::Damaged;
            }
            // One chunk is read where it lies; several are joined.
            if (++idats == 1) {
                data = chunk.data;
            } else {
                if (idats == 2)
                    joined.assign(data.begin(), data.end());
                joined.insert(joined.end(), chunk.data.begin(), chunk.data.end());
                data = joined;
            }
            continue;
        }
        afterData = idats > 0;
        if (chunk.is("IEND"))
            ended = true;
        else if (chunk.is("tRNS")) // a transparent colour: left to the general decoder
            return PngRead::Declined;
        else if (chunk.critical() && !chunk.is("PLTE")) {
            problem = "an unknown critical chunk " + std::string(chunk.type.data(), 4);
            return PngRead::Damaged;
        }
    }
    if (!problem.empty())
        return PngRead::Damaged;
    if (idats == 0 || !ended) {
        problem = idats == 0 ? "a PNG without image data" : "a PNG cut short (no IEND chunk)";
        return PngRead::Damaged;
    }
    return PngRead::Decoded;
}

} // namespace

namespace {

// The reader into `buffer` (bytes or words, which it sizes): the picture's RGBA bytes, rows top
// to bottom, each row handed to `rowDone(y)` once it is final.
template <class Buffer, class RowDone>
PngRead read(std::span<const unsigned char> bytes, Buffer& buffer, Header& header, const RowDone& rowDone,
             std::string& problem) {
    Chunks chunks(bytes);
    Chunk ihdr;
    if (!chunks.next(ihdr, problem)) {
        if (problem.empty())
            problem = "a PNG without its IHDR header";
        return PngRead::Damaged;
    }
    if (const PngRead kind = readHeader(ihdr, header, problem); kind != PngRead::Decoded)
        return kind;
    if (!chunks.crcMatches(ihdr)) {
        problem = "a damaged IHDR chunk (its CRC does not match)";
        return PngRead::Damaged;
    }
    std::vector<unsigned char> joined;
    std::span<const unsigned char> compressed;
    if (const PngRead kind = collectImageData(chunks, joined, compressed, problem); kind != PngRead::Decoded)
        return kind;

    const size_t rowBytes = size_t{header.width} * static_cast<size_t>(header.channels);
    const size_t inflated = (rowBytes + 1) * header.height;
    const size_t pixels = size_t{header.width} * header.height;
    // Room for the inflated rows and for the RGBA picture they become.
    constexpr size_t kUnit = sizeof(typename Buffer::value_type);
    buffer.resize((std::max(inflated, pixels * 4) + kUnit - 1) / kUnit);
    auto* data = reinterpret_cast<unsigned char*>(buffer.data());
    const libdeflate_result inflatedAs = libdeflate_zlib_decompress(
        decompressor(), compressed.data(), compressed.size(), data, inflated, nullptr);
    if (inflatedAs != LIBDEFLATE_SUCCESS) {
        problem = inflatedAs == LIBDEFLATE_SHORT_OUTPUT         ? "image data shorter than its size"
                  : inflatedAs == LIBDEFLATE_INSUFFICIENT_SPACE ? "image data longer than its size"
                                                                : "damaged image data";
        return PngRead::Damaged;
    }
    bool unfiltered = false;
    if (header.channels == 4) {
        unfiltered = unfilter<4>(data, header.width, header.height, rowDone);
    } else {
        // RGB rows are final once spread into RGBA, all at the end.
        unfiltered = unfilter<3>(data, header.width, header.height, [](size_t) {});
        if (unfiltered) {
            rgbToRgba(data, pixels);
            for (size_t y = 0; y < header.height; ++y)
                rowDone(y);
        }
    }
    if (!unfiltered) {
        problem = "a row of an unknown filter";
        return PngRead::Damaged;
    }
    buffer.resize(pixels * 4 / kUnit);
    return PngRead::Decoded;
}

} // namespace

PngRead readPng(std::span<const unsigned char> bytes, Image& out, std::string& problem) {
    Header header;
    const PngRead kind = read(
        bytes, out.pixels, header, [](size_t) {}, problem);
    if (kind != PngRead::Decoded) {
        out.pixels.clear();
        return kind;
    }
    out.width = static_cast<int>(header.width);
    out.height = static_cast<int>(header.height);
    return kind;
}

PngRead readPng(std::span<const unsigned char> bytes, PixelWords& words, RowDone rowDone,
                std::string& problem) {
    Header header;
    return read(
        bytes, words, header,
        [&](size_t y) {
            if (rowDone)
                rowDone(words.data() + y * header.width, header.width);
        },
        problem);
}

} // namespace engine::detail
