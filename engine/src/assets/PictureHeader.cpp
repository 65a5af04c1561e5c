// PictureHeader: the PNG signature and IHDR chunk; the JPEG marker segments up to the first
// start-of-frame, each length checked against the bytes there are.
#include "assets/PictureHeader.h"

#include <algorithm>
#include <array>

namespace engine::detail {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

unsigned bigEndian(std::span<const unsigned char> bytes, size_t at, size_t count) {
    unsigned value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

std::optional<PictureHeader> pngHeader(std::span<const unsigned char> bytes, std::string& problem) {
    // signature, then the first chunk: length (4), "IHDR", width (4), height (4).
    if (bytes.size() < 24 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
        problem = "a PNG without its IHDR header";
        return std::nullopt;
    }
    const unsigned width = bigEndian(bytes, 16, 4), height = bigEndian(bytes, 20, 4);
    // The format allows up to 2^31 - 1 a side.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        problem = "a PNG of size " + std::to_string(width) + " x " + std::to_string(height);
        return std::nullopt;
    }
    return PictureHeader{PictureHeader::Format::Png, static_cast<int>(width), static_cast<int>(height)};
}

// Start-of-frame markers: C0..CF but for C4 (Huffman tables), C8 (reserved) and CC (arithmetic
// conditioning).
bool isFrameMarker(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureHeader> jpegHeader(std::span<const unsigned char> bytes, std::string& problem) {
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF)
            break;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan before any frame
            break;
        const size_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2)
            break;
        if (isFrameMarker(marker)) {
            // length (2), precision (1), height (2), width (2)
            if (at + 9 > bytes.size())
                break;
            const int height = static_cast<int>(bigEndian(bytes, at + 5, 2));
            const int width = static_cast<int>(bigEndian(bytes, at + 7, 2));
            if (width == 0 || height == 0) {
                problem = "a JPEG of size " + std::to_string(width) + " x " + std::to_string(height);
                return std::nullopt;
            }
            return PictureHeader{PictureHeader::Format::Jpeg, width, height};
        }
        at += 2 + length;
    }
    problem = "a JPEG without a frame header";
    return std::nullopt;
}

} // namespace

std::optional<PictureHeader> readPictureHeader(std::span<const unsigned char> bytes, std::string& problem) {
    if (bytes.size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
        return pngHeader(bytes, problem);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return jpegHeader(bytes, problem);
    problem = "not a PNG or JPEG picture";
    return std::nullopt;
}

} // namespace engine::detail
