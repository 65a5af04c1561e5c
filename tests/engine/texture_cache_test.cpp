// Texture and TextureCache: generations and renderer handles, one texture per file name,
// decoded when first needed, at the window's density, kept within a budget when nothing shows
// it, and one error line per bad name.
#include "engine/TextureCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include "TestLog.h"
#include "TestTempDir.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <array>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Image;
using engine::RefPtr;
using engine::Texture;
using engine::TextureCache;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The list is a function-local static, so it outlives each test and still holds whatever an
// earlier one released. A test that reads it has to clear it first.
std::vector<void*>& released() {
    static std::vector<void*> handles;
    return handles;
}

// Only records the pointer and frees nothing, which is why the tests can pass addresses of plain
// local ints as handles.
void releaseHandle(void* handle) {
    released().push_back(handle);
}

TEST(Texture, ReplacingTheImageChangesSizeAndGenerationSoRenderersUploadAgain) {
    auto texture = Texture::fromImage(Image(4, 2));
    EXPECT_EQ(texture->name(), "<image>");
    EXPECT_EQ(texture->size(), engine::Size(4, 2));
    const unsigned before = texture->generation();

    texture->setImage(Image(8, 6, 255, 255, 255, 255));
    EXPECT_NE(texture->generation(), before);
    EXPECT_EQ(texture->size(), engine::Size(8, 6));
    EXPECT_EQ(texture->image().pixels[0], 255);
}

// The changes since a generation come back as one rectangle enclosing them all. The first copy
// covers x 5 to 7 and y 6 to 9, the second reaches the corner at (40, 30), so the union starts at
// (5, 6) and measures 35 x 24.
TEST(Texture, KnowsTheRectangleThatChangedSinceARecentGenerationAndNoMore) {
    auto texture = Texture::fromImage(Image(40, 30));
    auto other = Texture::fromImage(Image(40, 30));
    EXPECT_NE(other->generation(), texture->generation()) << "generations are unique in the process";
    const unsigned start = texture->generation();
    const auto same = texture->changedSince(start);
    ASSERT_TRUE(same);
    // No change gives a result with an empty rectangle, which differs from no result at all. No
    // result means the changed part is unknown.
    EXPECT_EQ(same->width * same->height, 0);
    // The paint has the texture's own size, because copyRect with an image of another size
    // replaces the whole picture.
    const Image paint(40, 30, 1, 2, 3, 4);
    texture->copyRect(paint, 5, 6, 2, 3);
    const unsigned afterFirst = texture->generation();
    texture->copyRect(paint, 38, 28, 10, 10); // clipped to 2 x 2
    const auto both = texture->changedSince(start);
    ASSERT_TRUE(both);
    EXPECT_EQ((std::array<int, 4>{both->x, both->y, both->width, both->height}),
              (std::array<int, 4>{5, 6, 35, 24}));
    const auto last = texture->changedSince(afterFirst);
    ASSERT_TRUE(last);
    EXPECT_EQ((std::array<int, 4>{last->x, last->y, last->width, last->height}),
              (std::array<int, 4>{38, 28, 2, 2}));
    // Together with the two copies above this makes ten changes since start, more than the texture
    // remembers, so it can no longer name a rectangle for that generation.
    for (int i = 0; i < 8; ++i)
        texture->copyRect(paint, i, 0, 1, 1);
    EXPECT_FALSE(texture->changedSince(start)) << "older than the changes kept";
    const unsigned beforeWhole = texture->generation();
    texture->setImage(Image(40, 30));
    EXPECT_FALSE(texture->changedSince(beforeWhole)) << "the whole image was replaced";
    // Because generation numbers are never shared between textures, a number from another one
    // cannot be mistaken for a point in this one's history.
    EXPECT_FALSE(texture->changedSince(other->generation())) << "a generation of another texture";
}

// The 5 x 5 rectangle at (2, 1) overhangs the 4 x 3 image and is cut to columns 2 to 3 and rows 1
// to 2.
TEST(Texture, CopyingARectangleChangesOnlyItsPixelsClippedToTheImage) {
    auto texture = Texture::fromImage(Image(4, 3));
    const unsigned before = texture->generation();
    texture->copyRect(Image(4, 3, 9, 9, 9, 9), 2, 1, 5, 5);
    EXPECT_NE(texture->generation(), before);
    // Pixels lie row by row with four bytes each, so pixel (2, 1) starts at byte (1 * 4 + 2) * 4 =
    // 24. Only the first byte of each pixel is compared.
    const auto& px = texture->image().pixels;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(px[(y * 4 + x) * 4], x >= 2 && y >= 1 ? 9 : 0) << x << ", " << y;

    // Only 1 x 1 is asked for, but the 2 x 2 source does not match the 4 x 3 image, so the
    // rectangle is ignored and the whole source is taken.
    texture->copyRect(Image(2, 2, 5, 5, 5, 5), 0, 0, 1, 1);
    EXPECT_EQ(texture->size(), engine::Size(2, 2)) << "another size replaces the image";
    EXPECT_EQ(texture->image().pixels, Image(2, 2, 5, 5, 5, 5).pixels);
}

