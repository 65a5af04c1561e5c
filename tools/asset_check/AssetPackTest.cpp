// Checks of the built asset pack: the manifest matches the files, every picture but the canvases
// also comes with twice the pixels, the game's loader decodes each as libpng does, the pictures
// that the painting step paints onto one another have one size and one drawing, every particle
// file's texture is in the pack, the numbered series are complete, and every sound is an MP3
// where the game looks, decoded at the pack's one loudness with its peaks clear of full scale.
#include "Loudness.h"
#include "Synth.h"
#include "engine/Image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The pack itself and the directory of the tables describing it: manifest.tsv, series.tsv and
// sounds.tsv. Names in the tables are relative to the pack's root, except that bare sound names
// are looked up under "sound".
const fs::path kAssets = TOVI_ASSET_DIR;
const fs::path kReview = TOVI_REVIEW_DIR;

struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

// Splits each line after the header at its tabs. A file that cannot be opened gives no rows
// instead of an error, so callers have to check for emptiness themselves. An empty last cell is
// not kept: "a", tab, "b", tab gives two cells.
std::vector<std::vector<std::string>> readTsv(const fs::path& p) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(p);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t'))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Maps each picture's name to its stated size. Rows with fewer than three cells are skipped, a
// repeated name keeps its last size, and a size that is not a number throws and fails the test.
std::map<std::string, Size> manifest() {
    std::map<std::string, Size> m;
    for (const auto& r : readTsv(kReview / "manifest.tsv"))
        if (r.size() >= 3)
            m[r[0]] = {std::stoi(r[1]), std::stoi(r[2])};
    return m;
}

// The picture decoded to straight RGBA, or empty when it cannot be read.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

Image decode(const fs::path& p) {
    Image img;
    png_image pi{};
    // The simplified libpng API requires a zeroed struct with its version set before reading
    // begins.
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&pi, p.c_str()))
        return img;
    // The format has to be chosen before the buffer is sized, because PNG_IMAGE_SIZE depends on
    // it. With four bytes a pixel, a 10 x 10 picture needs 400.
    pi.format = PNG_FORMAT_RGBA;
    img.rgba.resize(PNG_IMAGE_SIZE(pi));
    if (!png_image_finish_read(&pi, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&pi);
        return {};
    }
    // The size is filled in only after a full read, so a failed picture is 0 x 0 with no pixels,
    // which callers test through the empty buffer.
    img.w = int(pi.width);
    img.h = int(pi.height);
    return img;
}

std::string num(int i) {
    return std::to_string(i);
}

// Pairs the painting step uses: the canvas a sprite shows and the source painting reveals.
std::vector<std::pair<std::string, std::string>> paintedPairs() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int n = 1; n <= 6; ++n)
        for (int m = 1; m <= 8; ++m) {
            // For n = 2 and m = 3 this is "4/zhuangban/yachi2/yachi2_3.png", paired with both
            // canvases. The loops give 96 pairs, the stickers below 16 and the last line one more.
            std::string src = "4/zhuangban/yachi" + num(n) + "/yachi" + num(n) + "_" + num(m) + ".png";
            pairs.push_back({"4/zhuangban/yachi0.png", src});
            pairs.push_back({"4/zhuangban/yachi0_.png", src});
        }
    for (int m = 1; m <= 8; ++m) {
        std::string src = "4/zhuangban/tietu/tietu" + num(m) + ".png";
        pairs.push_back({"4/zhuangban/tietu/tietu0.png", src});
        pairs.push_back({"4/zhuangban/tietu/tietu0_.png", src});
    }
    pairs.push_back({"2/shiyong/yangao0.png", "2/shiyong/yangao1.png"});
    return pairs;
}

// Resolves a name the way the game's asset lookup does: beside the file that names it, at the
// root, then under the search paths.
bool resolves(const fs::path& namedBy, const std::string& name) {
    for (const fs::path& dir :
         {namedBy.parent_path(), kAssets, kAssets / "common", kAssets / "sound", kAssets / "particle"})
        if (fs::is_regular_file(dir / name))
            return true;
    return false;
}

} // namespace

