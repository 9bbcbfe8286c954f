/*
 * Runs the title and how-to screens as scenes on the shared director and calls their button
 * handlers directly, to check the layout, the scene changes and the requests to the platform. The
 * recording bridge stands in for the platform utilities and keeps its calls as strings with
 * arguments split by bars, and the audio backend keeps the effects played. Scene changes are read
 * from the pending cross-fade, which is not run to its end. The director, the game manager and its
 * flags outlive a layer, so tests that build a new screen for each case reset the director first.
 */
#include <memory>
#include <string>

#include "BridgeTestSupport.h"
#include "GameTestFixture.h"
#include "Scenes/HNYGameScene.h"
#include "Scenes/HNYHowtoLayer.h"
#include "Scenes/HNYHowtoScene.h"
#include "Scenes/HNYTopLayer.h"
#include "Scenes/HNYTopScene.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "core/AudioEngine.h"
#include "core/LabelBMFont.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Sprite.h"
#include "core/SpriteFrameCache.h"
#include "core/TransitionScene.h"

namespace {

using pollen::Node;

/// The title and how-to screens on a running director, with a recording bridge and audio.
class TitleScreensTest : public GameTestFixture {
protected:
    // The resource root and the search folder must be set before the atlases are loaded, since the
    // file utilities find them by both. Audio and bridge must be in place before a scene is
    // created, as the layers call them on entry.
    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        // Three steps up from this source file, through game and tests, lead to the folder that
        // holds Resources.
        const std::filesystem::path resources =
            std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Resources";
        auto* files = pollen::FileUtils::getInstance();
        files->setResourceRoot(resources.string());
        files->setSearchResolutionsOrder({"sd"});
        for (const char* atlas : {"zav_parts_1", "other_parts_1"})
            pollen::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(atlas) +
                                                                             ".plist");
        pollen::AudioEngine::getInstance()->setBackend(&m_audio);
        auto bridge = std::make_unique<RecordingBridge>();
        // Keeps a plain pointer before ownership moves to OsUtils. It stays usable as long as
        // OsUtils holds this bridge.
        m_bridge = bridge.get();
        OsUtils::setSharedUtils(std::move(bridge));
    }

    // The director goes first, because a layer leaving the stage still calls the bridge, for
    // example to hide the banner. The audio engine holds the address of m_audio, a member of this
    // fixture, so it must let go before the fixture is destroyed.
    void TearDown() override {
        pollen::Director::getInstance()->reset();
        HNYGameScene::clearSharedInstance();
        pollen::AudioEngine::getInstance()->setBackend(nullptr);
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        pollen::FileUtils::getInstance()->setSearchResolutionsOrder({});
        GameTestFixture::TearDown();
    }

    static HNYCommonInfoEntity* common() { return HNYGameManager::sharedInstance()->getCommonEt(); }

    /// Runs `scene` as the first scene and returns its only child, the layer.
    template <typename Layer>
    Layer* run(pollen::Scene* scene) {
        pollen::Director::getInstance()->runWithScene(scene);
        frame();
        // Gives null when the child is of another layer type. The frame of zero length before it
        // brings the scene on stage without moving its actions on.
        return dynamic_cast<Layer*>(scene->getChildren().at(0));
    }
    static void frame(float dt = 0.f) { pollen::Director::getInstance()->mainLoop(dt); }

    /// The scene a pending cross-fade leads to, or null.
    static pollen::Scene* nextScene() {
        // A pending scene without a transition also gives null, so a test that finds a scene here
        // has proved the cross-fade too.
        auto* transition =
            dynamic_cast<pollen::TransitionScene*>(pollen::Director::getInstance()->getNextScene());
        return transition ? transition->getInScene() : nullptr;
    }

    // Follows the tags down from the root, so {3, 1} is child 1 of child 3. A missing step makes
    // the result null instead of failing on the next one.
    static Node* child(Node* root, std::initializer_list<int> tags) {
        for (int tag : tags) root = root ? root->getChildByTag(tag) : nullptr;
        return root;
    }

    // Counts the click sound alone; other effects in the record are passed over.
    int clicks() const {
        int n = 0;
        for (const auto& f : m_audio.getPlayedEffects()) n += f == "zav_click.mp3" ? 1 : 0;
        return n;
    }

    pollen::RecordingAudioBackend m_audio;
    RecordingBridge* m_bridge = nullptr;
};