TEST(Texture, ARendererHandleIsReleasedWhenReplacedAndWhenTheTextureGoes) {
    released().clear();
    // Only the addresses matter. The ints are declared outside the block so that they outlive the
    // texture, which releases &second when the block ends.
    int first = 0, second = 0;
    {
        auto texture = Texture::fromImage(Image(1, 1));
        EXPECT_EQ(texture->backendHandle(), nullptr);
        texture->setBackendHandle(&first, releaseHandle);
        texture->setBackendHandle(&first, releaseHandle); // the same handle again is kept
        EXPECT_TRUE(released().empty());
        texture->setBackendHandle(&second, releaseHandle);
        EXPECT_EQ(texture->backendHandle(), &second);
        // The replaced handle is released during the call that replaces it, while the new one
        // waits until the texture itself is destroyed.
        EXPECT_THAT(released(), ElementsAre(&first));
    }
    EXPECT_THAT(released(), ElementsAre(&first, &second));
}

TEST(Texture, AHandleHoldingTheOnlyCopyOfADrawingIsReadBackBeforeItIsReplaced) {
    released().clear();
    int first = 0, second = 0;
    auto texture = Texture::fromImage(Image(2, 2));
    texture->setBackendHandle(&first, releaseHandle);
    // From here the pixels exist only behind the handle, and the function is how to fetch them
    // back. It ignores the handle and returns fives, which the blank starting image does not
    // contain, so finding fives later proves that the function was used.
    texture->setDrawnPixels(2, 2, [](const void*) { return Image(2, 2, 5, 5, 5, 5); });
    EXPECT_FALSE(texture->holdsImage());
    // The drawing still counts as 2 * 2 * 4 = 16 bytes although the texture holds no image in
    // memory.
    EXPECT_EQ(texture->bytes(), 16u);
    texture->setBackendHandle(&second, releaseHandle);
    EXPECT_THAT(released(), ElementsAre(&first));
    EXPECT_TRUE(texture->holdsImage());
    EXPECT_EQ(texture->image().pixels, Image(2, 2, 5, 5, 5, 5).pixels);
}

// The cache and FileUtils are single instances shared by the whole process, so whatever a test
// changes in them has to be put back in TearDown.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting the Director also brings the cache's density back to 1, so plain files are
        // chosen unless a test sets another density.
        engine::Director::reset();
        dir = makeTestTempDir("tovi-textures");
        // The old root must be read before setDefaultPath overwrites it, or TearDown would have
        // nothing to restore.
        savedRoot = files.defaultPath();
        files.setDefaultPath(dir);
        ASSERT_TRUE(Image(3, 2, 9, 9, 9, 255).savePng(dir / "a.png"));
        ASSERT_TRUE(Image(5, 5, 1, 1, 1, 255).savePng(dir / "b.png"));
        // This file exists but cannot be decoded, which makes it a different failure from a name
        // with no file.
        std::ofstream(dir / "bad.png", std::ios::binary) << "no picture here";
        cache.clear();
    }
    void TearDown() override {
        cache.setBudget(TextureCache::kDefaultBudget);
        cache.setDensity(1);
        cache.clear();
        files.setDefaultPath(savedRoot);
        fs::remove_all(dir);
    }

    TextureCache& cache = TextureCache::instance();
    engine::FileUtils& files = engine::FileUtils::instance();
    fs::path dir, savedRoot;
};

