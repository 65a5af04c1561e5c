// A game torn down leaves nothing behind, and the next game in the same process plays as the
// first one did.
#include "GameFixture.h"

#include "platform/GameSingletons.h"

#include <engine/Director.h>
#include <engine/Ref.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The script that two games, started alike, must play alike.
std::string replayScript() {
    // The path starts at the source folder, so the working directory does not matter. A file that
    // cannot be opened gives an empty script.
    std::ifstream file(TOVI_SOURCE_DIR "/tests/game/data/replay.txt");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The files of `dir` that this process holds open.
int openFilesUnder(const std::filesystem::path& dir) {
    int open = 0;
    std::error_code ec;
    // On Linux each entry here is a link to what the descriptor has open. Entries whose link
    // cannot be read are skipped, and the match is a plain comparison of the start of the path.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const auto target = std::filesystem::read_symlink(fd.path(), ec);
        if (!ec && target.string().starts_with(dir.string()))
            ++open;
    }
    return open;
}

} // namespace

using Restart = GameFixture;

TEST_F(Restart, TwoGamesInARowPlayTheSameScriptToTheSameStateLine) {
    std::string played[2];
    for (int game = 0; game < 2; ++game) {
        // Each game gets a folder of its own, or the second would start from what the first one
        // saved.
        options.dataDir = dataDir / ("data-" + std::to_string(game));
        boot();
        run(replayScript());
        played[game] = out.str();
        out.str("");
        runner.reset();
        host.reset();
    }
    // Two games that got nowhere would also match, so the script must be seen to reach this scene.
    ASSERT_NE(played[0].find("\"scene\":\"DENTAL_SCENE\""), std::string::npos) << played[0];
    EXPECT_EQ(played[1], played[0]);
}

TEST_F(Restart, ATeardownLeavesNoSingletonNodeActionSoundLoopOrOpenStoreBehind) {
    const size_t objectsBefore = engine::Ref::liveCount();
    boot();
    run(replayScript());
    // These checks make the zeros after the teardown meaningful: there must be an open store, a
    // playing sound and a running action to clear away.
    ASSERT_GT(openFilesUnder(options.dataDir), 0);
    ASSERT_FALSE(audio().playingEffects().empty());
    ASSERT_GT(engine::Director::instance().getActionManager().targetEntries(), 0u);
    // The reference is taken while the game still runs, because the backend is read after the host
    // is gone.
    engine::RecordingBackend& backend = audio();
    runner.reset();
    host.reset();

    EXPECT_EQ(GameSingletons::count(), 0u);
    EXPECT_EQ(engine::Director::instance().getRunningScene(), nullptr);
    EXPECT_EQ(engine::Director::instance().getActionManager().targetEntries(), 0u);
    EXPECT_EQ(engine::Ref::liveCount(), objectsBefore);
    EXPECT_TRUE(backend.playingEffects().empty());
    EXPECT_FALSE(backend.isMusicPlaying());
    EXPECT_EQ(openFilesUnder(options.dataDir), 0);
}