// --- Title layout ------------------------------------------------------------------------

TEST_F(TitleScreensTest, TheTitleIsLaidOutAroundTheWindowCentre) {
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    ASSERT_NE(layer, nullptr);
    // Positions are relative to the parent, so the start button at x 0 in menu 1 stands at 160 on
    // the screen. The sound status, child 5, is no part of menu 2 but lies exactly over its sound
    // button: 10 + 10 = 20 across and 180 up.
    const struct {
        std::initializer_list<int> path;
        float x, y, anchorX, anchorY;
        const char* frame;
    } cases[] = {
        {{6}, 160, 240, 0.5f, 0.5f, "top_bg.png"},
        {{1}, 160, 0, 0, 0, nullptr},
        {{1, 1}, 0, 62, 0.5f, 0, "zav_btn_rank_and_u.png"},
        {{1, 2}, 0, 114, 0.5f, 0, "zav_btn_start_u.png"},
        {{2}, 10, 180, 0, 0, nullptr},
        {{2, 1}, 10, 0, 0, 0, "zav_icon_sound_u.png"},
        {{2, 2}, 60, 0, 0, 0, "zav_icon_howto_u.png"},
        {{5}, 20, 180, 0, 0, "zav_icon_sound_on.png"},
        {{3}, 310, 180, 0, 0, nullptr},
        {{3, 1}, -10, 0, 1, 0, "zav_icon_tw_u.png"},
        {{3, 3}, -60, 0, 1, 0, "zav_icon_line_u.png"},
        {{4}, 312, 236, 1, 0.5f, "game_sns_comment.png"},
        {{7}, 300, 316, 1, 1, nullptr},
    };
    for (const auto& c : cases) {
        Node* node = child(layer, c.path);
        // Names the last tag of the path in a failure message.
        const std::string where = "child " + std::to_string(*(c.path.end() - 1));
        ASSERT_NE(node, nullptr) << where;
        EXPECT_FLOAT_EQ(node->getPositionX(), c.x) << where;
        EXPECT_FLOAT_EQ(node->getPositionY(), c.y) << where;
        // Rows without a picture are the menus and the version label. Their anchor values in the
        // table are not compared; the label's anchor is checked after the loop.
        if (c.frame) {
            EXPECT_FLOAT_EQ(node->getAnchorPoint().x, c.anchorX) << where;
            EXPECT_FLOAT_EQ(node->getAnchorPoint().y, c.anchorY) << where;
            EXPECT_EQ(node->getShownFrameName(), c.frame) << where;
        }
    }
    EXPECT_EQ(child(layer, {3, 2}), nullptr);  // no Facebook on Android
    Node* balloon = child(layer, {4});
    EXPECT_EQ(balloon->getZOrder(), 4);
    // 204 of 255 is 80 % opaque.
    EXPECT_EQ(balloon->getOpacity(), 204);
    auto* version = dynamic_cast<pollen::LabelBMFont*>(child(layer, {7}));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), "1.1.5");
    EXPECT_FLOAT_EQ(version->getScale(), HNYGameManager::sharedInstance()->getScale());
    EXPECT_FLOAT_EQ(version->getAnchorPoint().x, 1.f);
    EXPECT_FLOAT_EQ(version->getAnchorPoint().y, 1.f);
}

