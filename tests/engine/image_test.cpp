// Image: decoding to RGBA with rows top to bottom, PNG and JPEG writing, and the single error
// line for files that cannot be read or written.
#include "engine/Image.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include "StderrCapture.h"
#include "TestLog.h"
#include "TestTempDir.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Image;
using ::testing::HasSubstr;

namespace {

// Checks how pictures travel to and from files, and that a failure shows as an empty image or a
// false result. Each test writes into a temporary folder of its own, while lookups by name go to
// the test data folder; a LogCapture made just before the calls in question collects the lines to
// be counted. pixel() copies four bytes out of the row by row buffer without checking x and y
// against the size: in a picture 2 wide, pixel (1, 2) starts at byte (2 * 2 + 1) * 4 = 20.
std::vector<unsigned char> pixel(const Image& image, int x, int y) {
    auto at = image.pixels.begin() + (static_cast<size_t>(y) * image.width + x) * 4;
    return {at, at + 4};
}

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = makeTestTempDir("tovi-image");
        // The default path belongs to the one shared FileUtils, so it is kept here and put back in
        // TearDown, or later tests would search the wrong folder.
        savedRoot = files.defaultPath();
        files.setDefaultPath(TOVI_TEST_DATA_DIR);
    }
    void TearDown() override {
        files.setDefaultPath(savedRoot);
        fs::remove_all(dir);
    }

    engine::FileUtils& files = engine::FileUtils::instance();
    fs::path dir, savedRoot;
};

TEST_F(ImageTest, DecodesToRgbaWithTheTopRowFirst) {
    Image image = Image::load("rows_red_green_blue.png"); // 2 × 3, RGB without alpha
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 3);
    using Px = std::vector<unsigned char>;
    // The file stores no alpha, so each pixel must come back with 255.
    const Px rows[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(pixel(image, x, y), rows[y]) << x << "," << y;
}

TEST_F(ImageTest, APngRoundTripsEveryPixelWithItsAlpha) {
    Image image(3, 2);
    // Six pixels of four bytes. The third is blue at alpha 0 and the fourth is 10, 20, 30 at alpha
    // 40, so colour that was dropped or multiplied by its alpha on the way would show.
    const unsigned char values[] = {255, 0,  0,  255, 0,  255, 0,  128, 0,   0,   255, 0,
                                    10,  20, 30, 40,  50, 60,  70, 80,  200, 210, 220, 255};
    image.pixels.assign(std::begin(values), std::end(values));
    ASSERT_TRUE(image.savePng(dir / "out.png"));

    Image back = Image::fromFile(dir / "out.png");
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
}

TEST_F(ImageTest, AJpegKeepsTheColourCloselyAndReadsBackOpaque) {
    Image image(16, 16, 200, 100, 50, 128);
    ASSERT_TRUE(image.saveJpeg(dir / "out.jpg", 95));

    Image back = Image::fromFile(dir / "out.jpg");
    ASSERT_EQ(back.width, 16);
    ASSERT_EQ(back.height, 16);
    // JPEG is lossy, so each part may be up to 6 off; the picture is one flat colour, so its first
    // pixel is enough to look at.
    for (int i : {0, 1, 2})
        EXPECT_NEAR(back.pixels[static_cast<size_t>(i)], image.pixels[static_cast<size_t>(i)], 6) << i;
    // JPEG has no alpha channel: the 128 is lost and the pixel reads back opaque.
    EXPECT_EQ(back.pixels[3], 255);
}

