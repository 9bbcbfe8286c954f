/*
 * Checks how HNYGameBgLayer turns the time of day and the stored flower field level into the
 * sprites it shows. The fixture registers small plain frames under the names the layer asks for,
 * and makeLayer then creates a layer and puts it on m_stage. The tests feed a time, a sky type or
 * a level in and read back frame names, opacities and positions. Frames and a stored level have to
 * be in place before creation, because the layer picks its first pictures there. The last test
 * swaps the plain frames for the game's own atlases and looks for missing resource lines in the
 * log.
 */
#include "Scenes/HNYGameBgLayer.h"

#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Scheduler.h"
#include "core/Sprite.h"
#include "core/SpriteFrameCache.h"

namespace {

using pollen::Director;
using pollen::Node;
using pollen::Vec2;

/// The sky, cloud, tree, pot and flower pictures as plain frames, on a fresh stage.
class GameBgLayerTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        addFrames({"game_bg_sky_01.png", "game_bg_sky_02.png", "game_bg_sky_03.png",
                   "game_bg_cloud.png", "game_bg_ground.png", "game_bg_white.png", "game_tree.png",
                   "game_tree_branch.png", "game_pot_01.png"},
                  32.f, 32.f);
        // The number is padded to two digits, so 1 gives game_flower_01.png and 10 gives
        // game_flower_10.png. Frames above 05 are registered as well, so a level that was not
        // capped would show a wrong name instead of finding no frame.
        for (int i = 1; i <= 10; ++i) {
            const std::string name = pollen::stringFormat("game_flower_%02d.png", i);
            addFrames({name.c_str()}, 20.f, 10.f);
        }
    }

    // Uses EXPECT because an ASSERT returns without a value and cannot stand in a function with a
    // result. A failed creation therefore comes back as null, and callers have to ASSERT on it
    // before using the layer.
    HNYGameBgLayer* makeLayer() {
        HNYGameBgLayer* layer = HNYGameBgLayer::create();
        EXPECT_NE(layer, nullptr);
        if (layer) m_stage->addChild(layer);
        return layer;
    }

    static void step(float seconds, float dt = 0.5f) {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt) {
            Director::getInstance()->getScheduler()->update(dt);
        }
    }

    // Both cloud halves carry the same tag, so a lookup by tag could not tell them apart. The list
    // keeps the child order of the back batch, and the drift test relies on the left half coming
    // first.
    static std::vector<Node*> clouds(const HNYGameBgLayer* layer) {
        std::vector<Node*> out;
        for (Node* child : layer->getChildByTag(HNYGameBgLayer::TAG_BATCH_BACK)->getChildren()) {
            if (child->getTag() == HNYGameBgLayer::TAG_CLOUD) out.push_back(child);
        }
        return out;
    }
};

// --- Sky by time of day ----------------------------------------------------------------

struct SkyCase {
    int hour;
    int minute;
    int type;
    int opacity;
    float fraction;
};

// Fades run in the hours 5, 16 and 17 and follow the minute; outside them opacity and fraction
// stay 0. The expected numbers fit rounding up: minute 1 gives 255 / 60 = 4.25, so 5, and 1 / 60 =
// 0.017, so 0.02; minute 59 gives 250.75, so 251, and 0.983, so 0.99.
TEST_F(GameBgLayerTest, SkyTypeAndFadeFollowTheHourAndMinute) {
    const SkyCase cases[] = {
        {5, 0, SKY_TYPE_NIGHT, 0, 0.f},      {5, 59, SKY_TYPE_NIGHT, 251, 0.99f},
        {6, 0, SKY_TYPE_DAY, 0, 0.f},        {12, 0, SKY_TYPE_DAY, 0, 0.f},
        {15, 59, SKY_TYPE_DAY, 0, 0.f},      {16, 0, SKY_TYPE_DAY, 0, 0.f},
        {16, 30, SKY_TYPE_DAY, 128, 0.5f},   {16, 59, SKY_TYPE_DAY, 251, 0.99f},
        {17, 0, SKY_TYPE_EVENING, 0, 0.f},   {17, 30, SKY_TYPE_EVENING, 128, 0.5f},
        {17, 1, SKY_TYPE_EVENING, 5, 0.02f}, {18, 0, SKY_TYPE_NIGHT, 0, 0.f},
        {23, 59, SKY_TYPE_NIGHT, 0, 0.f},    {0, 0, SKY_TYPE_NIGHT, 0, 0.f},
        {4, 59, SKY_TYPE_NIGHT, 0, 0.f},
    };
    for (const SkyCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        const SkyState state = HNYGameBgLayer::skyStateAt(c.hour, c.minute);
        EXPECT_EQ(state.type, c.type);
        EXPECT_EQ(state.opacity, c.opacity);
        EXPECT_NEAR(state.fraction, c.fraction, 1e-5f);
    }
}