TEST(AssetPack, every_manifest_entry_is_a_picture_of_the_stated_size) {
    auto m = manifest();
    // An empty manifest would let the loop below pass without checking anything.
    ASSERT_GT(m.size(), 0u) << "no manifest at " << kReview / "manifest.tsv";
    // Mismatches are gathered into one text, so a single run names each bad picture instead of
    // stopping at the first.
    std::string wrong;
    for (const auto& [name, size] : m) {
        Image img = decode(kAssets / name);
        if (img.rgba.empty())
            wrong += "\n  " + name + ": missing or unreadable";
        else if (!(Size{img.w, img.h} == size))
            wrong += "\n  " + name + ": " + num(img.w) + " x " + num(img.h) + ", manifest says " +
                     num(size.w) + " x " + num(size.h);
    }
    EXPECT_TRUE(wrong.empty()) << wrong;
}

// The picture as its premultiplied colour, each pixel the mean of a k × k block of the picture.
std::vector<double> premultipliedShrunk(const Image& img, int k) {
    // Rows and columns left over when the size is not a multiple of k are dropped.
    const int w = img.w / k, h = img.h / k;
    std::vector<double> out(static_cast<size_t>(w) * h * 4, 0.0);
    for (int y = 0; y < h * k; ++y)
        for (int x = 0; x < w * k; ++x) {
            const unsigned char* p = &img.rgba[(static_cast<size_t>(y) * img.w + x) * 4];
            // Integer division finds the block: with k = 2, pixel (3, 1) adds to output pixel (1,
            // 0).
            double* o = &out[(static_cast<size_t>(y / k) * w + x / k) * 4];
            // Weighting by alpha keeps the hidden colour of transparent pixels out of the
            // comparison. With k = 2, a colour of 200 at alpha 128 adds 200 * 128 / 255 / 4, about
            // 25.1, so four such pixels make about 100.4.
            for (int c = 0; c < 3; ++c)
                o[c] += p[c] * p[3] / 255.0 / (k * k);
            o[3] += p[3] / double(k * k);
        }
    return out;
}

TEST(AssetPack, every_picture_but_canvases_has_a_copy_of_twice_the_pixels_of_the_same_drawing) {
    std::string wrong;
    int dense = 0;
    // Reads the rows directly because manifest() keeps only the sizes, while this test also needs
    // the kind and the densities.
    for (const auto& r : readTsv(kReview / "manifest.tsv")) {
        ASSERT_EQ(r.size(), 5u) << "name, width, height, kind, densities";
        const std::string& name = r[0];
        const fs::path file = kAssets / name;
        const fs::path twice =
            file.parent_path() / (file.stem().string() + "@2x" + file.extension().string());
        if (r[4] != "1 2") {
            if (fs::exists(twice))
                wrong += "\n  " + name + ": a copy at twice the pixels that the manifest does not list";
            continue;
        }
        if (r[3] == "canvas")
            wrong += "\n  " + name + ": a canvas at twice the pixels (painting works on one pixel a point)";
        ++dense;
        const Image one = decode(file), two = decode(twice);
        // The sizes have to agree exactly before the pixels are compared, since the loop below
        // walks both shrunken pictures with one index.
        if (two.rgba.empty() || two.w != 2 * one.w || two.h != 2 * one.h) {
            wrong += "\n  " + name + ": no copy of twice its pixels each way";
            continue;
        }
        // Shrunk to the plain picture's size, the denser copy shows the same drawing: edges drawn
        // with more pixels differ a little, a shifted or rescaled drawing a lot.
        const std::vector<double> a = premultipliedShrunk(one, 1), b = premultipliedShrunk(two, 2);
        double diff = 0;
        for (size_t i = 0; i < a.size(); ++i)
            diff += std::abs(a[i] - b[i]);
        // The difference is the mean over all channels on the 0 to 255 scale. A 10 x 10 picture
        // has 400 values, so their differences may add up to 1200.
        if (diff / static_cast<double>(a.size()) > 3.0)
            wrong += "\n  " + name + ": the copy of twice the pixels differs from it by " +
                     std::to_string(diff / static_cast<double>(a.size())) + " a channel";
    }
    EXPECT_GT(dense, 0);
    EXPECT_TRUE(wrong.empty()) << wrong;
}

