// xvfb_screen_colours FILE: prints how many colours the screen of an X server shows, read from
// the screen file Xvfb keeps with -fbdir (an XWD dump: a header of big-endian words, the
// colour map, then the pixels, 32 bits each at depth 24). A screen with nothing drawn on it
// shows one or two.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace {

uint32_t word(const std::vector<unsigned char>& bytes, size_t index) {
    const size_t at = index * 4;
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: xvfb_screen_colours FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    constexpr size_t kHeaderWords = 25;
    if (bytes.size() < kHeaderWords * 4) {
        std::cerr << "xvfb_screen_colours: " << argv[1] << " is no screen dump\n";
        return 2;
    }
    const uint32_t headerSize = word(bytes, 0), height = word(bytes, 5), bitsPerPixel = word(bytes, 11),
                   bytesPerLine = word(bytes, 12), colourCount = word(bytes, 19);
    const size_t pixels = headerSize + static_cast<size_t>(colourCount) * 12;
    if (bitsPerPixel != 32 || pixels + static_cast<size_t>(height) * bytesPerLine > bytes.size()) {
        std::cerr << "xvfb_screen_colours: " << argv[1] << " is not a 32-bit screen dump\n";
        return 2;
    }
    std::unordered_set<uint32_t> colours;
    for (size_t at = pixels; at + 4 <= pixels + static_cast<size_t>(height) * bytesPerLine; at += 4)
        colours.insert((uint32_t{bytes[at]} << 16 | uint32_t{bytes[at + 1]} << 8 | bytes[at + 2]));
    std::cout << colours.size() << "\n";
    return 0;
}
