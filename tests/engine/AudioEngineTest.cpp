/*
 * Drives the shared audio engine against a backend that records each call instead of playing it,
 * then compares the record with what was asked. The fixture points the shared FileUtils at a
 * temporary folder, so a test can spell out the full path a name must resolve to. Engine and
 * FileUtils are singletons whose state outlives a test: SetUp saves or resets what it changes, and
 * TearDown detaches the backend and restores the FileUtils settings.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/headless/RecordingAudioBackend.h"
#include "core/AudioEngine.h"
#include "core/FileUtils.h"
#include "core/Log.h"

namespace fs = std::filesystem;
using namespace pollen;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/audio-test-XXXXXX";
        // mkdtemp fills in the X's in place, so the pattern has to be a writable array. The result
        // points into that array and is copied into m_root before it goes out of scope.
        m_root = mkdtemp(pattern);
        for (const char* name : {"game_bgm.mp3", "game_honey.mp3", "zav_click.mp3"}) {
            std::ofstream(m_root + "/" + name) << "sound";
        }
        m_savedRoot = FileUtils::getInstance()->getResourceRoot();
        m_savedOrder = FileUtils::getInstance()->getSearchResolutionsOrder();
        FileUtils::getInstance()->setResourceRoot(m_root);
        // No "sd" folder is made under the root, so names fall back to the root itself:
        // "game_bgm.mp3" becomes m_root + "/game_bgm.mp3".
        FileUtils::getInstance()->setSearchResolutionsOrder({"sd"});
        audio()->setEffectsVolume(1.f);
        audio()->setBackgroundMusicVolume(1.f);
        audio()->setBackend(&m_backend);
        // Attaching a backend hands it the two current volumes. Dropping those calls lets each
        // test count from zero.
        m_backend.clearCalls();
        // The sink captures this fixture, so it has to be removed before m_log is destroyed.
        m_sink = addLogSink([this](const std::string& line) { m_log.push_back(line); });
    }

    void TearDown() override {
        removeLogSink(m_sink);
        // The engine was given the address of a fixture member, which dies with the fixture.
        audio()->setBackend(nullptr);
        FileUtils::getInstance()->setResourceRoot(m_savedRoot);
        FileUtils::getInstance()->setSearchResolutionsOrder(m_savedOrder);
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so leftovers in the
        // temporary folder do not fail a test.
        fs::remove_all(m_root, ec);
    }

    AudioEngine* audio() { return AudioEngine::getInstance(); }
    std::vector<std::string> callLines() const {
        std::vector<std::string> lines;
        for (const AudioCall& call : m_backend.getCalls()) lines.push_back(call.toString());
        return lines;
    }

    RecordingAudioBackend m_backend;
    std::string m_root;
    std::string m_savedRoot;
    std::vector<std::string> m_savedOrder;
    std::vector<std::string> m_log;
    int m_sink = 0;
};

TEST_F(AudioEngineTest, CallsReachTheBackendInOrderWithResolvedPaths) {
    audio()->preloadEffect("zav_click.mp3");
    audio()->preloadBackgroundMusic("game_bgm.mp3");
    audio()->playBackgroundMusic("game_bgm.mp3", true);
    // An id of 0 means nothing was started, so a real id must differ from 0 and from the other
    // effect's id.
    unsigned int first = audio()->playEffect("game_honey.mp3");
    unsigned int second = audio()->playEffect("zav_click.mp3", true);
    audio()->pauseAllEffects();
    audio()->resumeAllEffects();
    audio()->stopAllEffects();
    audio()->unloadEffect("zav_click.mp3");
    audio()->stopBackgroundMusic();

    const std::string r = m_root + "/";
    EXPECT_EQ(callLines(), (std::vector<std::string>{
                               "preloadEffect " + r + "zav_click.mp3",
                               "preloadMusic " + r + "game_bgm.mp3",
                               "playMusic " + r + "game_bgm.mp3 loop",
                               "playEffect " + r + "game_honey.mp3",
                               "playEffect " + r + "zav_click.mp3 loop",
                               "pauseAllEffects",
                               "resumeAllEffects",
                               "stopAllEffects",
                               "unloadEffect " + r + "zav_click.mp3",
                               "stopMusic",
                           }));
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // Played effects are listed by bare name, without the folder. Preloading does not count as
    // playing: zav_click.mp3 was preloaded and played, yet appears once.
    EXPECT_EQ(m_backend.getPlayedEffects(),
              (std::vector<std::string>{"game_honey.mp3", "zav_click.mp3"}));
    EXPECT_TRUE(m_backend.wasEffectPlayed("game_honey.mp3"));
    EXPECT_FALSE(m_backend.wasEffectPlayed("game_diamond.mp3"));
}

// The steps run on one engine, so each row starts from the state the row before it left. Resume
// gives three answers: false before anything was played, true after a pause, and false again after
// a stop, which forgets the music.
TEST_F(AudioEngineTest, MusicStateFollowsPlayPauseResumeStop) {
    struct Step {
        void (*action)(AudioEngine*);
        bool playing;
    };
    const std::vector<Step> steps = {
        {[](AudioEngine* a) { a->resumeBackgroundMusic(); }, false},
        {[](AudioEngine* a) { a->playBackgroundMusic("game_bgm.mp3", true); }, true},
        {[](AudioEngine* a) { a->pauseBackgroundMusic(); }, false},
        {[](AudioEngine* a) { a->resumeBackgroundMusic(); }, true},
        {[](AudioEngine* a) { a->stopBackgroundMusic(); }, false},
        {[](AudioEngine* a) { a->resumeBackgroundMusic(); }, false},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i].action(audio());
        EXPECT_EQ(audio()->isBackgroundMusicPlaying(), steps[i].playing);
    }
}

TEST_F(AudioEngineTest, VolumesAreClampedKeptAndGivenToANewBackend) {
    // Values are held to 0..1: 1.5 is kept as 1 and -0.2 as 0. The order of the cases matters,
    // because the last one leaves the music volume at 0 for the check on the new backend below.
    const std::vector<std::pair<float, float>> cases = {{0.8f, 0.8f}, {1.5f, 1.f}, {-0.2f, 0.f}};
    for (const auto& [asked, kept] : cases) {
        audio()->setEffectsVolume(asked);
        audio()->setBackgroundMusicVolume(asked);
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), kept);
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), kept);
    }
    // Only the effects volume changes here; the music volume is still 0 from the last case.
    audio()->setEffectsVolume(0.8f);
    RecordingAudioBackend fresh;
    audio()->setBackend(&fresh);
    // An ASSERT, because the lines below index both calls.
    ASSERT_EQ(fresh.getCalls().size(), 2u);
    EXPECT_EQ(fresh.getCalls()[0].toString(), "effectsVolume 0.8");
    EXPECT_EQ(fresh.getCalls()[1].toString(), "musicVolume 0");
    // The local backend is destroyed when this body ends, before TearDown runs, so the engine must
    // let go of it here.
    audio()->setBackend(&m_backend);
}

TEST_F(AudioEngineTest, WithoutABackendEverythingIsANoOp) {
    // m_backend stays alive but detached, so its empty record at the end shows that no call
    // slipped through.
    audio()->setBackend(nullptr);
    audio()->playBackgroundMusic("game_bgm.mp3", true);
    EXPECT_EQ(audio()->playEffect("game_honey.mp3"), 0u);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->pauseBackgroundMusic();
    audio()->stopAllEffects();
    audio()->setEffectsVolume(0.5f);
    // The engine keeps the volume itself, so it can be set and read with no backend attached.
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.5f);
    EXPECT_TRUE(m_backend.getCalls().empty());
}

TEST_F(AudioEngineTest, RefusedNamesAreDroppedAndMissingFilesLoggedOnce) {
    // A name with a parent step is turned down before the backend hears of it. A name that is
    // merely missing, as below, is still passed on.
    EXPECT_EQ(audio()->playEffect("../secret.mp3"), 0u);
    EXPECT_TRUE(m_backend.getCalls().empty());

    // Forgets the lines logged for the refused name, so that only the missing file is counted.
    m_log.clear();
    audio()->playEffect("game_missing.mp3");
    audio()->playEffect("game_missing.mp3");
    EXPECT_EQ(m_backend.getPlayedEffects().size(), 2u) << "still recorded for scripts";
    int reports = 0;
    for (const std::string& line : m_log) {
        if (line.find("game_missing.mp3") != std::string::npos) ++reports;
    }
    // Two plays reached the backend, but the second added no log line.
    EXPECT_EQ(reports, 1);
}

}  // namespace