TEST(AssetPack, every_picture_decodes_through_the_games_loader_to_the_pixels_libpng_gives) {
    std::string wrong;
    int pictures = 0;
    // Walks the files themselves and not the manifest, so the denser copies are decoded too.
    for (const auto& e : fs::recursive_directory_iterator(kAssets)) {
        if (e.path().extension() != ".png")
            continue;
        ++pictures;
        const Image reference = decode(e.path());
        const engine::Image loaded = engine::Image::fromFile(e.path());
        // A picture libpng cannot read counts as wrong, because two failed decodes could otherwise
        // look equal. The pixels have to match byte for byte.
        if (reference.rgba.empty() || loaded.width != reference.w || loaded.height != reference.h ||
            loaded.pixels != reference.rgba)
            wrong += "\n  " + fs::relative(e.path(), kAssets).string();
    }
    EXPECT_GT(pictures, 0);
    EXPECT_TRUE(wrong.empty()) << "decoded otherwise than libpng decodes them:" << wrong;
}

TEST(AssetPack, painted_canvases_and_sources_have_one_size) {
    auto m = manifest();
    std::string wrong;
    for (const auto& [canvas, source] : paintedPairs()) {
        // Presence is checked before indexing: operator[] would insert a 0 x 0 entry for a missing
        // name, and two missing pictures would then seem to have one size.
        if (!m.count(canvas) || !m.count(source)) {
            wrong += "\n  missing " + (m.count(canvas) ? source : canvas);
            continue;
        }
        if (!(m[canvas] == m[source]))
            wrong += "\n  " + canvas + " and " + source + " differ in size";
    }
    EXPECT_TRUE(wrong.empty()) << wrong;
}

TEST(AssetPack, plain_canvases_are_fully_transparent) {
    for (const char* name :
         {"4/zhuangban/yachi0.png", "4/zhuangban/yachi0_.png", "4/zhuangban/tietu/tietu0.png",
          "4/zhuangban/tietu/tietu0_.png", "touming.png"}) {
        Image img = decode(kAssets / name);
        ASSERT_FALSE(img.rgba.empty()) << name;
        size_t opaque = 0;
        // Byte 3 is the first pixel's alpha and each pixel takes four bytes. Even an alpha of 1
        // counts as visible.
        for (size_t i = 3; i < img.rgba.size(); i += 4)
            opaque += img.rgba[i] != 0;
        EXPECT_EQ(opaque, 0u) << name << " has visible pixels";
    }
}

TEST(AssetPack, coloured_teeth_cover_exactly_the_teeth_of_their_shape) {
    // Painting reveals a coloured source over the plain shape shown beneath it: where one is
    // covered and the other is not, paint would spill beside the teeth or leave gaps.
    for (int n = 1; n <= 6; ++n) {
        // The first picture of each shape is the reference for all eight colours of that shape.
        Image shape = decode(kAssets / ("4/zhuangban/yachi/yachi" + num(n) + "_1.png"));
        ASSERT_FALSE(shape.rgba.empty()) << "shape " << n;
        for (int m = 1; m <= 8; ++m) {
            Image col =
                decode(kAssets / ("4/zhuangban/yachi" + num(n) + "/yachi" + num(n) + "_" + num(m) + ".png"));
            // Equal buffer lengths let one index address both pictures in the loop below.
            ASSERT_EQ(col.rgba.size(), shape.rgba.size()) << "shape " << n << " colour " << m;
            size_t differ = 0, covered = 0;
            for (size_t i = 3; i < col.rgba.size(); i += 4) {
                // Half-transparent edge pixels fall on one side or the other of this threshold, so
                // a faint fringe does not count as covered.
                bool a = shape.rgba[i] > 128, b = col.rgba[i] > 128;
                covered += a;
                differ += a != b;
            }
            EXPECT_GT(covered, 0u);
            // One pixel in a hundred may differ: with 5000 covered, up to 50. The division rounds
            // down, so a shape of fewer than 100 covered pixels allows none.
            EXPECT_LE(differ, covered / 100) << "shape " << n << " colour " << m << " does not line up";
        }
    }
}