TEST_F(TitleScreensTest, EachEnabledNetworkGetsAButtonFiftyPointsFurtherLeft) {
    // Must be set before the scene is created, because the layer builds its buttons then.
    m_bridge->enableAllSns = true;
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    // The place depends on the buttons before it, not on the type: type 3 stands at −110 here, but
    // at −60 in the layout test, where type 2 is absent.
    const float xs[] = {-10, -60, -110};
    for (int type = 1; type <= 3; ++type) {
        Node* button = child(layer, {3, type});
        ASSERT_NE(button, nullptr) << type;
        EXPECT_FLOAT_EQ(button->getPositionX(), xs[type - 1]) << type;
    }
}

TEST_F(TitleScreensTest, TheBalloonShowsWhileTodaysGiftIsAvailableAndThereIsAButton) {
    const struct {
        const char* name;
        bool giftTakenToday;
        bool noNetworks;
        bool visible;
    } cases[] = {{"gift available", false, false, true},
                 {"gift taken today", true, false, false},
                 {"no social buttons", false, true, false}};
    for (const auto& c : cases) {
        pollen::Director::getInstance()->reset();
        m_bridge->disableAllSns = c.noNetworks;
        // A minute before the start time still counts as today, while 86400 seconds before it is
        // the previous day. The third row also has a gift available, so it is the lack of buttons
        // that hides the balloon there.
        common()->setLastSnsPresentTime(c.giftTakenToday ? static_cast<long>(kStartTime - 60)
                                                         : static_cast<long>(kStartTime - 86400));
        auto* layer = run<HNYTopLayer>(HNYTopScene::create());
        EXPECT_EQ(child(layer, {4})->isVisible(), c.visible) << c.name;
    }
}

TEST_F(TitleScreensTest, TheBalloonBobsThenRestsEightSeconds) {
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    Node* balloon = child(layer, {4});
    // Two bobs of 3 points, 0.2 s each way, take 0.8 s. The two steps of 4 s cover the rest, and
    // the last step shows that the cycle starts again after 8.8 s.
    const struct {
        float step;
        float y;
    } path[] = {{0.2f, 233}, {0.2f, 236}, {0.2f, 233}, {0.2f, 236},
                {4.f, 236},  {4.f, 236},  {0.2f, 233}};
    for (const auto& p : path) {
        // Each step is cut into ten frames, so 0.2 s runs as ten of 0.02 s. The sums of such
        // fractions are not exact, which is why the position is compared with a tolerance.
        for (int i = 0; i < 10; ++i) frame(p.step / 10.f);
        EXPECT_NEAR(balloon->getPositionY(), p.y, 0.05f);
    }
}

// --- Title stage ---------------------------------------------------------------------------

TEST_F(TitleScreensTest, EnteringTheTitleShowsTheBannerAndAnAdvertisementOnlyAfterAGame) {
    run<HNYTopLayer>(HNYTopScene::create());
    // A first entry has no game behind it: the flag is unset, and no advertisement is asked for.
    EXPECT_EQ(m_bridge->calls, (std::vector<std::string>{"showMyBanner", "hideAdsIcon|0"}));

    // Back from the game the flag is set: one advertisement, and the frames wait for it.
    m_bridge->calls.clear();
    common()->setIsAdsInterstitial(true);
    pollen::Director::getInstance()->replaceScene(HNYTopScene::create());
    frame();
    // The order matters: the old title hides its banner before the new one shows its own,
    // otherwise the new banner would be hidden at once.
    EXPECT_EQ(m_bridge->calls,
              (std::vector<std::string>{"hideMyBanner", "showMyBanner", "hideAdsIcon|0",
                                        "showAdsInterstitial|1"}));
    // The flag is used up by this entry, so the next visit to the title does not show an
    // advertisement again.
    EXPECT_FALSE(common()->getIsAdsInterstitial());
    EXPECT_EQ(HNYGameManager::sharedInstance()->getStopControl(), kControlTypeAds);
}

// --- Title buttons -------------------------------------------------------------------------

