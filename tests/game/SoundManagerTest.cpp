/*
 * Drives the sound manager through the shared AudioEngine with a recording backend in place, so
 * that playback, preload and pause requests can be read back as a list of calls. The fixture
 * attaches the recorder, fetches the manager and then empties the list, in that order. Tests read
 * the raw list when order or looping matters, filter it by kind when only file names do, and ask
 * the engine or manager for state that leaves no call behind. The sound switch is set on the
 * shared game entity, not on the manager.
 */
#include "Common/HNYGameManager.h"
#include "Common/HNYMainManager.h"
#include "Common/HNYSoundManager.h"
#include "GameTestFixture.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "core/AudioEngine.h"

namespace {

using pollen::AudioCall;
using pollen::AudioEngine;

// Cuts after the last slash, so "a/b/zav_click.mp3" gives "zav_click.mp3"; a path without a slash
// comes back whole. Expectations therefore don't depend on the resource directory.
std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class SoundManagerTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        AudioEngine::getInstance()->setBackend(&m_audio);
        m_sound = HNYMainManager::getSoundManager();
        // Drops whatever the setup itself recorded, since several tests expect a completely empty
        // list.
        m_audio.clearCalls();
    }

    void TearDown() override {
        // The engine is shared and outlives the fixture, while the recorder is a member that dies
        // with it, so the pointer has to be withdrawn here.
        AudioEngine::getInstance()->setBackend(nullptr);
        GameTestFixture::TearDown();
    }

    static void setSound(bool on) { HNYGameManager::sharedInstance()->getCommonEt()->isSound = on; }

    /// The calls of one kind, as file names.
    std::vector<std::string> files(pollen::AudioCallKind kind) const {
        std::vector<std::string> names;
        for (const AudioCall& call : m_audio.getCalls()) {
            if (call.kind == kind) names.push_back(fileName(call.path));
        }
        return names;
    }

    pollen::RecordingAudioBackend m_audio;
    HNYSoundManager* m_sound = nullptr;
};

TEST_F(SoundManagerTest, EffectsPlayAtEightyPercent) {
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getEffectsVolume(), 0.8f);
}

TEST_F(SoundManagerTest, EachNumberPlaysItsFileOnce) {
    // The index is the number passed to playEff, so reordering this table changes what is tested.
    const char* names[] = {"zav_click",
                           "game_start",
                           "game_stop",
                           "game_handclap",
                           "game_result_score",
                           "game_control_open",
                           "game_control_close",
                           "game_bee_born",
                           "game_bee_grow",
                           "game_bee_collect",
                           "game_honey",
                           "game_diamond",
                           "game_nest",
                           "game_room",
                           "game_pot",
                           "game_daily",
                           "game_msg",
                           "game_levelup",
                           "game_new"};
    for (int id = 0; id < 19; ++id) {
        m_audio.clearCalls();
        m_sound->playEff(id);
        // The list was emptied for this number, so a size of one rules out a double play; the
        // assert also guards the [0] access below.
        ASSERT_EQ(m_audio.getCalls().size(), 1u) << "effect " << id;
        const AudioCall& call = m_audio.getCalls()[0];
        EXPECT_EQ(call.kind, pollen::AUDIO_CALL_KIND_PLAY_EFFECT);
        EXPECT_EQ(fileName(call.path), std::string(names[id]) + ".mp3") << "effect " << id;
        EXPECT_FALSE(call.loop);
    }
}

TEST_F(SoundManagerTest, UnknownNumbersPlayNothing) {
    // 19 is one past the last effect, 18, and -1 is one below the first.
    m_sound->playEff(19);
    m_sound->playEff(-1);
    m_sound->playBgm(1);
    EXPECT_TRUE(m_audio.getCalls().empty());
}