TEST_F(ImageTest, AMissingOrUndecodableFileGivesAnEmptyImageAndOneErrorNamingIt) {
    struct Case {
        const char* name;
        Image (*load)(const char*);
        // A part of the expected line that tells one kind of failure from another.
        const char* inLine;
    };
    auto byName = [](const char* n) { return Image::load(n); };
    const Case cases[] = {
        {"not_a_png.png", byName, "cannot decode"},
        {"missing.png", byName, "cannot find"},
        {"pictures/a_gif.gif", byName, "not a PNG or JPEG"},
        {TOVI_TEST_DATA_DIR "/not_a_png.png", [](const char* n) { return Image::fromFile(n); },
         "cannot decode"},
        // Refused on their headers' word, before a decoder allocates the surface they claim.
        {"pictures/claims_65536_square.png", byName, "claims 65536 x 65536 pixels"},
        {"pictures/claims_16384_square.png", byName, "claims 16384 x 16384 pixels"},
        {"pictures/claims_65535_square.jpg", byName, "claims 65535 x 65535 pixels"},
        {"/dev/zero", [](const char* n) { return Image::fromFile(n); }, "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        // A capture for each case, so that the count of one line belongs to this file alone.
        LogCapture log;
        Image image = c.load(c.name);
        EXPECT_TRUE(image.empty()) << c.name;
        EXPECT_EQ(image.width, 0) << c.name;
        // Asserted rather than expected, since the checks below index the first line.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_THAT(log.lines()[0], HasSubstr(c.name));
        EXPECT_THAT(log.lines()[0], HasSubstr("image: "));
        EXPECT_THAT(log.lines()[0], HasSubstr(c.inLine));
    }
}

TEST_F(ImageTest, APngThatLibpngFindsFaultWithLeavesNoLinesOfLibpngsOwn) {
    LogCapture log;
    // By default libpng prints its warnings and errors straight to stderr, past the log, so both
    // ways out are watched.
    StderrCapture printed;
    // A palette picture whose gamma is out of range decodes: the warning is not a fault.
    const Image warned = Image::load("pictures/palette_bad_gamma.png");
    const Image damaged = Image::load("pictures/palette_damaged.png");
    EXPECT_EQ(printed.text(), "");
    ASSERT_EQ(warned.width, 2);
    EXPECT_EQ(pixel(warned, 0, 0), (std::vector<unsigned char>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(warned, 1, 1), (std::vector<unsigned char>{255, 255, 255, 255}));
    EXPECT_TRUE(damaged.empty());
    // Two loads, one line: the picture that decoded in spite of its warning adds none.
    ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
    EXPECT_THAT(log.lines()[0], HasSubstr("cannot decode image file"));
    EXPECT_THAT(log.lines()[0], HasSubstr("palette_damaged.png: IDAT: invalid code lengths set"));
}

TEST_F(ImageTest, APictureOutsideThePackIsNotOpenedByName) {
    // The file is a valid picture that exists, so only the lookup by name can be what turns it
    // down.
    const fs::path outside = dir / "outside.png";
    ASSERT_TRUE(Image(2, 2, 9, 9, 9, 255).savePng(outside));
    LogCapture log;
    EXPECT_TRUE(Image::load(outside.string()).empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0], HasSubstr("cannot find image file " + outside.string()));
}

TEST_F(ImageTest, TheSameBrokenFileIsReportedOnce) {
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Image::load("not_a_png.png").empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ImageTest, AWriteThatFailsOnAFullDiskIsReportedAsFailed) {
    const Image image(4, 4, 1, 2, 3, 255);
    // On Linux /dev/full can be opened but writes to it fail for lack of space. Output that is
    // buffered may meet that error only when it is flushed or closed, so success cannot be told
    // from the opening.
    for (bool jpeg : {false, true}) {
        LogCapture log;
        EXPECT_FALSE(jpeg ? image.saveJpeg("/dev/full") : image.savePng("/dev/full")) << jpeg;
        ASSERT_EQ(log.lines().size(), 1u) << jpeg;
        EXPECT_THAT(log.lines()[0], HasSubstr("/dev/full"));
    }
}

TEST_F(ImageTest, APictureThatKeepsWhatIsThereOnlyEverMakesANewFile) {
    const Image image(2, 2, 1, 2, 3, 255);
    std::ofstream(dir / "taken.png") << "mine";
    std::ofstream(dir / "target.png") << "theirs";
    fs::create_symlink(dir / "target.png", dir / "link.png");
    // A check that follows links finds nothing here, and a plain create would then make
    // nowhere.png through the link. The link itself counts as a taken name.
    fs::create_symlink(dir / "nowhere.png", dir / "dangling.png");
    struct Case {
        fs::path file;
        const char* inLine;
    };
    // The last name carries a NUL after "a.png"; the length 5 keeps it in the string. Read as a C
    // string the name would stop there and a.png would be made, which is checked below.
    const Case cases[] = {
        {dir / "taken.png", "the name is taken"},
        {dir / "link.png", "the name is taken"},
        {dir / "dangling.png", "the name is taken"},
        {fs::path((dir / "a.png").string() + std::string("\0.jpg", 5)), "holds a NUL byte"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(image.savePng(c.file, Image::Existing::Keep)) << c.file;
        ASSERT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_THAT(log.lines()[0], HasSubstr(c.inLine));
    }
    const auto text = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // A refusal must leave the old bytes alone, both in the file itself and in the one behind the
    // link.
    EXPECT_EQ(text(dir / "taken.png"), "mine");
    EXPECT_EQ(text(dir / "target.png"), "theirs");
    EXPECT_FALSE(fs::exists(dir / "nowhere.png"));
    EXPECT_FALSE(fs::exists(dir / "a.png"));
    // With the name free, Keep writes as usual.
    ASSERT_TRUE(image.savePng(dir / "new.png", Image::Existing::Keep));
    EXPECT_EQ(Image::fromFile(dir / "new.png").pixels, image.pixels);
}

TEST_F(ImageTest, SavingAnEmptyImageOrIntoAMissingFolderFailsWithOneErrorNamingTheFile) {
    struct Case {
        Image image;
        fs::path file;
        bool jpeg;
    };
    // The empty images go to a folder that exists and the filled ones to a folder that does not,
    // so each case has a single cause.
    const Case cases[] = {
        {Image(), dir / "empty.png", false},
        {Image(), dir / "empty.jpg", true},
        {Image(2, 2, 1, 2, 3, 4), dir / "no" / "such" / "folder.png", false},
        {Image(2, 2, 1, 2, 3, 4), dir / "no" / "such" / "folder.jpg", true},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(c.jpeg ? c.image.saveJpeg(c.file) : c.image.savePng(c.file)) << c.file;
        ASSERT_EQ(log.lines().size(), 1u) << c.file;
        EXPECT_THAT(log.lines()[0], HasSubstr(c.file.string()));
        EXPECT_FALSE(fs::exists(c.file));
    }
}

} // namespace