TEST_F(TitleScreensTest, TheFirstStartPassesThroughTheHowtoScreenOnce) {
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    layer->onGameTapped(nullptr);
    pollen::Scene* first = nextScene();
    ASSERT_NE(dynamic_cast<HNYHowtoScene*>(first), nullptr);
    // Set by the start button on the way to the how-to screen, so the next start goes straight
    // into the game.
    EXPECT_TRUE(common()->isExplain);
    EXPECT_TRUE(layer->getIsLeaving());
    // Once the layer is leaving, further taps on either button must neither replace the pending
    // scene nor click again.
    layer->onGameTapped(nullptr);
    layer->onHowtoTapped(nullptr);
    EXPECT_EQ(nextScene(), first);
    EXPECT_EQ(clicks(), 1);
    // The how-to layer took the flag: only its start button shows.
    auto* howto = dynamic_cast<HNYHowtoLayer*>(first->getChildren().at(0));
    ASSERT_NE(howto, nullptr);
    EXPECT_TRUE(child(howto, {2, HNYHowtoLayer::TAG_START_BUTTON})->isVisible());
    EXPECT_FALSE(child(howto, {2, HNYHowtoLayer::TAG_TOP_BUTTON})->isVisible());
    // Already cleared although the cross-fade has not run, since the how-to layer reads the flag
    // when it is created.
    EXPECT_FALSE(common()->isHowtoBeforeGame);
}

TEST_F(TitleScreensTest, OnceExplainedStartLeadsIntoTheGame) {
    // Set before the tap, as if the how-to screen had been shown on an earlier start.
    common()->isExplain = true;
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    layer->onGameTapped(nullptr);
    EXPECT_NE(dynamic_cast<HNYGameScene*>(nextScene()), nullptr);
    EXPECT_EQ(pollen::Director::getInstance()->getNextScene()->getClassName(),
              "TransitionCrossFade");
}

TEST_F(TitleScreensTest, TheHowtoButtonOpensTheHowtoScreenWithTheWayBack) {
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    // Set to the wrong value on purpose: the button must clear it itself, or the how-to screen
    // would offer the start button instead of the way back.
    common()->isHowtoBeforeGame = true;
    layer->onHowtoTapped(nullptr);
    layer->onHowtoTapped(nullptr);
    layer->onGameTapped(nullptr);
    auto* howto = dynamic_cast<HNYHowtoScene*>(nextScene());
    ASSERT_NE(howto, nullptr);
    // Opening the screen from this button does not count as the explanation before the first game,
    // so the first start will still pass through it.
    EXPECT_FALSE(common()->isExplain);
    EXPECT_EQ(clicks(), 1);
    Node* menu = child(howto->getChildren().at(0), {HNYHowtoLayer::TAG_MENU});
    EXPECT_FALSE(child(menu, {HNYHowtoLayer::TAG_START_BUTTON})->isVisible());
    EXPECT_TRUE(child(menu, {HNYHowtoLayer::TAG_TOP_BUTTON})->isVisible());
}

TEST_F(TitleScreensTest, TheSoundSwitchClicksBeforeSwitchingAndSavesAtOnce) {
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    // The first tap clicks while the sound is still on and then turns it off. The second comes
    // while it is off, so it makes no click and the count stays at 1.
    const struct {
        bool soundAfter;
        int clicksAfter;
        const char* frame;
    } steps[] = {{false, 1, "zav_icon_sound_off.png"}, {true, 1, "zav_icon_sound_on.png"}};
    for (const auto& s : steps) {
        layer->onSoundTapped(nullptr);
        EXPECT_EQ(common()->isSound, s.soundAfter);
        // The default passed is the opposite of the expected value, so a key that was not saved
        // fails the check.
        EXPECT_EQ(pollen::UserDefault::getInstance()->getBoolForKey("isSound", !s.soundAfter),
                  s.soundAfter);
        EXPECT_EQ(clicks(), s.clicksAfter);
        EXPECT_EQ(child(layer, {HNYTopLayer::TAG_SOUND_STATUS})->getShownFrameName(), s.frame);
    }
}