TEST(AssetPack, every_particle_file_is_complete_and_its_texture_is_in_the_pack) {
    const char* required[] = {"maxParticles",
                              "duration",
                              "particleLifespan",
                              "speed",
                              "angle",
                              "gravityx",
                              "gravityy",
                              "startColorAlpha",
                              "finishColorAlpha",
                              "startParticleSize",
                              "finishParticleSize",
                              "positionType",
                              "emitterType",
                              "blendFuncSource",
                              "blendFuncDestination",
                              "textureFileName"};
    std::string wrong;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(kAssets)) {
        if (e.path().extension() != ".plist")
            continue;
        ++files;
        pugi::xml_document doc;
        if (!doc.load_file(e.path().c_str())) {
            wrong += "\n  " + e.path().string() + ": not XML";
            continue;
        }
        std::map<std::string, std::string> values;
        // A plist dict alternates keys and values as siblings, so the node after a key holds its
        // value. Stepping by name from key to key passes over the values.
        for (pugi::xml_node k = doc.child("plist").child("dict").child("key"); k; k = k.next_sibling("key"))
            values[k.text().get()] = k.next_sibling().text().get();
        for (const char* key : required)
            if (!values.count(key))
                wrong += "\n  " + e.path().string() + ": no " + key;
        // A missing key gives an empty name here. It has already been reported by the loop above,
        // so it is not reported again as a missing texture.
        const std::string tex = values["textureFileName"];
        if (!tex.empty() && !resolves(e.path(), tex))
            wrong += "\n  " + e.path().string() + ": texture " + tex + " is not in the pack";
    }
    EXPECT_GT(files, 0) << "no particle files under " << kAssets;
    EXPECT_TRUE(wrong.empty()) << wrong;
}

TEST(AssetPack, every_numbered_series_is_complete_in_the_manifest) {
    // series.tsv: a pattern with {x} placeholders and ranges "x=a..b y=c..d"
    auto m = manifest();
    std::string wrong;
    // Matches one range such as "x=1..8", capturing the name, the first number and the last. Both
    // ends are included.
    const std::regex range(R"((\w+)=(\d+)\.\.(\d+))");
    for (const auto& row : readTsv(kReview / "series.tsv")) {
        ASSERT_EQ(row.size(), 2u);
        // The list starts as the bare pattern, and each range replaces every name in it with one
        // name per number. For "a{x}_{y}.png" with "x=1..2 y=1..3" it grows from 1 to 2 to 6
        // names.
        std::vector<std::string> names{row[0]};
        for (std::sregex_iterator it(row[1].begin(), row[1].end(), range), end; it != end; ++it) {
            std::string var = "{" + (*it)[1].str() + "}";
            int lo = std::stoi((*it)[2]), hi = std::stoi((*it)[3]);
            std::vector<std::string> next;
            for (const auto& n : names)
                for (int i = lo; i <= hi; ++i)
                    next.push_back(
                        std::regex_replace(n, std::regex(R"(\{)" + (*it)[1].str() + R"(\})"), num(i)));
            names = next;
        }
        // A brace still present means a placeholder without a range, which is reported along with
        // names the manifest lacks.
        for (const auto& n : names)
            if (n.find('{') != std::string::npos || !m.count(n))
                wrong += "\n  " + n + " (series " + row[0] + ")";
    }
    EXPECT_TRUE(wrong.empty()) << "missing:" << wrong;
}

