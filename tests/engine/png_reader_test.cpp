// The PNG reader behind Image::fromFile: pictures of the pack's kind (8 bits a channel, RGB or
// RGBA, not interlaced) whose rows use each of the five filters, in one or several chunks of
// image data, decode to their pixels; damaged files give an empty image and one error line
// naming the file; other kinds of PNG still decode (through SDL2_image).
#include "engine/Image.h"

#include "TestLog.h"
#include "TestTempDir.h"
#include "tests/SimdTargets.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Image;
using ::testing::HasSubstr;

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the number high byte first, the order PNG wants: 17 goes out as 0, 0, 0, 17.
void put32(Bytes& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts the data alone, while the CRC covers type and data, so those two are joined in
// `typed` first. Empty data gives a chunk of 12 bytes: length, type and CRC. `type` must point at
// four characters or more.
void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For a = 10, b = 25, c =
// 20 the guess is 15, at distances 5, 10 and 5, so a wins over c. Another tie order would filter
// rows that a PNG decoder restores wrongly.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG of `pixels` (rows of width × channels bytes), row y filtered with filters[y % size],
// its image data split into chunks of at most `idatBytes`, with `extra` chunks before them.
struct PngLayout {
    int width = 0;
    int height = 0;
    int channels = 4; // 3: RGB, 4: RGBA
    Bytes pixels;
    // Used in turn from the first row on; must hold at least one entry, as the row number is taken
    // modulo its size.
    std::vector<int> filters{0};
    // Must be above 0: png() advances through the compressed data by this step.
    size_t idatBytes = 1 << 20;
    std::vector<std::pair<std::string, Bytes>> extra;
    // Bits a channel. `pixels` must already be laid out for it, 16-bit channels as two bytes, high
    // byte first.
    int depth = 8;
    int colourType() const { return channels == 4 ? 6 : 2; }
};

PngLayout layoutOf(int width, int height, int channels, Bytes pixels) {
    PngLayout s;
    s.width = width;
    s.height = height;
    s.channels = channels;
    s.pixels = std::move(pixels);
    return s;
}

// Gives what PNG compresses: for each row its filter byte, then the row with the prediction taken
// off. 17 × 9 RGBA pixels become 9 × (1 + 68) = 621 bytes. Predictions read the unfiltered pixels,
// because a decoder has those neighbours restored by the time it needs them.
Bytes filtered(const PngLayout& s) {
    // The distance to the same channel one pixel to the left: 4 for RGBA at 8 bits, 8 at 16 bits.
    const size_t bpp = static_cast<size_t>(s.channels * s.depth / 8);
    const size_t row = static_cast<size_t>(s.width) * bpp;
    Bytes out;
    for (int y = 0; y < s.height; ++y) {
        const int f = s.filters[static_cast<size_t>(y) % s.filters.size()];
        out.push_back(static_cast<unsigned char>(f));
        const unsigned char* cur = s.pixels.data() + y * row;
        const unsigned char* up = y > 0 ? cur - row : nullptr;
        for (size_t i = 0; i < row; ++i) {
            // Neighbours left of the row or above the picture count as 0, as PNG defines, so a
            // first row may use any of the filters.
            const int a = i >= bpp ? cur[i - bpp] : 0, b = up ? up[i] : 0,
                      c = up && i >= bpp ? up[i - bpp] : 0;
            // The average is taken in int, so its sum does not wrap at 256: 200 and 101 predict
            // 150.
            const int predicted = f == 1   ? a
                                  : f == 2 ? b
                                  : f == 3 ? (a + b) / 2
                                  : f == 4 ? paeth(a, b, c)
                                           : 0;
            // The cast wraps modulo 256, which the decoder's addition undoes: 3 - 250 is stored as
            // 9, and 250 + 9 comes back to 3.
            out.push_back(static_cast<unsigned char>(cur[i] - predicted));
        }
    }
    return out;
}

Bytes png(const PngLayout& s) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put32(ihdr, static_cast<uint32_t>(s.width));
    put32(ihdr, static_cast<uint32_t>(s.height));
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(),
                {static_cast<unsigned char>(s.depth), static_cast<unsigned char>(s.colourType()), 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    for (const auto& [type, data] : s.extra)
        chunk(out, type.c_str(), data);
    const Bytes raw = filtered(s);
    // `size` goes in as the worst case and comes back from compress2 as the length really used,
    // hence the resize after it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes z(size);
    compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    z.resize(size);
    for (size_t at = 0; at < z.size(); at += s.idatBytes)
        chunk(out, "IDAT",
              Bytes(z.begin() + static_cast<long>(at),
                    z.begin() + static_cast<long>(std::min(z.size(), at + s.idatBytes))));
    chunk(out, "IEND", {});
    return out;
}

// Bytes the filters must restore: gradients and edges, noise in every fifth column (where the
// Paeth filter's neighbours often tie in distance from its guess) and in the first rows.
PngLayout picture(int width, int height, int channels) {
    PngLayout s = layoutOf(width, height, channels, {});
    // A fixed seed gives the same picture on each call, so a test can build the file and its
    // expected pixels from one layout.
    unsigned seed = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Advanced for smooth bytes too; the unsigned arithmetic wraps, which is well
                // defined.
                seed = seed * 1103515245u + 12345u;
                const int smooth = (x * 7 + y * 13 + c * 50) & 0xff;
                const int value = y < 4 || (x + y) % 5 == 0 ? int(seed >> 16) : smooth;
                s.pixels.push_back(static_cast<unsigned char>(value));
            }
    return s;
}