TEST_F(GameBgLayerTest, CurrentSkyReadsTheClockInLocalTime) {
    // The epoch is computed before the zone changes below, so both halves of the test look at one
    // instant and differ in nothing but the local hour.
    m_clock.setSeconds(localEpoch(2014, 6, 15, 16, 30));
    SkyState state = HNYGameBgLayer::currentSkyState();
    EXPECT_EQ(state.type, SKY_TYPE_DAY);
    EXPECT_EQ(state.opacity, 128);

    // The same instant is 07:30 in UTC: plain day, no fade.
    setTimeZone("UTC");
    state = HNYGameBgLayer::currentSkyState();
    EXPECT_EQ(state.type, SKY_TYPE_DAY);
    EXPECT_EQ(state.opacity, 0);
    EXPECT_EQ(state.fraction, 0.f);
}

// Hour 25 falls back to 23, which is night, and minute 75 to 59, which gives the same 251 as
// 16:59. Each of the two calls logs once.
TEST_F(GameBgLayerTest, TimeOutOfRangeIsClampedAndLogged) {
    const SkyState late = HNYGameBgLayer::skyStateAt(25, 0);
    EXPECT_EQ(late.type, SKY_TYPE_NIGHT);
    const SkyState fade = HNYGameBgLayer::skyStateAt(16, 75);
    EXPECT_EQ(fade.opacity, 251);
    EXPECT_EQ(countLog("out of range"), 2);
}

// --- Skies -----------------------------------------------------------------------------

TEST_F(GameBgLayerTest, SkyTypeChoosesTheLowerAndUpperSky) {
    struct Case {
        int type;
        const char* lower;
        const char* upper;
    };
    const Case cases[] = {
        {SKY_TYPE_DAY, "game_bg_sky_01.png", "game_bg_sky_02.png"},
        {SKY_TYPE_EVENING, "game_bg_sky_02.png", "game_bg_sky_03.png"},
        {SKY_TYPE_NIGHT, "game_bg_sky_03.png", "game_bg_sky_01.png"},
    };
    HNYGameBgLayer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    // Before the first updateSky both sprites show the day picture, so the first row also proves
    // that the upper one gets changed.
    EXPECT_EQ(layer->getSkyLowerSpr()->getShownFrameName(), "game_bg_sky_01.png");
    EXPECT_EQ(layer->getSkyUpperSpr()->getShownFrameName(), "game_bg_sky_01.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        layer->updateSky(c.type, 77);
        EXPECT_EQ(layer->getSkyLowerSpr()->getShownFrameName(), c.lower);
        EXPECT_EQ(layer->getSkyUpperSpr()->getShownFrameName(), c.upper);
        EXPECT_EQ(layer->getSkyUpperSpr()->getOpacity(), 77);
        EXPECT_EQ(layer->getSkyLowerSpr()->getOpacity(), 255);
    }
}

TEST_F(GameBgLayerTest, UnknownSkyTypeLeavesBothSkies) {
    HNYGameBgLayer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    // Evening with opacity 40 is a state that differs from the fresh layer, so a reset to the
    // defaults would be noticed as well as a wrong change. The types tried lie just below, just
    // above and far above the known ones.
    layer->updateSky(SKY_TYPE_EVENING, 40);
    for (int type : {-1, 3, 99}) {
        layer->updateSky(type, 200);
        EXPECT_EQ(layer->getSkyLowerSpr()->getShownFrameName(), "game_bg_sky_02.png");
        EXPECT_EQ(layer->getSkyUpperSpr()->getShownFrameName(), "game_bg_sky_03.png");
        EXPECT_EQ(layer->getSkyUpperSpr()->getOpacity(), 40);
    }
}

