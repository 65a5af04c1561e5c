// The coin balance: it stays within 0 and the largest int, whatever is won, and a stored
// balance outside that range reads as the nearest bound.
#include "GameFixture.h"

#include "../engine/TestLog.h"

#include "minigames/dishu/DaDiShuGameOverView.h"
#include "minigames/jieshuiguo/JieShuiGuoGameOverView.h"
#include "minigames/rongpingzi/RongPingZiData.h"
#include "minigames/rongpingzi/RongPingZiGameOverView.h"
#include "state/ToviData.h"

#include <engine/SettingsStore.h>

#include <climits>
#include <functional>

using Coins = GameFixture;

namespace {

// One way of winning coins: a name for failure messages, and a function that credits a score
// through that game's own game-over view.
struct GameOver {
    const char* game;
    std::function<void(int score)> credit;
};

const GameOver kGameOvers[] = {
    {"whack-a-mole", [](int score) { DaDiShuGameOverView::create()->onChangeScore(score); }},
    {"catch the fruit", [](int score) { JieShuiGuoGameOverView::create()->onChangeScore(score); }},
    {"bottles",
     [](int score) {
         // This view is given no score; it takes it from the shared data when created, so the
         // score has to be set first.
         RongPingZiData::getInstance()->setScore(score);
         RongPingZiGameOverView::create();
     }},
};

} // namespace

TEST_F(Coins, WinningAtTheLargestBalanceKeepsTheLargestBalanceAndStoresIt) {
    // One below the limit, so the first win of 3 would pass it by two and must stop at INT_MAX.
    // The later games then start at the limit itself.
    options.storeSeeds = {{"coin", std::to_string(INT_MAX - 1)}};
    boot();
    for (const GameOver& over : kGameOvers) {
        over.credit(3);
        EXPECT_EQ(ToviData::getInstance()->getCoinNum(), INT_MAX) << over.game;
        EXPECT_EQ(engine::SettingsStore::instance().getInt("coin"), INT_MAX) << over.game;
    }
    EXPECT_EQ(state()["coins"], INT_MAX);
}

TEST_F(Coins, AStoredNegativeBalanceReadsAsNoCoinsWithOneLineAndWinsAddToNothing) {
    options.storeSeeds = {{"coin", "-7"}};
    // Capturing starts before boot so that a line logged while the balance is first read is not
    // missed.
    LogCapture log;
    boot();
    EXPECT_EQ(ToviData::getInstance()->getCoinNum(), 0);
    std::vector<std::string> coinLines;
    for (const std::string& line : log.lines())
        if (line.find("\"coin\"") != std::string::npos)
            coinLines.push_back(line);
    ASSERT_EQ(coinLines.size(), 1u);
    EXPECT_NE(coinLines[0].find("-7"), std::string::npos) << coinLines[0];
    // The win counts from 0, giving 2; counting from the stored value would give -5.
    kGameOvers[0].credit(2);
    EXPECT_EQ(ToviData::getInstance()->getCoinNum(), 2);
}
