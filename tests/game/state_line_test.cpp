// The state line: each field it lists reports the game's own value, from the part of the game
// that owns it, and follows it when the game changes it.
#include "GameFixture.h"

#include "economy/BuyView.h"
#include "minigames/dishu/DaDiShuView.h"
#include "rewards/TrophyManager.h"
#include "shell/ToviMiniGameLayer.h"
#include "shell/ToviUiLayer.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

using nlohmann::ordered_json;

namespace {

class StateLine : public GameFixture {};

// The field `name` of the state line, with the element `id` picked when the field is a list.
ordered_json field(const ordered_json& state, const std::string& name, int id = 0) {
    // at() throws when the field is missing, so a misspelt or dropped name fails the test instead
    // of reading as null. An id of 0 stands for the whole value, which means that list elements
    // are picked by nonzero ids.
    const ordered_json& value = state.at(name);
    if (!id)
        return value;
    for (const auto& element : value)
        if (element.at("id") == id)
            return element;
    // A null result equals none of the objects the tests expect, so an element that is not listed
    // shows up as a failed comparison.
    return nullptr;
}

TEST_F(StateLine, StartsWithWhatTheStoreHolds) {
    // The seeds have to be set before boot. They are all strings, while the state line reports
    // them as numbers and booleans: "7" comes back as 7 and "true" as true.
    options.storeSeeds = {{"coin", "7"},         {"rewardVideoStepNum", "3"}, {"collection4_open", "true"},
                          {"map2_open", "true"}, {"trophy3_open", "true"},    {"trophy3_x", "40"},
                          {"trophy3_y", "50"}};
    boot();
    // Long enough for the logo to give way to the home screen and its music, which the view and
    // music fields below expect.
    advance(4.0);
    const ordered_json s = state();
    const std::pair<const char*, ordered_json> fields[] = {
        {"scene", "HOME_SCENE"},
        {"view", "HomeView"},
        {"coins", 7},
        {"reward_video_step", 3},
        {"feed_stage", 0},
        {"yachi", 1},
        {"tietu", 1},
        {"yanse", 1},
        {"banner", true},
        {"reward_video_ready", false},
        {"sound_on", true},
        {"music", "sound/bg.mp3"},
        {"music_playing", true},
        {"new_trophy", 0},
        {"minigame", nullptr},
    };
    for (const auto& [name, expected] : fields)
        EXPECT_EQ(s.at(name), expected) << name;
    // An ordered_json object compares its keys in sequence, so the order written here is checked
    // along with the values.
    EXPECT_EQ(field(s, "trophies", 3), (ordered_json{{"id", 3}, {"open", true}, {"x", 40}, {"y", 50}}));
    EXPECT_EQ(field(s, "cards", 4), (ordered_json{{"id", 4}, {"open", true}}));
    EXPECT_EQ(field(s, "map", 2), (ordered_json{{"id", 2}, {"open", true}, {"buy_open", true}}));
    // Map 3 has no seed and reports open as false, yet its buy_open is true just like that of map
    // 2, so the two flags are told apart.
    EXPECT_EQ(field(s, "map", 3), (ordered_json{{"id", 3}, {"open", false}, {"buy_open", true}}));
}

TEST_F(StateLine, FollowsEachValueAsTheGameChangesIt) {
    boot();
    advance(4.0);
    // Empties the lists of things that happened since the last report. Without it the Java calls
    // made during boot would stand before the single hideAdmobJNI expected below, which comes from
    // hideBanner.
    host->onStateReported();
    ToviData* data = ToviData::getInstance();
    data->setCoinNum(12);
    data->setRoleXiangFa(3);
    data->setYaChi(4);
    data->setTieTu(5);
    data->setYanSe(6);
    ToviSDKManager::hideBanner();
    ToviSDKManager::onRewardVideoSuccess();
    ToviSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    ToviSoundManager::getInstance()->onPlayLoopEffect("shizhong.mp3");
    // Opening the trophy shows in two places: new_trophy becomes 2, and the entry with id 2 in the
    // trophies list turns open. The move after it fills that entry's x and y.
    TrophyManager::getInstance()->onOpenTrophy(2);
    TrophyManager::getInstance()->changeTrophyPosition(2, 60, 70);
    // The pointer returned by create() lives only to the end of this statement; from then on the
    // layer's own reference keeps the view alive. The same holds for the mini game below.
    ToviUiLayer::getInstance()->addChild(BuyView::create().get());
    ToviMiniGameLayer::getInstance()->addMiniGame(DaDiShuView::create().get());
    advance(0.1);
    const ordered_json s = state();
    const std::pair<const char*, ordered_json> fields[] = {
        {"coins", 12},
        {"feed_stage", 3},
        {"yachi", 4},
        {"tietu", 5},
        {"yanse", 6},
        {"banner", false},
        {"reward_video_ready", true},
        {"new_trophy", 2},
        {"minigame", "DaDiShuView"},
        {"java", {"hideAdmobJNI"}},
    };
    // The java field is compared as a whole list, so one extra call would fail here, while the
    // dialogs, effects and loops below are only searched for one name and may hold others.
    for (const auto& [name, expected] : fields)
        EXPECT_EQ(s.at(name), expected) << name;
    EXPECT_EQ(field(s, "trophies", 2), (ordered_json{{"id", 2}, {"open", true}, {"x", 60}, {"y", 70}}));
    EXPECT_TRUE(has(s.at("dialogs"), "BuyView")) << s.at("dialogs");
    EXPECT_TRUE(has(s.at("effects"), "click_btn.mp3")) << s.at("effects");
    EXPECT_TRUE(has(s.at("loops"), "shizhong.mp3")) << s.at("loops");
    // Sound off: the switch, the music and the loops go.
    ToviSoundManager::getInstance()->onStopSound();
    // One snapshot serves the three checks, so they all describe the same moment after the switch.
    const ordered_json silent = state();
    EXPECT_EQ(silent.at("sound_on"), false);
    EXPECT_EQ(silent.at("music_playing"), false);
    EXPECT_EQ(silent.at("loops"), ordered_json::array());
    // What happened since the previous report starts afresh.
    host->onStateReported();
    EXPECT_EQ(state().at("java"), ordered_json::array());
    EXPECT_EQ(state().at("effects"), ordered_json::array());
}

} // namespace