// --- Flowers ---------------------------------------------------------------------------

TEST_F(GameBgLayerTest, FlowersFollowTheFlowerFieldLevel) {
    struct Case {
        int level;
        bool shown;
        const char* frame;
    };
    const Case cases[] = {
        {1, false, nullptr},
        {2, true, "game_flower_01.png"},
        {4, true, "game_flower_03.png"},
        {6, true, "game_flower_05.png"},
        {11, true, "game_flower_05.png"},
        {1, false, nullptr},
    };
    HNYGameBgLayer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        common->setGroundLevel(c.level);
        layer->updateGround();
        for (int i = 0; i < HNYGameBgLayer::FLOWER_COUNT; ++i) {
            pollen::Sprite* flower = layer->getFlowerSpr(i);
            ASSERT_NE(flower, nullptr);
            EXPECT_EQ(flower->isVisible(), c.shown);
            if (c.frame) {
                EXPECT_EQ(flower->getShownFrameName(), c.frame);
            }
        }
    }
    // One line for the whole update, although the capped level is applied to several flowers.
    EXPECT_EQ(countLog("flower field level 11 above 6"), 1);
}

TEST_F(GameBgLayerTest, CreationShowsTheStoredFlowerField) {
    // The level is set before the layer exists and updateGround is not called, so the flowers seen
    // here come from creation itself.
    HNYGameManager::sharedInstance()->getCommonEt()->setGroundLevel(3);
    HNYGameBgLayer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getFlowerSpr(0)->isVisible());
    EXPECT_EQ(layer->getFlowerSpr(3)->getShownFrameName(), "game_flower_02.png");
}

// --- Layout ----------------------------------------------------------------------------

TEST_F(GameBgLayerTest, ChildrenStackSkyBeesThenTree) {
    HNYGameBgLayer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    std::vector<std::pair<int, int>> tagsAndZ;
    for (Node* child : layer->getChildren())
        tagsAndZ.emplace_back(child->getTag(), child->getZOrder());
    EXPECT_EQ(tagsAndZ, (std::vector<std::pair<int, int>>{{0, 0}, {102, 102}, {201, 201}}));
    EXPECT_EQ(layer->getBeeAreaSpr(), layer->getChildByTag(102));

    std::vector<int> back;
    for (Node* child : layer->getChildByTag(0)->getChildren()) back.push_back(child->getTag());
    EXPECT_EQ(back, (std::vector<int>{1, 2, 3, 3, 11, 101, 102, 103, 104}));
    std::vector<int> front;
    for (Node* child : layer->getChildByTag(201)->getChildren()) front.push_back(child->getTag());
    EXPECT_EQ(front, (std::vector<int>{103, 202, 203, 205}));
}

struct PlaceCase {
    bool tall;
    float flowerY[HNYGameBgLayer::FLOWER_COUNT];
    float treeY;
};

// The tall screen is 568 points high against 480, and half of the 88 points between them is the 44
// by which flowers, tree and branch sit lower on the short one. The pot keeps its place on both,
// while sky and white picture follow the screen centre, 284 or 240.
TEST_F(GameBgLayerTest, FieldSitsLowerOnAShortScreen) {
    // The short screen comes first because useTallScreen is not undone inside the loop.
    const PlaceCase cases[] = {
        {false, {-44.f, -42.f, -42.f, -44.f}, -44.f},
        {true, {0.f, 2.f, 2.f, 0.f}, 0.f},
    };
    const float flowerX[] = {-2.f, 78.f, 158.f, 238.f};
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.tall ? "tall" : "short");
        if (c.tall) useTallScreen();
        HNYGameBgLayer* layer = makeLayer();
        ASSERT_NE(layer, nullptr);
        for (int i = 0; i < HNYGameBgLayer::FLOWER_COUNT; ++i) {
            pollen::Sprite* flower = layer->getFlowerSpr(i);
            EXPECT_EQ(flower->getPosition(), Vec2(flowerX[i], c.flowerY[i]));
            EXPECT_EQ(flower->getAnchorPoint(), Vec2(0.f, 0.f));
        }
        Node* front = layer->getChildByTag(HNYGameBgLayer::TAG_BATCH_FRONT);
        EXPECT_EQ(front->getChildByTag(HNYGameBgLayer::TAG_TREE)->getPosition(),
                  Vec2(0.f, c.treeY));
        EXPECT_EQ(front->getChildByTag(HNYGameBgLayer::TAG_BRANCH)->getPosition(),
                  Vec2(0.f, c.treeY));
        EXPECT_EQ(front->getChildByTag(HNYGameBgLayer::TAG_POT_BACK)->getPosition(),
                  Vec2(34.f, 107.f));
        const float cy = c.tall ? 284.f : 240.f;
        EXPECT_EQ(front->getChildByTag(HNYGameBgLayer::TAG_WHITE)->getPosition(), Vec2(160.f, cy));
        EXPECT_EQ(layer->getSkyLowerSpr()->getPosition(), Vec2(160.f, cy));
        layer->removeFromParent();
    }
}