TEST_F(SoundManagerTest, MusicLoops) {
    m_sound->playBgm(0);
    ASSERT_EQ(m_audio.getCalls().size(), 1u);
    EXPECT_EQ(m_audio.getCalls()[0].kind, pollen::AUDIO_CALL_KIND_PLAY_MUSIC);
    EXPECT_EQ(fileName(m_audio.getCalls()[0].path), "game_bgm.mp3");
    EXPECT_TRUE(m_audio.getCalls()[0].loop);
}

TEST_F(SoundManagerTest, SoundOffPlaysNothing) {
    setSound(false);
    m_sound->playEff(0);
    m_sound->playBgm(0);
    EXPECT_TRUE(m_audio.getCalls().empty());
}

TEST_F(SoundManagerTest, SoundOffLeavesPlayingMusicAlone) {
    m_sound->playBgm(0);
    // The music has to start before the switch goes off. The switch blocks new play requests but
    // doesn't stop a running track.
    setSound(false);
    m_sound->playEff(3);
    EXPECT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_TRUE(files(pollen::AUDIO_CALL_KIND_PLAY_EFFECT).empty());
}

TEST_F(SoundManagerTest, PreloadsEffectsInListOrderThenMusic) {
    m_sound->preloadSound();
    const std::vector<std::string> effects = files(pollen::AUDIO_CALL_KIND_PRELOAD_EFFECT);
    ASSERT_EQ(effects.size(), 19u);
    EXPECT_EQ(effects[0], "zav_click.mp3");
    // Preload order differs from the play numbers: playEff(3) plays the hand clap, which is
    // preloaded at index 4.
    EXPECT_EQ(effects[3], "game_result_score.mp3");  // before the hand clap, as listed
    EXPECT_EQ(effects[4], "game_handclap.mp3");
    EXPECT_EQ(effects[18], "game_new.mp3");
    EXPECT_EQ(files(pollen::AUDIO_CALL_KIND_PRELOAD_MUSIC),
              std::vector<std::string>{"game_bgm.mp3"});
    // Filtering by kind loses the order between kinds, so the last raw call is what shows that
    // music follows the effects.
    EXPECT_EQ(m_audio.getCalls().back().kind, pollen::AUDIO_CALL_KIND_PRELOAD_MUSIC);
}

// --- Background and foreground -----------------------------------------------------------

TEST_F(SoundManagerTest, MusicPausedForTheBackgroundComesBack) {
    m_sound->playBgm(0);
    m_sound->pauseAudioForHome();
    EXPECT_TRUE(m_sound->getIsBgmPausedForHome());
    EXPECT_TRUE(m_audio.isMusicPaused());
    m_sound->resumeAudioForHome();
    EXPECT_FALSE(m_sound->getIsBgmPausedForHome());
    EXPECT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    // The first resume cleared the flag, so a second one must not reach the backend; the count
    // stays at one.
    m_sound->resumeAudioForHome();
    EXPECT_EQ(files(pollen::AUDIO_CALL_KIND_RESUME_MUSIC).size(), 1u);
}

TEST_F(SoundManagerTest, NoMusicNoResume) {
    setSound(false);  // the title screen with sound off
    m_sound->playBgm(0);
    m_sound->pauseAudioForHome();
    EXPECT_FALSE(m_sound->getIsBgmPausedForHome());
    m_sound->resumeAudioForHome();
    // An empty list also shows that pausing with no music playing sends no pause call.
    EXPECT_TRUE(m_audio.getCalls().empty());
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(SoundManagerTest, StoppedMusicStaysStoppedAfterTheBackground) {
    m_sound->playBgm(0);
    m_sound->pauseAudioForHome();
    // Stopping while paused must clear the flag as well, or the next resume would bring back music
    // that was stopped.
    m_sound->stopBgm();
    EXPECT_FALSE(m_sound->getIsBgmPausedForHome());
    m_sound->resumeAudioForHome();
    EXPECT_TRUE(files(pollen::AUDIO_CALL_KIND_RESUME_MUSIC).empty());
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
}

}  // namespace
