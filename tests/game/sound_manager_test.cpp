// The sound manager: the switch, the loop list, music around reward videos.
#include "GameFixture.h"

#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

using Sound = GameFixture;

TEST_F(Sound, LoopsAreStoppedByNameOldestFirst) {
    boot();
    ToviSoundManager* sound = ToviSoundManager::getInstance();
    sound->onPlayLoopEffect("chi.mp3");
    sound->onPlayLoopEffect("shua.mp3");
    sound->onPlayLoopEffect("chi.mp3");
    ASSERT_EQ(sound->getLoopEffects().size(), 3u);
    const unsigned firstChi = sound->getLoopEffects()[0].id;
    sound->onStopLoopEffect(std::string("chi") + ".mp3");
    EXPECT_FALSE(audio().isEffectPlaying(firstChi));
    ASSERT_EQ(sound->getLoopEffects().size(), 2u);
    EXPECT_EQ(sound->getLoopEffects()[0].name, "shua.mp3");
    EXPECT_EQ(sound->getLoopEffects()[1].name, "chi.mp3");
    sound->onStopLoopEffect("pentou.mp3");
    EXPECT_EQ(sound->getLoopEffects().size(), 2u);
}

// A screen change stops every sound, also a loop whose screen would have stopped it later (the
// thermometer's clock when the map button is pressed while it ticks). The same loop started
// on a later visit must stop by its name, not leave the old entry to be stopped in its place.
TEST_F(Sound, ALoopCutOffByAScreenChangeIsForgottenSoTheNextLoopOfThatNameStops) {
    boot();
    advance(3.0);
    ToviSoundManager* sound = ToviSoundManager::getInstance();
    sound->onPlayLoopEffect("shizhong.mp3");
    ToviScreenManager::getInstance()->changeScene(MAP_SCENE, true);
    advance(1.3);
    EXPECT_TRUE(sound->getLoopEffects().empty());
    EXPECT_TRUE(state()["loops"].empty());

    sound->onPlayLoopEffect("shizhong.mp3");
    ASSERT_FALSE(sound->getLoopEffects().empty());
    const unsigned ticking = sound->getLoopEffects().back().id;
    ASSERT_TRUE(audio().isEffectPlaying(ticking));
    sound->onStopLoopEffect("shizhong.mp3");
    EXPECT_FALSE(audio().isEffectPlaying(ticking));
    EXPECT_TRUE(sound->getLoopEffects().empty());
}

TEST_F(Sound, WithSoundOffNothingStartsAndTheListStaysEmpty) {
    boot();
    ToviSoundManager* sound = ToviSoundManager::getInstance();
    sound->onPlayLoopEffect("chi.mp3");
    sound->onStopSound();
    EXPECT_TRUE(sound->getLoopEffects().empty());
    effects();
    sound->onPlayLoopEffect("shua.mp3");
    sound->onPlayEffect("click_btn.mp3");
    EXPECT_TRUE(sound->getLoopEffects().empty());
    EXPECT_TRUE(effects().empty());
    sound->onStopLoopEffect("shua.mp3");
    EXPECT_TRUE(sound->getLoopEffects().empty());
}

TEST_F(Sound, TurningSoundOffAndOnPausesAndResumesTheMusic) {
    boot();
    advance(3.0);
    ASSERT_TRUE(audio().isMusicPlaying());
    ToviSoundManager::getInstance()->onStopSound();
    EXPECT_TRUE(audio().isMusicPaused());
    ToviSoundManager::getInstance()->onPlaySound();
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().musicName(), "sound/bg.mp3");
}

TEST_F(Sound, ARewardVideoPausesAndResumesMusicOnlyWhileSoundIsOn) {
    boot();
    advance(3.0);
    ToviSDKManager::showRewardVideo();
    EXPECT_TRUE(audio().isMusicPaused());
    ToviSDKManager::onRewardVideoClose();
    EXPECT_TRUE(audio().isMusicPlaying());
    ToviSoundManager::getInstance()->onStopSound();
    const size_t before = audio().calls().size();
    ToviSDKManager::showRewardVideo();
    ToviSDKManager::onRewardVideoClose();
    EXPECT_EQ(audio().calls().size(), before);
    EXPECT_TRUE(audio().isMusicPaused());
}