// Fills in the opaque alpha that an RGB file lacks. It reads one byte a channel, so it suits
// layouts of depth 8.
Bytes asRgba(const PngLayout& s) {
    if (s.channels == 4)
        return s.pixels;
    Bytes out;
    for (size_t i = 0; i < s.pixels.size(); i += 3)
        out.insert(out.end(), {s.pixels[i], s.pixels[i + 1], s.pixels[i + 2], 255});
    return out;
}

class PngReaderTest : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTestTempDir("tovi-png"); }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary, closed at the end of its statement, so the file is complete when
    // its path is returned. Writing the same name again replaces the earlier file.
    fs::path write(const std::string& name, const Bytes& bytes) {
        const fs::path file = dir / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    fs::path dir;
};

TEST_F(PngReaderTest, RowsOfEveryFilterDecodeToTheirPixels) {
    struct Case {
        const char* what;
        int width, height, channels;
        std::vector<int> filters;
        size_t idatBytes;
    };
    const Case cases[] = {
        {"RGBA, none", 17, 9, 4, {0}, 1 << 20},
        {"RGBA, sub", 17, 9, 4, {1}, 1 << 20},
        {"RGBA, up", 17, 9, 4, {2}, 1 << 20},
        {"RGBA, average", 17, 9, 4, {3}, 1 << 20},
        {"RGBA, paeth", 17, 9, 4, {4}, 1 << 20},
        {"RGBA, paeth over many ties", 64, 64, 4, {4}, 1 << 20},
        {"RGBA, every filter in turn, a filter of each kind on the first row",
         33,
         25,
         4,
         {4, 3, 2, 1, 0},
         1 << 20},
        {"RGBA, one pixel wide", 1, 12, 4, {1, 2, 3, 4}, 1 << 20},
        {"RGBA, one row", 40, 1, 4, {4}, 1 << 20},
        {"RGB, every filter in turn", 19, 15, 3, {0, 1, 2, 3, 4}, 1 << 20},
        {"RGBA in image data of many small chunks", 31, 20, 4, {1, 4, 2}, 7},
        {"RGB in image data of many small chunks", 31, 20, 3, {3, 2}, 50},
    };
    // With each set of vector instructions the rows can be undone with.
    for (const int64_t target : tovi::simd::targets()) {
        // Named, so that it lives until the end of this pass; an unnamed one would be gone before
        // the cases ran.
        const tovi::simd::Only only(target);
        for (const Case& c : cases) {
            PngLayout p = picture(c.width, c.height, c.channels);
            p.filters = c.filters;
            p.idatBytes = c.idatBytes;
            const Image image = Image::fromFile(write("p.png", png(p)));
            ASSERT_EQ(image.width, c.width) << c.what;
            ASSERT_EQ(image.height, c.height) << c.what;
            // Compared inside EXPECT_TRUE, so that a failure prints the case and not thousands of
            // bytes.
            EXPECT_TRUE(image.pixels == asRgba(p)) << c.what << " with " << tovi::simd::name(target);
        }
    }
}

TEST_F(PngReaderTest, AncillaryChunksAndASuggestedPaletteAreSkipped) {
    PngLayout p = picture(6, 5, 3);
    p.filters = {4};
    // PNG marks a chunk as skippable by a small first letter. PLTE has a capital one, yet is
    // allowed beside RGB pixels as a mere suggestion, here of two colours of three bytes.
    p.extra = {{"gAMA", {0, 0, 0xb1, 0x8f}}, {"PLTE", {1, 2, 3, 4, 5, 6}}, {"tEXt", {'a', 0, 'b'}}};
    const Image image = Image::fromFile(write("extra.png", png(p)));
    EXPECT_TRUE(image.pixels == asRgba(p));
}