TEST_F(TitleScreensTest, RankingHasNoGuard) {
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    // Puts the layer into its leaving state, in which the start and how-to buttons ignore taps.
    // The ranking must still open, and once for each tap.
    layer->onGameTapped(nullptr);
    layer->onRankTapped(nullptr);
    layer->onRankTapped(nullptr);
    EXPECT_EQ(m_bridge->count("showRankView"), 2);
}

TEST_F(TitleScreensTest, SocialButtonsHideTheBalloonShootAndPost) {
    const std::string image =
        pollen::FileUtils::getInstance()->getWritablePath() + "screenshot.jpg";
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    const struct {
        int type;
        bool withRate;
    } cases[] = {{1, false}, {3, true}};
    for (const auto& c : cases) {
        // A new layer for each network, so that the balloon hidden in the round before is visible
        // again.
        pollen::Director::getInstance()->reset();
        auto* layer = run<HNYTopLayer>(HNYTopScene::create());
        // Drops the calls made on entering the title, so that the list below holds those of the
        // tap alone.
        m_bridge->calls.clear();
        // The network is taken from the sender's tag, so the real button has to be passed.
        layer->onSnsTapped(child(layer, {HNYTopLayer::TAG_SNS_MENU, c.type}));
        EXPECT_FALSE(child(layer, {HNYTopLayer::TAG_SNS_COMMENT})->isVisible());
        // The post names the file the screenshot writes, so the shot must come first. The withRate
        // argument differs between the networks: false for type 1 and true for type 3.
        const std::string post = "postSns|" + std::to_string(c.type) + "|" +
                                 manager->getSnsComment(c.withRate, "おすすめアプリ！") + "|" +
                                 image;
        EXPECT_EQ(m_bridge->calls, (std::vector<std::string>{"saveScreenShot", post}));
    }
}

TEST_F(TitleScreensTest, ASocialButtonOfNoNetworkOnlyTakesTheScreenshot) {
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    m_bridge->calls.clear();
    // The node has no parent, so the RefPtr is what keeps it alive during the call.
    pollen::RefPtr<Node> stray = Node::create();
    // No network has tag 9; the types in use are 1 to 3.
    stray->setTag(9);
    layer->onSnsTapped(stray.get());
    EXPECT_EQ(m_bridge->calls, std::vector<std::string>{"saveScreenShot"});
    EXPECT_EQ(clicks(), 0);
}

// --- Back key and the exit dialog --------------------------------------------------------

TEST_F(TitleScreensTest, TheBackKeyAsksToQuitAndOnlyAYesQuits) {
    auto* layer = run<HNYTopLayer>(HNYTopScene::create());
    layer->keyBackClicked();
    EXPECT_TRUE(hasLog("keyBackClicked()"));
    EXPECT_TRUE(m_bridge->has(
        "showDialog|アプリの終了|アプリを終了してもよろしいですか？|はい|いいえ|10001"));
    // The exit count runs on from row to row. A no to the right dialog and a yes to another one
    // leave it at 0; only a yes with tag 10001 raises it to 1.
    const struct {
        int tag;
        bool ok;
        int exits;
    } answers[] = {{10001, false, 0}, {5, true, 0}, {10001, true, 1}};
    for (const auto& a : answers) {
        m_bridge->onResultDialog(a.tag, a.ok);
        EXPECT_EQ(m_bridge->count("runExit"), a.exits) << a.tag << " " << a.ok;
    }
    // Off the stage the layer no longer listens.
    pollen::Director::getInstance()->reset();
    // The bridge itself outlives the reset, because OsUtils owns it, so it can still send the
    // answer. The count staying at 1 shows that the layer removed itself as listener.
    m_bridge->onResultDialog(10001, true);
    EXPECT_EQ(m_bridge->count("runExit"), 1);
}

