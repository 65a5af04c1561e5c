// Particle systems: reading particle files (good, broken, sparse), free versus attached
// particles, finishing without leaving the tree, determinism, timers, and batched drawing.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/TextureCache.h"

#include "TestLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using ::testing::HasSubstr;

namespace {

// Loads small particle files from the test data folder, lets time pass with Director::advance()
// and checks particle counts, world positions, log lines and draw calls. The fixture keeps a
// running scene, and placed() puts a system into it, since a system outside the running scene does
// not emit. Drawing is checked in two ways: DrawRecorder keeps the triangles it is given, and one
// test reads real pixels from a headless renderer. Log lines are counted exactly, so a test that
// loads several faulty files clears the capture or adds up the lines.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::reset();
        // The search path is cleared before "particles" is added, so bare file names are looked up
        // among the particle files whatever an earlier test had set.
        FileUtils::instance().setDefaultPath(TOVI_TEST_DATA_DIR);
        FileUtils::instance().clearSearchPaths();
        FileUtils::instance().addSearchPath("particles");
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    // The search paths and the texture cache belong to shared instances that outlive a test, so
    // what this test added to them is dropped here.
    void TearDown() override {
        Director::reset();
        FileUtils::instance().clearSearchPaths();
        TextureCache::instance().clear();
    }

    // The position is set before the system joins the scene, so its first particles are already
    // born at the given place.
    RefPtr<ParticleSystem> placed(const char* file, Vec2 at = {100, 100}) {
        auto system = ParticleSystem::create(file);
        system->setPosition(at);
        scene->addChild(system);
        return system;
    }

    RefPtr<Scene> scene;
    // A member is built before SetUp() runs, so the capture is in place before any test loads a
    // file.
    LogCapture captured;
};

class DrawRecorder : public Renderer {
public:
    struct Call {
        Texture* texture;
        std::vector<Vertex> vertices;
        BlendMode blend;
    };
    void beginFrame() override {}
    void endFrame() override {}
    // The vertices are copied, so a test can still read them after visit() has returned, whatever
    // the caller does with its buffer.
    void drawTriangles(Texture* t, const Vertex* v, size_t n, BlendMode b) override {
        calls.push_back({t, std::vector<Vertex>(v, v + n), b});
    }
    std::vector<Call> calls;
};

} // namespace

TEST_F(ParticleSystemTest, AGoodFileIsReadWithItsValuesAndEmits) {
    auto system = placed("sparkle.plist");
    EXPECT_TRUE(captured.lines().empty());
    EXPECT_EQ(system->getFileName(), "sparkle.plist");
    EXPECT_EQ(system->describeTexture(), "sparkle.plist");
    EXPECT_EQ(system->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 80.0f);
    EXPECT_EQ(system->getPositionType(), ParticlePositionType::Free);
    EXPECT_EQ(system->getBlendMode(), BlendMode::Additive);
    EXPECT_FLOAT_EQ(system->getDef().gravity.y, -50.0f);
    EXPECT_FLOAT_EQ(system->getDef().startColor.g, 0.8f);
    EXPECT_FLOAT_EQ(system->getDef().finishColor.a, 0.0f);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_TRUE(system->isActive());
    // 80 * 0.25 = 20 particles, which stays below the limit of 40 and within the duration of 0.5
    // seconds.
    Director::instance().advance(0.25);
    EXPECT_EQ(system->getParticleCount(), 20u) << "80 a second for a quarter of a second";
}

TEST_F(ParticleSystemTest, BlendFactorsPickAlphaOrAdditive) {
    EXPECT_EQ(ParticleSystem::create("endless.plist")->getBlendMode(), BlendMode::Alpha);
    EXPECT_EQ(ParticleSystem::create("sparkle.plist")->getBlendMode(), BlendMode::Additive);
}