TEST_F(PngReaderTest, ADamagedFileGivesAnEmptyImageAndOneErrorLineNamingIt) {
    PngLayout p = picture(16, 8, 4);
    p.filters = {1, 4};
    p.idatBytes = 64;
    // The noisy first rows keep the compressed data well above 64 bytes, so there are several IDAT
    // chunks to damage.
    const Bytes good = png(p);
    const size_t firstIdat = 8 + 25; // the signature, then IHDR's 25 bytes
    // Works on a copy, so the damage of one case does not reach the next.
    auto with = [&](const std::function<void(Bytes&)>& change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // A stream of one row whose filter byte is 9.
    const PngLayout oneRow = layoutOf(2, 1, 4, Bytes(8, 50));
    // Only the signature and IHDR of this file are kept. The new data has the right length, 1 + 2
    // × 4 = 9 bytes, and valid checksums, which leaves the filter byte as the one thing to object
    // to.
    Bytes badFilter = png(oneRow);
    {
        Bytes raw{9, 1, 2, 3, 4, 5, 6, 7, 8};
        uLongf size = compressBound(static_cast<uLong>(raw.size()));
        Bytes z(size);
        compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
        z.resize(size);
        badFilter.resize(firstIdat);
        chunk(badFilter, "IDAT", z);
        chunk(badFilter, "IEND", {});
    }
    PngLayout withUnknown = p;
    // The capital first letter makes the chunk critical: a reader that does not know it must give
    // up.
    withUnknown.extra = {{"XxXx", {1, 2, 3}}};
    const Bytes unknownCritical = png(withUnknown);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* inLine;
    };
    const Case cases[] = {
        {"a byte of image data changed", with([&](Bytes& b) { b[firstIdat + 20] ^= 0x40; }), "CRC"},
        {"the file cut inside its image data", with([&](Bytes& b) { b.resize(firstIdat + 100); }), "chunk"},
        {"the file cut after its image data", with([&](Bytes& b) { b.resize(b.size() - 12); }), "IEND"},
        {"a chunk longer than the file", with([&](Bytes& b) {
             // The top byte of the chunk's length. The length stays within PNG's limit of 2^31 - 1
             // but is far more than the 40 bytes left.
             b[firstIdat] = 0x7f;
             b.resize(firstIdat + 40);
         }),
         "does not hold"},
        {"an unknown critical chunk", unknownCritical, "critical"},
        {"a row of an unknown filter", badFilter, "filter"},
    };
    for (const Case& c : cases) {
        // Made anew for each case and before the read, so that the count below is of this file's
        // lines alone.
        LogCapture log;
        const fs::path file = write("damaged.png", c.bytes);
        const Image image = Image::fromFile(file);
        EXPECT_TRUE(image.empty()) << c.what;
        // Has to stop the test on a mismatch, since lines()[0] is read next.
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_THAT(log.lines()[0], HasSubstr(file.string())) << c.what;
        EXPECT_THAT(log.lines()[0], HasSubstr(c.inLine)) << c.what;
    }
}

TEST_F(PngReaderTest, ImageDataOfAnotherSizeThanTheHeaderSaysIsRefused) {
    // The data holds 8 rows of 1 + 5 × 4 = 21 bytes, 168 in all. A height of 7 asks for 147, so
    // the data is longer; 9 asks for 189, so it is shorter.
    for (const int claimedHeight : {7, 9}) {
        Bytes bytes = png(picture(5, 8, 4));
        bytes[23] = static_cast<unsigned char>(claimedHeight); // IHDR's height, last byte
        // IHDR's CRC follows its data.
        Bytes typed(bytes.begin() + 12, bytes.begin() + 29);
        // Bytes 12 to 28 are IHDR's type and 13 data bytes. With its CRC renewed the header is
        // valid, and the reader has to notice the size itself.
        const uint32_t crc = static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size())));
        for (int i = 0; i < 4; ++i)
            bytes[29 + static_cast<size_t>(i)] = static_cast<unsigned char>(crc >> (24 - 8 * i));
        LogCapture log;
        EXPECT_TRUE(Image::fromFile(write("size.png", bytes)).empty()) << claimedHeight;
        ASSERT_EQ(log.lines().size(), 1u) << claimedHeight;
        EXPECT_THAT(log.lines()[0], HasSubstr(claimedHeight < 8 ? "longer" : "shorter"));
    }
}

TEST_F(PngReaderTest, OtherKindsOfPngStillDecode) {
    // 16 bits a channel: SDL2_image keeps the high byte of each.
    PngLayout deep = layoutOf(
        2, 1, 4,
        {0x10, 0x01, 0x20, 0x02, 0x30, 0x03, 0xff, 0xff, 0x40, 0x04, 0x50, 0x05, 0x60, 0x06, 0x80, 0x08});
    // Makes a pixel 8 bytes, so the 16 bytes above are one row of two pixels.
    deep.depth = 16;
    const Image image = Image::fromFile(write("deep.png", png(deep)));
    ASSERT_EQ(image.width, 2);
    EXPECT_EQ(image.pixels, (Bytes{0x10, 0x20, 0x30, 0xff, 0x40, 0x50, 0x60, 0x80}));
}

} // namespace