TEST_F(TextureCacheTest, AddingANameTwiceGivesTheSameTextureNamedAsTheGameNamedIt) {
    RefPtr<Texture> first = cache.addImage("a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.addImage("a.png").get(), first.get());
    EXPECT_EQ(cache.get("a.png").get(), first.get());
    EXPECT_EQ(first->name(), "a.png");
    EXPECT_EQ(first->size(), engine::Size(3, 2));
    EXPECT_FALSE(cache.get("b.png")); // get never loads
    // The failed lookup of b.png left no entry behind, so only a.png is counted.
    EXPECT_EQ(cache.size(), 1u);
}

// Decodes the texture's picture (as a renderer does when it first draws it).
size_t decoded(Texture& texture) {
    // The call to image() does the decoding. The callers in these tests ignore the byte count.
    return texture.image().pixels.size();
}

TEST_F(TextureCacheTest, APictureIsDecodedOnlyWhenItsPixelsAreFirstAskedFor) {
    // The counter runs for the whole process, so only the difference from this starting value
    // means anything.
    const auto before = Image::decodeCount();
    RefPtr<Texture> a = cache.addImage("a.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size(), engine::Size(3, 2)) << "the size comes from the file's header";
    // bytes() counts decoded pixels only: 0 here, and 3 * 2 * 4 = 24 once image() has been called.
    EXPECT_EQ(a->bytes(), 0u);
    EXPECT_EQ(Image::decodeCount(), before);
    EXPECT_EQ(a->image().pixels, Image(3, 2, 9, 9, 9, 255).pixels);
    EXPECT_EQ(a->bytes(), 3u * 2 * 4);
    EXPECT_EQ(Image::decodeCount(), before + 1);
}

TEST_F(TextureCacheTest, PicturesNothingShowsStayWithinTheBudgetLeastRecentlyUsedFirst) {
    for (const char* name : {"p1.png", "p2.png", "p3.png", "p4.png"})
        ASSERT_TRUE(Image(4, 4, 1, 2, 3, 255).savePng(dir / name));
    constexpr size_t kPicture = 4 * 4 * 4;
    // Each picture takes 64 bytes, so the budget of 128 holds two. Three decoded ones make 192,
    // and dropping p1 is enough to fit again.
    cache.setBudget(2 * kPicture);
    // The pointer returned by addImage lasts only for its statement, so afterwards the cache alone
    // holds each picture and may drop it.
    for (const char* name : {"p1.png", "p2.png", "p3.png"})
        decoded(*cache.addImage(name));
    cache.purgeUnused();
    EXPECT_FALSE(cache.get("p1.png")) << "the least recently used goes first";
    EXPECT_TRUE(cache.get("p2.png") && cache.get("p3.png"));
    EXPECT_EQ(cache.bytes(), 2 * kPicture);

    // Asked for again, p2 is used more recently than p3; a new picture over the budget drops p3
    // as soon as its pixels are there and the cache next keeps its budget.
    cache.addImage("p2.png");
    decoded(*cache.addImage("p4.png"));
    cache.purgeUnused();
    EXPECT_TRUE(cache.get("p2.png") && cache.get("p4.png"));
    EXPECT_FALSE(cache.get("p3.png"));
}

TEST_F(TextureCacheTest, PicturesNothingShowsMakeRoomBeforeAnotherIsDecoded) {
    for (const char* name : {"p1.png", "p2.png", "p3.png"})
        ASSERT_TRUE(Image(4, 4, 1, 2, 3, 255).savePng(dir / name));
    constexpr size_t kPicture = 4 * 4 * 4;
    cache.setBudget(2 * kPicture);
    // All three asked for while the budget has room for all (nothing decoded yet), then shown.
    RefPtr<Texture> pictures[] = {cache.addImage("p1.png"), cache.addImage("p2.png"), cache.addImage("p3.png")};
    decoded(*pictures[0]);
    decoded(*pictures[1]);
    // As long as these pointers were set, p1 and p2 would count as shown and could not be dropped.
    pictures[0] = pictures[1] = nullptr; // nothing shows p1 and p2 any more
    // With p1 and p2 decoded the budget of 128 is full, and p3 needs 64 more. Decoding it makes
    // the cache drop p1 first, without a call to purgeUnused, so the total stays at 128 and p2
    // survives.
    decoded(*pictures[2]);
    EXPECT_LE(cache.bytes(), 2 * kPicture) << "over the budget until the next purge";
    EXPECT_FALSE(cache.get("p1.png"));
    EXPECT_TRUE(cache.get("p2.png"));
}

TEST_F(TextureCacheTest, APictureStillShownStaysWhateverTheBudgetAndCountsAsUsedAtEachPurge) {
    cache.setBudget(0);
    RefPtr<Texture> shown = cache.addImage("a.png"); // 24 bytes
    decoded(*shown);
    decoded(*cache.addImage("b.png"));
    // The purge goes through the Director here, which shows that its purgeCachedData reaches the
    // texture cache.
    engine::Director::instance().purgeCachedData();
    EXPECT_EQ(cache.get("a.png").get(), shown.get());
    EXPECT_FALSE(cache.get("b.png"));

    // c is asked for after a, but a is still shown at the next purge: afterwards a is the more
    // recently used, and c goes first.
    ASSERT_TRUE(Image(4, 4, 1, 2, 3, 255).savePng(dir / "c.png")); // 64 bytes
    // There is ample room now, so the next purge drops nothing and only marks the shown picture a
    // as just used.
    cache.setBudget(1 << 20);
    decoded(*cache.addImage("c.png"));
    cache.purgeUnused();
    shown = nullptr;
    // Setting the budget enforces it at once. The two pictures take 24 + 64 = 88 bytes, and
    // dropping either one would fit into 64, so the one that goes reveals the order of use. The
    // pointer to a had to be cleared first, or a would stay whatever the order.
    cache.setBudget(64);
    EXPECT_TRUE(cache.get("a.png"));
    EXPECT_FALSE(cache.get("c.png"));
}

TEST_F(TextureCacheTest, ADenserPictureBesideTheFileIsTakenAtTheSameSizeInDesignUnits) {
    // The denser file is filled with 7 where a.png has 9, so the pixels tell which file was read.
    // Its 6 x 4 pixels at density 2 give the same 3 x 2 size.
    ASSERT_TRUE(Image(6, 4, 7, 7, 7, 255).savePng(dir / "a@2x.png"));
    cache.setDensity(2);
    RefPtr<Texture> dense = cache.addImage("a.png");
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->density(), 2);
    EXPECT_EQ(dense->size(), engine::Size(3, 2));
    EXPECT_EQ(dense->pixelWidth(), 6);
    EXPECT_EQ(dense->image().pixels, Image(6, 4, 7, 7, 7, 255).pixels);
    RefPtr<Texture> plain = cache.addImage("b.png");
    EXPECT_EQ(plain->density(), 1) << "without a denser file, the plain one";
    EXPECT_EQ(plain->size(), engine::Size(5, 5));

    // The cache lets go of its entries, though dense and plain still keep their textures alive.
    // Adding a.png again therefore loads the plain file, 3 pixels wide.
    cache.setDensity(1);
    EXPECT_EQ(cache.size(), 0u) << "pictures of the other density are dropped";
    EXPECT_EQ(cache.addImage("a.png")->pixelWidth(), 3);
}

TEST(TextureDensity, TheDirectorPicksTwiceThePixelsWhereTheWindowShowsTheDesignEnlarged) {
    struct Case {
        engine::Size window;
        engine::Size design;
        int density;
    };
    // The switch lies close to an enlargement of 1.3: a window of 1331 x 884 is just under it in
    // width (about 1.2998) and gets 1, while 1332 x 885 is over it both ways and gets 2. An empty
    // design size gives 1 even in a large window.
    const Case cases[] = {
        {{1024, 680}, {1024, 680}, 1},  {{1280, 720}, {1024, 680}, 1}, {{1024, 768}, {1024, 680}, 1},
        {{1331, 884}, {1024, 680}, 1},  {{1332, 885}, {1024, 680}, 2}, {{2340, 1080}, {1024, 680}, 2},
        {{2048, 1536}, {1024, 680}, 2}, {{2048, 1536}, {}, 1},
    };
    auto& director = engine::Director::instance();
    for (const Case& c : cases) {
        // Each case starts from a reset, so the sizes of the case before cannot influence the
        // density chosen.
        engine::Director::reset();
        director.setWinSize(c.window);
        director.setDesignSize(c.design);
        EXPECT_EQ(TextureCache::instance().density(), c.density)
            << c.window.width << " x " << c.window.height;
    }
    // This test has no fixture to clean up after it, so the reset also returns the shared cache to
    // density 1 for later tests.
    engine::Director::reset();
    EXPECT_EQ(TextureCache::instance().density(), 1);
}

TEST_F(TextureCacheTest, AMissingOrBadFileGivesNullAndOneErrorLineForItsName) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cache.addImage("missing.png"));
        EXPECT_FALSE(cache.addImage("bad.png"));
    }
    // Six failed calls leave no entry in the cache and only two log lines, in the order in which
    // the names first failed.
    EXPECT_EQ(cache.size(), 0u);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_THAT(log.lines()[0], HasSubstr("missing.png"));
    EXPECT_THAT(log.lines()[1], HasSubstr("bad.png"));

    // Once the file is fixed and the cache cleared, the name loads.
    ASSERT_TRUE(Image(2, 2, 0, 0, 0, 255).savePng(dir / "missing.png"));
    cache.clear();
    EXPECT_TRUE(cache.addImage("missing.png"));
}

} // namespace