TEST_F(TitleScreensTest, TheBackKeyReachesTheHowtoScreenToo) {
    auto* layer = run<HNYHowtoLayer>(HNYHowtoScene::create());
    // Goes through the dispatcher and not straight to the layer, which also proves that the layer
    // is registered for keys.
    pollen::Director::getInstance()->getKeypadDispatcher()->dispatchKeyBack();
    EXPECT_EQ(m_bridge->count(
                  "showDialog|アプリの終了|アプリを終了してもよろしいですか？|はい|いいえ|10001"),
              1);
    EXPECT_TRUE(layer->isKeypadEnabled());
    EXPECT_TRUE(layer->isTouchEnabled());
}

// --- How-to screen -----------------------------------------------------------------------

TEST_F(TitleScreensTest, TheHowtoScreenShowsOneOfItsTwoButtonsInOnePlace) {
    const struct {
        bool beforeGame;
        bool startVisible;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        pollen::Director::getInstance()->reset();
        // Must be set before the scene is created: the layer chooses its button from the flag at
        // that moment and clears it.
        common()->isHowtoBeforeGame = c.beforeGame;
        auto* layer = run<HNYHowtoLayer>(HNYHowtoScene::create());
        EXPECT_FALSE(common()->isHowtoBeforeGame);
        Node* menu = child(layer, {HNYHowtoLayer::TAG_MENU});
        EXPECT_FLOAT_EQ(menu->getPositionX(), 160);
        EXPECT_FLOAT_EQ(menu->getPositionY(), 0);
        EXPECT_EQ(child(layer, {HNYHowtoLayer::TAG_BACKGROUND})->getShownFrameName(),
                  "howto_bg.png");
        // Both buttons share one place, hung by the middle of their top edge at y 106, so exactly
        // one of them may be visible.
        for (int tag : {HNYHowtoLayer::TAG_START_BUTTON, HNYHowtoLayer::TAG_TOP_BUTTON}) {
            Node* button = child(menu, {tag});
            EXPECT_FLOAT_EQ(button->getPositionX(), 0);
            EXPECT_FLOAT_EQ(button->getPositionY(), 106);
            EXPECT_FLOAT_EQ(button->getAnchorPoint().x, 0.5f);
            EXPECT_FLOAT_EQ(button->getAnchorPoint().y, 1.f);
            // For the start button the left side is true and the result equals startVisible; for
            // the top button it is false and the result is the opposite. With startVisible false,
            // the top button gives false == false and must show.
            EXPECT_EQ(button->isVisible(),
                      (tag == HNYHowtoLayer::TAG_START_BUTTON) == c.startVisible);
        }
    }
}

TEST_F(TitleScreensTest, HowtoButtonsChangeTheSceneOnce) {
    // Holds the handler to try and whether it leads to the game or back to the title.
    const struct {
        void (HNYHowtoLayer::*tap)(pollen::Ref*);
        bool toGame;
    } cases[] = {{&HNYHowtoLayer::onStartTapped, true}, {&HNYHowtoLayer::onTopTapped, false}};
    for (const auto& c : cases) {
        pollen::Director::getInstance()->reset();
        HNYGameScene::clearSharedInstance();
        // The audio record belongs to the fixture and would otherwise carry the click of the first
        // case into the second.
        m_audio.clearCalls();
        auto* layer = run<HNYHowtoLayer>(HNYHowtoScene::create());
        (layer->*c.tap)(nullptr);
        // Remembered so that the later taps, on the same button and on the other one, can be shown
        // to leave the pending scene as it is.
        pollen::Scene* first = nextScene();
        (layer->*c.tap)(nullptr);
        layer->onStartTapped(nullptr);
        layer->onTopTapped(nullptr);
        EXPECT_EQ(nextScene(), first);
        EXPECT_EQ(clicks(), 1);
        if (c.toGame)
            EXPECT_NE(dynamic_cast<HNYGameScene*>(first), nullptr);
        else
            EXPECT_NE(dynamic_cast<HNYTopScene*>(first), nullptr);
    }
}

}  // namespace