TEST_F(ParticleSystemTest, ABrokenFileGivesOneErrorLineAndASystemThatEmitsNothing) {
    struct Case {
        const char* file;
        const char* what;
    };
    const Case cases[] = {
        {"nowhere.plist", "file not found"},
        {"bad_xml.plist", "not valid XML"},
        {"not_a_dict.plist", "<plist><dict>"},
        {"no_max.plist", "maxParticles"},
        {"max_particles_huge.plist", "maxParticles is missing or not from 1 to 10000"},
        {"max_particles_wrapping.plist", "maxParticles is missing or not from 1 to 10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this the lines of earlier cases would add to the count, and each case must log
        // exactly one.
        captured.clear();
        auto system = placed(c.file);
        ASSERT_EQ(captured.lines().size(), 1u);
        EXPECT_THAT(captured.lines()[0], HasSubstr(c.file));
        EXPECT_THAT(captured.lines()[0], HasSubstr(c.what));
        // The name is kept even though loading failed, so a broken system can still be traced to
        // its file.
        EXPECT_EQ(system->getFileName(), c.file);
        Director::instance().advance(0.5);
        EXPECT_EQ(system->getParticleCount(), 0u);
        EXPECT_FALSE(system->isActive());
        DrawRecorder draws;
        system->visit(draws, AffineTransform::identity(), 1.0f);
        EXPECT_TRUE(draws.calls.empty());
        // The scene is shared by all cases, so a finished case takes its system out before the
        // next one advances time.
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, MissingKeysTakeTheirDefaults) {
    auto system = placed("sparse.plist");
    EXPECT_TRUE(captured.lines().empty());
    EXPECT_FLOAT_EQ(system->getDuration(), -1.0f);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 5.0f) << "maxParticles / particleLifespan";
    EXPECT_EQ(system->getPositionType(), ParticlePositionType::Free);
    EXPECT_EQ(system->getBlendMode(), BlendMode::Alpha);
    // At 5 a second, 1.1 seconds make 5.5 births, so five whole particles are expected. The
    // duration of -1 has not ended the system by then.
    Director::instance().advance(1.1);
    EXPECT_EQ(system->getParticleCount(), 5u);
    EXPECT_TRUE(system->isActive());
    const auto at = system->particleWorldPositions();
    for (const Vec2& p : at)
        EXPECT_EQ(p, (Vec2{100, 100})) << "no speed, gravity or spread: particles stay at the emitter";
}

TEST_F(ParticleSystemTest, AMissingTextureGivesOneLineAndFlatSquaresThatStillMove) {
    auto system = placed("missing_texture.plist");
    ASSERT_EQ(captured.lines().size(), 1u);
    EXPECT_THAT(captured.lines()[0], HasSubstr("missing_texture.plist"));
    EXPECT_THAT(captured.lines()[0], HasSubstr("nowhere.png"));
    EXPECT_EQ(system->getTexture(), nullptr);
    Director::instance().advance(0.2);
    // A system without particles might draw nothing, so this must hold before the single draw call
    // below means anything.
    ASSERT_GT(system->getParticleCount(), 0u);
    DrawRecorder draws;
    system->visit(draws, AffineTransform::identity(), 1.0f);
    ASSERT_EQ(draws.calls.size(), 1u);
    EXPECT_EQ(draws.calls[0].texture, nullptr);
}

TEST_F(ParticleSystemTest, ATextureNameTheFileSystemRefusesIsAMissingTexture) {
    auto system = placed("texture_name_too_long.plist");
    // A name that cannot even be looked up must end like a missing file, with one log line and a
    // null texture, and must not stop the loading of the rest.
    ASSERT_EQ(captured.lines().size(), 1u);
    EXPECT_THAT(captured.lines()[0], HasSubstr("texture_name_too_long.plist: texture"));
    EXPECT_EQ(system->getTexture(), nullptr);
    Director::instance().advance(0.2);
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, NumbersBeyondTheirRangeKeepTheirDefaults) {
    auto system = placed("numbers_out_of_range.plist");
    // A number out of range is handled like a missing key and logs nothing. The largest finite
    // float is about 3.4e38, so 1e39 does not fit.
    EXPECT_TRUE(captured.lines().empty());
    EXPECT_FLOAT_EQ(system->getDef().speed, 0.0f) << "1e39 would be an infinite float";
    EXPECT_EQ(system->getPositionType(), ParticlePositionType::Free);
    EXPECT_EQ(system->getBlendMode(), BlendMode::Alpha);
    Director::instance().advance(0.5);
    for (const Vec2& p : system->particleWorldPositions())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(ParticleSystemTest, ARateBeyondAnyFrameWithParticlesThatDieAtBirthStillEndsItsFrame) {
    auto system = placed("rate_beyond_any_frame.plist");
    // Reaching the next line is the main check: particles that die at birth never fill the system
    // up, so the particle limit alone cannot end the emission of a frame.
    Director::instance().advance(0.1);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isActive());
}

TEST_F(ParticleSystemTest, ABrokenFileLoadedAgainIsNotReportedAgain) {
    placed("bad_xml.plist");
    placed("bad_xml.plist");
    placed("missing_texture.plist");
    placed("missing_texture.plist");
    // Four loads of two files give two lines, one for each file.
    EXPECT_EQ(captured.lines().size(), 2u);
}

TEST_F(ParticleSystemTest, FreeParticlesStayInTheWorldWhileAttachedOnesMoveWithTheEmitter) {
    struct Case {
        const char* file;
        ParticlePositionType type;
        bool follows;
    };
    const Case cases[] = {
        {"sparkle.plist", ParticlePositionType::Free, false},
        {"sparkle_relative.plist", ParticlePositionType::Relative, true},
        {"sparkle_grouped.plist", ParticlePositionType::Grouped, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto holder = Node::create();
        // The holder's (50, 20) and the system's (100, 100) add up to the world place (150, 120)
        // used below.
        holder->setPosition(50, 20);
        scene->addChild(holder);
        auto system = ParticleSystem::create(c.file);
        system->setPosition(100, 100);
        holder->addChild(system);
        EXPECT_EQ(system->getPositionType(), c.type);
        Director::instance().advance(0.2);
        const auto before = system->particleWorldPositions();
        ASSERT_FALSE(before.empty());
        for (const Vec2& p : before)
            EXPECT_LT(p.distance({150, 120}), 100.0f) << "emitted at the emitter's world place";
        // No time passes between the two readings, so a difference can only come from this move.
        // The holder moves and not the system itself, so Relative and Grouped give the same answer
        // here.
        holder->setPosition(350, 20); // the emitter moves 300 to the right in the world
        const auto after = system->particleWorldPositions();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            const Vec2 expected = before[i] + Vec2{c.follows ? 300.0f : 0.0f, 0};
            EXPECT_NEAR(after[i].x, expected.x, 1e-3);
            EXPECT_NEAR(after[i].y, expected.y, 1e-3);
        }
        holder->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, AFinishedSystemStaysInTheTree) {
    auto timed = placed("sparkle.plist");
    auto stopped = placed("endless.plist");
    Director::instance().advance(0.3);
    stopped->stopSystem();
    // Stopping ends the emission at once, while particles already born live on until their time is
    // up.
    EXPECT_FALSE(stopped->isActive());
    const size_t living = stopped->getParticleCount();
    Director::instance().advance(0.1);
    EXPECT_LE(stopped->getParticleCount(), living) << "a stopped system emits no more";
    // Long enough for the timed system to pass its 0.5 seconds and for the last particles of both
    // to die.
    Director::instance().advance(2.0);
    for (ParticleSystem* s : {timed.get(), stopped.get()}) {
        SCOPED_TRACE(s->getFileName());
        EXPECT_FALSE(s->isActive());
        EXPECT_EQ(s->getParticleCount(), 0u);
        EXPECT_TRUE(s->isFinished());
        // Finishing does not detach a system, so its owner has to remove it or, as below, reset
        // it.
        EXPECT_EQ(s->getParent(), scene.get());
    }
    timed->resetSystem();
    EXPECT_TRUE(timed->isActive());
    Director::instance().advance(0.1);
    EXPECT_GT(timed->getParticleCount(), 0u) << "a reset system emits again";
}

TEST_F(ParticleSystemTest, TheSameFileAndStepsGiveTheSameParticlesAndLeaveTheCLibraryGeneratorAlone) {
    std::srand(1);
    const int expectedRand = std::rand();
    // Seeding again rewinds the C generator, so the next rand() gives expectedRand only if nothing
    // in between has drawn from it.
    std::srand(1);
    auto a = placed("sparkle.plist");
    auto b = placed("sparkle.plist");
    auto reseeded = placed("sparkle.plist");
    // The seed is changed before any time has passed, so it governs the very first particle. The
    // systems a and b keep the default seed and must match exactly.
    reseeded->setSeed(7);
    Director::instance().advance(0.4);
    EXPECT_EQ(std::rand(), expectedRand);
    ASSERT_FALSE(a->particleWorldPositions().empty());
    EXPECT_EQ(a->particleWorldPositions(), b->particleWorldPositions());
    EXPECT_NE(a->particleWorldPositions(), reseeded->particleWorldPositions());
}

TEST_F(ParticleSystemTest, ASystemRunsOnlyInTheRunningSceneAndPausesWithItsNode) {
    auto system = ParticleSystem::create("endless.plist");
    Director::instance().advance(0.5);
    EXPECT_EQ(system->getParticleCount(), 0u) << "not in the running scene yet";
    scene->addChild(system);
    Director::instance().advance(0.2);
    ASSERT_GT(system->getParticleCount(), 0u);
    system->pause();
    // The positions are compared exactly, so even a tiny step taken while paused would show.
    const auto held = system->particleWorldPositions();
    Director::instance().advance(0.5);
    EXPECT_EQ(system->particleWorldPositions(), held);
    system->resume();
    Director::instance().advance(0.1);
    EXPECT_NE(system->particleWorldPositions(), held);
}

TEST_F(ParticleSystemTest, AllParticlesDrawInOneBatchOfTintedQuadsCentredOnThem) {
    auto system = placed("sparkle.plist");
    system->setOpacity(128);
    Director::instance().advance(0.2);
    const size_t n = system->getParticleCount();
    ASSERT_GT(n, 0u);
    DrawRecorder draws;
    // The visit starts at the scene, so the count of one call also shows that the scene itself
    // draws nothing.
    scene->visit(draws, AffineTransform::identity(), 1.0f);
    ASSERT_EQ(draws.calls.size(), 1u);
    const auto& call = draws.calls[0];
    EXPECT_EQ(call.texture, system->getTexture());
    EXPECT_EQ(call.blend, BlendMode::Additive);
    ASSERT_EQ(call.vertices.size(), 6 * n);
    const auto centres = system->particleWorldPositions();
    for (size_t i = 0; i < n; ++i) {
        // Six vertices make two triangles for each particle. Vertices 0 and 2 are opposite
        // corners, so half their sum is the centre.
        const Vec2 mid = (call.vertices[6 * i].position + call.vertices[6 * i + 2].position) * 0.5f;
        EXPECT_NEAR(mid.x, centres[i].x, 1e-3);
        EXPECT_NEAR(mid.y, centres[i].y, 1e-3);
        // An opacity of 128 caps alpha at 128, with one more allowed for rounding. Red stays at
        // 255 because opacity acts on alpha and leaves the colour as it is.
        EXPECT_LE(call.vertices[6 * i].color.a, 129) << "the node's opacity fades the particles";
        EXPECT_EQ(call.vertices[6 * i].color.r, 255);
    }
}

TEST_F(ParticleSystemTest, TheSoftwareRendererShowsTheTexturedParticlesAtTheEmitter) {
    auto renderer = SdlRenderer::createHeadless(200, 200);
    ASSERT_TRUE(renderer);
    auto system = placed("sparse.plist", {100, 100}); // still white squares of 32 at the emitter
    Director::instance().advance(0.5);
    ASSERT_GT(system->getParticleCount(), 0u);
    renderer->beginFrame();
    scene->visit(*renderer, AffineTransform::identity(), 1.0f);
    renderer->endFrame();
    const Image img = renderer->readPixels();
    // World y runs up while the rows of the image run down, and + 1 picks the green byte. For
    // (100, 100) in the 200 by 200 frame the row is 99 and the index 4 * (99 * 200 + 100) + 1 =
    // 79601.
    auto green = [&](int x, int y) { return img.pixels[4 * ((img.height - 1 - y) * img.width + x) + 1]; };
    EXPECT_EQ(green(100, 100), 255);
    // The squares reach 16 from (100, 100), so a point 10 away on both axes is inside and one 30
    // away is outside.
    EXPECT_EQ(green(110, 90), 255);
    EXPECT_EQ(green(100, 130), 0) << "beyond the square's half size";
}