TEST(AssetPack, every_sound_is_an_mp3_where_the_game_looks_for_it) {
    std::string wrong;
    auto rows = readTsv(kReview / "sounds.tsv");
    ASSERT_GT(rows.size(), 0u);
    for (const auto& r : rows) {
        const std::string& name = r[0];
        // A bare name lies in the sound directory, while a name with a slash is already a path
        // from the pack's root.
        fs::path p = name.find('/') == std::string::npos ? kAssets / "sound" / name : kAssets / name;
        std::ifstream in(p, std::ios::binary);
        unsigned char head[3] = {0, 0, 0};
        in.read(reinterpret_cast<char*>(head), 3);
        // An MP3 starts either with an ID3 tag or directly with a frame, whose header opens with
        // eleven set bits: 0xff, then the top three bits of the next byte. For instance, 0xfb
        // masked with 0xe0 leaves 0xe0. A file shorter than three bytes fails the stream check
        // instead.
        bool id3 = head[0] == 'I' && head[1] == 'D' && head[2] == '3';
        bool frame = head[0] == 0xff && (head[1] & 0xe0) == 0xe0;
        if (!in || !(id3 || frame))
            wrong += "\n  " + p.string();
    }
    EXPECT_TRUE(wrong.empty()) << "not an MP3:" << wrong;
}

TEST(AssetPack, every_sound_decoded_has_the_packs_loudness_and_its_true_peak_under_the_ceiling) {
    using namespace tovi::sound;
    // The meter first: a 1 kHz tone 20 dB under full scale reads -23 LUFS, its peak -20 dB.
    std::vector<float> tone(2 * kRate);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f * float(std::sin(2 * 3.14159265358979 * 1000 * double(i) / kRate));
    EXPECT_NEAR(integratedLoudness(tone, kRate), -23.0, 0.1);
    EXPECT_NEAR(truePeak(tone), -20.0, 0.05);

    // One directory per process, so parallel runs do not overwrite each other's decoded file.
    const fs::path scratch = fs::temp_directory_path() / ("tovi-loudness-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    std::string wrong;
    auto rows = readTsv(kReview / "sounds.tsv");
    ASSERT_GT(rows.size(), 0u);
    for (const auto& r : rows) {
        const std::string& name = r[0];
        const fs::path mp3 = name.find('/') == std::string::npos ? kAssets / "sound" / name : kAssets / name;
        const fs::path wav = scratch / "decoded.wav";
        // The single quotes keep a path with spaces together as one argument in the shell.
        const std::string decode =
            std::string("'") + TOVI_LAME + "' --quiet --decode '" + mp3.string() + "' '" + wav.string() + "'";
        std::vector<float> samples;
        int rate = 0;
        // The decoder's exit status is checked first. All sounds share one WAV name, so after a
        // failed decode the file from the sound before could still be there and be measured in its
        // place.
        if (std::system(decode.c_str()) != 0 || !readWav(wav.string(), samples, rate)) {
            wrong += "\n  " + name + ": cannot be decoded";
            continue;
        }
        // The loudness is measured at the rate read from the file, which need not be kRate.
        const double loudness = integratedLoudness(samples, rate), peak = truePeak(samples);
        // Loudness may miss the target by the tolerance in either direction, whereas the peak has
        // only an upper limit. Values exactly on a limit pass.
        if (std::fabs(loudness - kTargetLoudness) > kLoudnessTolerance || peak > kPeakCeiling)
            wrong += "\n  " + name + ": " + std::to_string(loudness) + " LUFS, true peak " +
                     std::to_string(peak) + " dBTP";
    }
    // Failures are only collected in the loop, so the cleanup is reached even when some sounds are
    // wrong.
    fs::remove_all(scratch);
    EXPECT_TRUE(wrong.empty()) << "wanted " << kTargetLoudness << " +- " << kLoudnessTolerance
                               << " LUFS and at most " << kPeakCeiling << " dBTP:" << wrong;
}