// --- Clouds ----------------------------------------------------------------------------

TEST_F(GameBgLayerTest, CloudsDriftOneWidthAndComeBackWithoutAJump) {
    HNYGameBgLayer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    const std::vector<Node*> band = clouds(layer);
    ASSERT_EQ(band.size(), 2u);
    EXPECT_EQ(band[0]->getPosition(), Vec2(160.f, 240.f));
    EXPECT_EQ(band[1]->getPosition(), Vec2(480.f, 240.f));
    for (Node* cloud : band) EXPECT_EQ(cloud->getOpacity(), 128);

    // At 60 frames a second the band must stay one width apart and inside its two widths
    // on every frame, and pass through these places.
    struct Checkpoint {
        int frame;
        float firstX;
    };
    // The places are taken half a second before or after a restart, or midway between two, since
    // on the restart frame itself rounding decides which end the band is at.
    const Checkpoint checkpoints[] = {{150 * 60, 0.f},
                                      {300 * 60 - 30, -159.47f},
                                      {300 * 60 + 30, 159.47f},
                                      {450 * 60, 0.f},
                                      {600 * 60 + 30, 159.47f}};
    const float dt = 1.f / 60.f;
    int frame = 0;
    for (const Checkpoint& c : checkpoints) {
        SCOPED_TRACE(c.frame);
        // The frame counter carries on from the previous checkpoint, so the band is followed
        // without a gap over 600.5 seconds.
        for (; frame < c.frame; ++frame) {
            Director::getInstance()->getScheduler()->update(dt);
            ASSERT_NEAR(band[1]->getPositionX() - band[0]->getPositionX(), 320.f, 0.01f);
            ASSERT_GE(band[0]->getPositionX(), -160.f - 0.01f);
            ASSERT_LE(band[1]->getPositionX(), 480.f + 0.01f);
        }
        // An action starts moving one frame after it runs, and float time drifts a little.
        EXPECT_NEAR(band[0]->getPositionX(), c.firstX, 0.1f);
        EXPECT_EQ(band[0]->getPositionY(), 240.f);
    }
}

// --- With the game's resources ---------------------------------------------------------

TEST_F(GameBgLayerTest, DrawsWithTheGameAtlasesAndNothingMissing) {
    // The plain frames bear the names the layer looks up, so they have to go first or they could
    // hide a picture the atlases lack. The log is cleared after loading, which leaves the lines
    // from creation onwards to be counted.
    pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
    useGameResources();
    m_log.clear();
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    HNYGameBgLayer* layer = HNYGameBgLayer::create();
    ASSERT_NE(layer, nullptr);
    runDrawn(layer, 3);
    ASSERT_FALSE(layer->getSkyLowerSpr()->getSpriteFrame()->isEmpty());
    for (int level = 1; level <= 6; ++level) {
        common->setGroundLevel(level);
        layer->updateGround();
    }
    // Levels and sky types are applied back to back, and the single frame afterwards runs with the
    // last of them.
    for (int type : {SKY_TYPE_DAY, SKY_TYPE_EVENING, SKY_TYPE_NIGHT}) layer->updateSky(type, 128);
    Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(missingResourceLines(), 0);
}

}  // namespace
