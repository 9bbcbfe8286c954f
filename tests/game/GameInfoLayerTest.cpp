/*
 * Checks what HNYGameInfoLayer shows and triggers: boost timers, balances, level and room labels,
 * the tint, the new marks and the button row. Data goes into the entities of HNYGameManager first,
 * and creation, an update method, a notification or a scheduler step then brings it to the labels
 * and sprites. Two recorders stand at the edges: m_audio keeps the effects played and
 * RecordingOsUtils the requests of the Back key. Time is virtual, so step moves m_clock together
 * with the scheduler. The manager and the game scene are shared instances, which is why tests set
 * state before creating the layer and TearDown clears the scene.
 */
#include "Scenes/HNYGameInfoLayer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Data/BeeCollection.h"
#include "Data/BeeCreateEntity.h"
#include "Parts/ResultSprite.h"
#include "Scenes/HNYGameBgLayer.h"
#include "Scenes/HNYGameScene.h"
#include "StageTestSupport.h"
#include "Utils/BitmapFontLabel.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "core/AudioEngine.h"
#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "core/MenuItem.h"
#include "core/Scene.h"
#include "core/Scheduler.h"
#include "core/Sprite.h"
#include "core/SpriteFrameCache.h"

namespace {

using pollen::Color3B;
using pollen::Director;
using pollen::Node;
using pollen::Vec2;
using Layer = HNYGameInfoLayer;

/// Records the bridge requests the Back key makes, in order.
class RecordingOsUtils : public OsUtils {
public:
    // Each request becomes one string with its arguments separated by spaces, so a test can
    // compare contents and order in a single vector comparison.
    void submitRankData(const std::string& leaderboardId, const std::string& score) override {
        calls.push_back("submitRankData " + leaderboardId + " " + score);
    }
    // Title and tag are enough to recognise the dialog; the message and the button texts are left
    // out of the record.
    void showDialog(const std::string& title, const std::string& message, const std::string& yes,
                    const std::string& no, int tag) override {
        calls.push_back("showDialog " + title + " " + std::to_string(tag));
    }
    std::vector<std::string> calls;
};

// Puts the layer under test on a stage with plain frames for its pictures and a recording audio
// backend. Helpers build boosts with a chosen time left and read label texts and effect names
// back.
class GameInfoLayerTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        addFrames({"game_pot_01_front.png", "game_banner.png", "game_status.png",
                   "game_home_room_bar.png", "game_home_room_bar_frame.png", "game_new_tab.png",
                   "game_btn_home_u.png", "game_btn_home_unable.png", "game_btn_shop_u.png",
                   "game_btn_shop_unable.png", "game_btn_make_u.png", "game_btn_make_unable.png",
                   "game_btn_book_u.png", "game_btn_book_unable.png", "game_btn_help_u.png",
                   "game_btn_help_unable.png", "game_exp.png"},
                  40.f, 40.f);
        addFrames({"game_time.png", "game_time_item.png", "game_time_energy.png"}, 30.f, 20.f);
        pollen::AudioEngine::getInstance()->setBackend(&m_audio);
    }
    // The game scene goes first, while the backend and the stage are still there. The engine must
    // let go of m_audio before the fixture is destroyed, because it holds a plain pointer to that
    // member.
    void TearDown() override {
        HNYGameScene::clearSharedInstance();
        pollen::AudioEngine::getInstance()->setBackend(nullptr);
        StageFixture::TearDown();
    }

    // Looked up anew on each call, so no pointer is kept across a reset of the singletons.
    static HNYCommonInfoEntity* common() { return HNYGameManager::sharedInstance()->getCommonEt(); }

    /// The layer, on stage.
    Layer* makeLayer() {
        Layer* layer = Layer::create();
        EXPECT_NE(layer, nullptr);
        if (layer) m_stage->addChild(layer);
        return layer;
    }

    /// Frames of 0.1 s, the clock moving with them.
    void step(float seconds) {
        // The clock moves before the update so that a timer callback in this frame already reads
        // the new time. The small margin keeps rounding in the sum of 0.1 steps from adding a
        // frame: step(1.f) runs ten.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.1f) {
            m_clock.advance(0.1);
            Director::getInstance()->getScheduler()->update(0.1f);
        }
    }

    /// A boost whose end is `rest` seconds from now (negative: already over).
    TimeEntityArray boost(long rest) const {
        const long now = static_cast<long>(m_clock.now().seconds);
        // A boost is stored as start and length, so the length is rounded up past the rest and the
        // start is worked back from the end. With 3725 seconds left that is 2 hours, started 7200
        // - 3725 = 3475 seconds ago; with -5 it is 1 hour, started 3605 seconds ago. The start
        // thus lies in the past in both branches.
        const int hours = rest > 0 ? static_cast<int>(rest / 3600) + 1 : 1;
        TimeEntity* entry = TimeEntity::create();
        entry->setTimeHours(hours);
        entry->setStartTime(now + rest - hours * 3600L);
        return {pollen::RefPtr<TimeEntity>(entry)};
    }

    // A null label gives an empty string, so a missing label shows up as a failed text comparison
    // instead of a crash.
    static std::string text(const Node* label) {
        std::string out;
        if (label) label->getShownText(out);
        return out;
    }
    // A timer's labels are its children, tagged with the timer's own tag plus an offset. The timer
    // itself has to exist, as it is used without a check.
    static std::string timerText(Layer* layer, int tag, int label) {
        return text(layer->getTimeSpr(tag)->getChildByTag(tag + label));
    }

    // Keeps the order of playing, skips other audio calls and cuts the folder off the path, so
    // expectations do not depend on where the sounds are stored.
    std::vector<std::string> effects() const {
        std::vector<std::string> names;
        for (const pollen::AudioCall& call : m_audio.getCalls()) {
            if (call.kind != pollen::AUDIO_CALL_KIND_PLAY_EFFECT) continue;
            const size_t slash = call.path.find_last_of('/');
            names.push_back(slash == std::string::npos ? call.path : call.path.substr(slash + 1));
        }
        return names;
    }

    pollen::RecordingAudioBackend m_audio;
};

// --- Boost timers ----------------------------------------------------------------------

TEST_F(GameInfoLayerTest, TimerShowsHoursMinutesAndSecondsLeft) {
    struct Case {
        long rest;
        const char* big;
        const char* small;
    };
    const Case cases[] = {
        {3725, "01:02", ":05"},    {0, "00:00", ":00"},     {59, "00:00", ":59"},
        {60, "00:01", ":00"},      {10800, "03:00", ":00"}, {86399, "23:59", ":59"},
        {360061, "100:01", ":01"},
    };
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    // One layer serves all rows, so updateTime has to read the replaced array again on each call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        common()->setTimeSpeedArr(boost(c.rest));
        layer->updateTime();
        EXPECT_TRUE(layer->getTimeSpr(Layer::TAG_TIME_SPEED)->isVisible());
        EXPECT_EQ(timerText(layer, Layer::TAG_TIME_SPEED, Layer::TIME_LABEL_HOURS), c.big);
        EXPECT_EQ(timerText(layer, Layer::TAG_TIME_SPEED, Layer::TIME_LABEL_SECONDS), c.small);
    }
}

// The end is inclusive: with 2 seconds at the start the timer shows :01, then :00 while still
// visible, and it disappears in the third second. The scheduled refresh ends together with it, so
// an idle layer does no work per tick.
TEST_F(GameInfoLayerTest, TimerCountsDownAndHidesOnceTheBoostIsOver) {
    // Set before creation, so the refresh found below was started by the layer itself without a
    // call to updateTime.
    common()->setTimeItemArr(boost(2));
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    const auto refresh = POLLEN_SCHEDULE_SELECTOR(HNYGameInfoLayer::onUpdateTime);
    EXPECT_TRUE(layer->isScheduled(refresh));
    EXPECT_EQ(timerText(layer, Layer::TAG_TIME_ITEM, Layer::TIME_LABEL_SECONDS), ":02");

    step(1.f);
    EXPECT_EQ(timerText(layer, Layer::TAG_TIME_ITEM, Layer::TIME_LABEL_SECONDS), ":01");
    // Its end is exactly now: still on show at zero.
    step(1.f);
    EXPECT_TRUE(layer->getTimeSpr(Layer::TAG_TIME_ITEM)->isVisible());
    EXPECT_EQ(timerText(layer, Layer::TAG_TIME_ITEM, Layer::TIME_LABEL_HOURS), "00:00");
    EXPECT_EQ(timerText(layer, Layer::TAG_TIME_ITEM, Layer::TIME_LABEL_SECONDS), ":00");
    step(1.f);
    EXPECT_FALSE(layer->getTimeSpr(Layer::TAG_TIME_ITEM)->isVisible());
    EXPECT_FALSE(layer->isScheduled(refresh));

    // A purchase starts the refresh again.
    common()->addTimeItem(1);
    // One hour was bought, hence 01:00. This call makes the layer look at the array again and put
    // both the timer and the refresh back.
    layer->updateTime();
    EXPECT_TRUE(layer->isScheduled(refresh));
    EXPECT_TRUE(layer->getTimeSpr(Layer::TAG_TIME_ITEM)->isVisible());
    EXPECT_EQ(timerText(layer, Layer::TAG_TIME_ITEM, Layer::TIME_LABEL_HOURS), "01:00");
}

// The order is energy, item, speed, and a hidden timer leaves no gap: with energy and speed
// running, speed moves up to the second place, and alone it takes the first.
TEST_F(GameInfoLayerTest, RunningTimersTakeThePlacesInOrder) {
    // Rest per boost kind, negative for none running; expected place index or -1 (hidden).
    struct Case {
        long energy, item, speed;
        int energyPlace, itemPlace, speedPlace;
    };
    const long none = -1;
    const Case cases[] = {
        {none, 100, none, -1, 0, -1}, {100, none, 100, 0, -1, 1}, {100, 100, 100, 0, 1, 2},
        {none, none, 100, -1, -1, 0}, {none, 100, 100, -1, 0, 1},
    };
    // The tall screen comes second because the switch is not undone here. The top place follows
    // the height: 480 - 10 = 470 and 568 - 10 = 558.
    for (bool tall : {false, true}) {
        if (tall) useTallScreen();
        Layer* layer = makeLayer();
        ASSERT_NE(layer, nullptr);
        // A column in the top right corner, beside the status plate, 10 points from the top.
        const float y = tall ? 558.f : 470.f;
        const Vec2 places[] = {Vec2(240.f, y), Vec2(240.f, y - 16.f), Vec2(240.f, y - 32.f)};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(layer->getTimePos(i), places[i]);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.energy) + "/" + std::to_string(c.item) + "/" +
                         std::to_string(c.speed));
            common()->setTimeEnergyArr(c.energy < 0 ? TimeEntityArray() : boost(c.energy));
            // The item boost uses an entry that ended 5 seconds ago where the other two use an
            // empty array, so both ways of having no running boost are covered.
            common()->setTimeItemArr(c.item < 0 ? boost(-5) : boost(c.item));
            common()->setTimeSpeedArr(c.speed < 0 ? TimeEntityArray() : boost(c.speed));
            layer->updateTime();
            const std::pair<int, int> timers[] = {{Layer::TAG_TIME_ENERGY, c.energyPlace},
                                                  {Layer::TAG_TIME_ITEM, c.itemPlace},
                                                  {Layer::TAG_TIME_SPEED, c.speedPlace}};
            for (const auto& [tag, place] : timers) {
                pollen::Sprite* timer = layer->getTimeSpr(tag);
                EXPECT_EQ(timer->isVisible(), place >= 0) << tag;
                // The position of a hidden timer is left unchecked, since it has no place in the
                // column.
                if (place >= 0) {
                    EXPECT_EQ(timer->getPosition(), places[place]) << tag;
                }
            }
        }
        layer->removeFromParent();
    }
}

// The refresh is started on demand: creation without a boost leaves it unscheduled.
TEST_F(GameInfoLayerTest, NoBoostMeansNoTimerAndNoRefresh) {
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    for (int tag : {Layer::TAG_TIME_SPEED, Layer::TAG_TIME_ITEM, Layer::TAG_TIME_ENERGY}) {
        EXPECT_FALSE(layer->getTimeSpr(tag)->isVisible());
    }
    EXPECT_FALSE(layer->isScheduled(POLLEN_SCHEDULE_SELECTOR(HNYGameInfoLayer::onUpdateTime)));
}

// The hours label hangs on the icon's right edge, overlapping it by 2 points, at half its height.
// The seconds follow 36 points further right and 1.5 lower at 0.7 of the size. Both scales are
// multiples of the manager's scale, so they must not be compared with plain constants.
TEST_F(GameInfoLayerTest, TimerLabelsSitRightOfTheIcon) {
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    const float s = HNYGameManager::sharedInstance()->getScale();
    for (int tag : {Layer::TAG_TIME_SPEED, Layer::TAG_TIME_ITEM, Layer::TAG_TIME_ENERGY}) {
        pollen::Sprite* timer = layer->getTimeSpr(tag);
        const pollen::Size size = timer->getContentSize();
        auto* hours = dynamic_cast<BitmapFontLabel*>(timer->getChildByTag(tag + 1));
        auto* seconds = dynamic_cast<BitmapFontLabel*>(timer->getChildByTag(tag + 2));
        ASSERT_NE(hours, nullptr);
        ASSERT_NE(seconds, nullptr);
        EXPECT_EQ(hours->getPosition(), Vec2(size.width - 2.f, size.height / 2.f));
        EXPECT_EQ(seconds->getPosition(), hours->getPosition() + Vec2(36.f, -1.5f));
        EXPECT_EQ(hours->getAnchorPoint(), Vec2(0.f, 0.5f));
        EXPECT_FLOAT_EQ(hours->getScale(), s);
        EXPECT_FLOAT_EQ(seconds->getScale(), 0.7f * s);
        EXPECT_EQ(hours->getColor(), Color3B(255, 255, 255));
        EXPECT_EQ(hours->getFntFile().find("fnt_24_b_stroke.fnt") != std::string::npos, true);
    }
}

// --- Balances, level and rooms ---------------------------------------------------------

TEST_F(GameInfoLayerTest, BalancesFollowTheAccountNotifications) {
    HNYMoneyInfoEntity* money = HNYGameManager::sharedInstance()->getMoneyEt();
    HNYMoneyInfoEntity* diamonds = HNYGameManager::sharedInstance()->getDiamondEt();
    const int honey0 = money->getUsableMoney();
    const int diamond0 = diamonds->getUsableMoney();
    const auto shown = [](int n) { return std::to_string(n); };
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    BitmapFontLabel* honey = layer->getStatusLabel(Layer::TAG_HONEY_LABEL);
    BitmapFontLabel* diamond = layer->getStatusLabel(Layer::TAG_DIAMOND_LABEL);
    EXPECT_EQ(text(honey), shown(honey0));
    EXPECT_EQ(text(diamond), shown(diamond0));

    money->addMoney(345);
    EXPECT_EQ(text(honey), shown(honey0 + 345));
    // The reserved part cannot be spent and is not shown.
    ASSERT_TRUE(money->reserveMoney(100));
    // Adding zero keeps the sum as it is but goes through addMoney again, after which the label
    // has to read 345 - 100 = 245 above the start.
    money->addMoney(0);
    EXPECT_EQ(text(honey), shown(honey0 + 245));
    diamonds->addMoney(7);
    EXPECT_EQ(text(diamond), shown(diamond0 + 7));
    EXPECT_EQ(text(honey), shown(honey0 + 245));

    // Off stage the layer no longer listens.
    layer->retain();
    layer->removeFromParent();
    money->addMoney(1000);
    diamonds->addMoney(1);
    EXPECT_EQ(text(honey), shown(honey0 + 245));
    EXPECT_EQ(text(diamond), shown(diamond0 + 7));
    // Back on stage it catches up at once.
    m_stage->addChild(layer);
    layer->release();
    // 1245 is the 245 from before plus the 1000 added off stage, and the diamonds make up the 7
    // and the 1 in the same way.
    EXPECT_EQ(text(honey), shown(honey0 + 1245));
    EXPECT_EQ(text(diamond), shown(diamond0 + 8));
}

// The count is compared with the one before creation, since other observers of the same name may
// exist.
TEST_F(GameInfoLayerTest, DestroyedLayerLeavesNoObserver) {
    const std::string name =
        HNYGameManager::sharedInstance()->getMoneyEt()->getNotificationNameUpdateMoney();
    const size_t before = pollen::NotificationCenter::getInstance()->observerCount(name);
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(pollen::NotificationCenter::getInstance()->observerCount(name), before + 1);
    layer->removeFromParent();
    // The pool can hold the last reference from create, so it is emptied to have the layer really
    // destroyed before counting.
    pollen::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(pollen::NotificationCenter::getInstance()->observerCount(name), before);
    // An observer left behind would be called on a destroyed layer here.
    HNYGameManager::sharedInstance()->getMoneyEt()->addMoney(5);
}

// Green falls from 200 to 70 as the gauge fills, which is 200 - 130 * x with the fraction dropped:
// 0.25 gives 167.5, so 167. Values outside 0 to 1 are clamped for both width and colour, and each
// of the two logs a line.
TEST_F(GameInfoLayerTest, GaugeGrowsFromYellowToOrange) {
    struct Case {
        float x;
        float scaleX;
        int green;
    };
    const Case cases[] = {{0.f, 0.f, 200}, {0.25f, 0.25f, 167}, {0.5f, 0.5f, 135},
                          {1.f, 1.f, 70},  {1.5f, 1.f, 70},     {-0.2f, 0.f, 200}};
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    Node* bar = layer->getChildByTag(Layer::TAG_STATUS)->getChildByTag(Layer::TAG_EXP_BAR);
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        layer->updateNextLevelExpByScale(c.x);
        EXPECT_FLOAT_EQ(bar->getScaleX(), c.scaleX);
        EXPECT_EQ(bar->getColor(), Color3B(255, static_cast<uint8_t>(c.green), 0));
    }
    EXPECT_EQ(countLog("out of range"), 2);
}

// The room number is padded to two characters, so 3 reads "/  3" and 12 reads "/ 12", which keeps
// the slash in place. The bee count is the number of create entities in BeeDataManager.
TEST_F(GameInfoLayerTest, LevelRoomsAndBuzzkinCountLabels) {
    common()->setLevel(12);
    common()->setRoom(3);
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(text(layer->getStatusLabel(Layer::TAG_LEVEL_LABEL)), "12");
    EXPECT_EQ(text(layer->getStatusLabel(Layer::TAG_ROOMS_LABEL)), "/  3");
    EXPECT_EQ(text(layer->getStatusLabel(Layer::TAG_BEE_COUNT_LABEL)), "0");

    // The level comes from the argument, not from the entity, which still says 12.
    layer->updateLevel(99);
    EXPECT_EQ(text(layer->getStatusLabel(Layer::TAG_LEVEL_LABEL)), "99");
    common()->setRoom(12);
    // The entities are added behind the layer's back; updateRooms then refreshes the room total
    // and the bee count together.
    for (int i = 0; i < 2; ++i) {
        BeeDataManager::sharedInstance()->addCreateEntity(
            BeeCreateEntity::create(1, m_clock.now(), 60));
    }
    layer->updateRooms();
    EXPECT_EQ(text(layer->getStatusLabel(Layer::TAG_ROOMS_LABEL)), "/ 12");
    EXPECT_EQ(text(layer->getStatusLabel(Layer::TAG_BEE_COUNT_LABEL)), "2");
}

// --- Tint ------------------------------------------------------------------------------

TEST_F(GameInfoLayerTest, TintFollowsTheTimeOfDay) {
    struct Case {
        int type;
        float x;
        Color3B color;
        int opacity;
    };
    const Color3B day(220, 140, 50);
    const Color3B night(50, 100, 200);
    const Case cases[] = {
        {SKY_TYPE_DAY, 0.f, day, 0},
        {SKY_TYPE_DAY, 0.5f, day, 25},
        {SKY_TYPE_DAY, 0.99f, day, 50},
        {SKY_TYPE_EVENING, 0.f, day, 50},
        {SKY_TYPE_EVENING, 0.5f, Color3B(135, 120, 125), 50},
        {SKY_TYPE_EVENING, 1.f, night, 50},
        {SKY_TYPE_NIGHT, 0.f, night, 50},
        {SKY_TYPE_NIGHT, 0.5f, night, 25},
        {SKY_TYPE_NIGHT, 0.99f, night, 0},
    };
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    Node* tint = layer->getChildByTag(Layer::TAG_TINT);
    ASSERT_NE(dynamic_cast<pollen::LayerColor*>(tint), nullptr);
    EXPECT_EQ(tint->getColor(), day);
    EXPECT_EQ(tint->getOpacity(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.x));
        layer->updateSky(c.type, c.x);
        EXPECT_EQ(tint->getColor(), c.color);
        EXPECT_EQ(tint->getOpacity(), c.opacity);
    }
    // An unknown type leaves the tint as it was.
    layer->updateSky(5, 0.5f);
    EXPECT_EQ(tint->getColor(), night);
    EXPECT_EQ(tint->getOpacity(), 0);
}

// Joins the two layers' halves: the background layer turns the clock into type and fraction, and
// those are handed on here. At 16:30 the fraction is 0.5, giving opacity 25; at 5:59 it is 0.99 of
// the night fade, giving 0.
TEST_F(GameInfoLayerTest, TintAtLocalTimesThroughTheSkyState) {
    struct Case {
        int hour, minute;
        Color3B color;
        int opacity;
    };
    const Case cases[] = {{17, 30, Color3B(135, 120, 125), 50},
                          {16, 30, Color3B(220, 140, 50), 25},
                          {18, 0, Color3B(50, 100, 200), 50},
                          {5, 59, Color3B(50, 100, 200), 0}};
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    Node* tint = layer->getChildByTag(Layer::TAG_TINT);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        m_clock.setSeconds(localEpoch(2014, 6, 15, c.hour, c.minute));
        const SkyState sky = HNYGameBgLayer::currentSkyState();
        layer->updateSky(sky.type, sky.fraction);
        EXPECT_EQ(tint->getColor(), c.color);
        EXPECT_EQ(tint->getOpacity(), c.opacity);
    }
}

// --- New marks -------------------------------------------------------------------------

TEST_F(GameInfoLayerTest, NewMarksFollowTheFlagsAndPopWithSound) {
    struct Case {
        bool flag;
        bool withSound;
        bool visible;
        int sounds;  ///< "game_new" effects played by this call
    };
    // Each row follows the previous one on the same mark.
    const Case cases[] = {
        {true, true, true, 1},    // appears, pops, sounds
        {true, true, true, 0},    // already shown: nothing
        {false, true, false, 0},  // hidden silently
        {true, false, true, 0},   // appears without sound
        {false, false, false, 0},
    };
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    // Ties a mark's tag to the setter of its flag and to the layer method that applies it, so the
    // same rows run over the three marks.
    struct Mark {
        int tag;
        void (HNYCommonInfoEntity::*set)(bool);
        void (Layer::*update)(bool);
    };
    const Mark marks[] = {
        {Layer::TAG_RECIPE_NEW, &HNYCommonInfoEntity::setIsMenuRecipeNew, &Layer::updateRecipeNew},
        {Layer::TAG_BOOK_NEW, &HNYCommonInfoEntity::setIsMenuBookNew, &Layer::updateBookNew},
        {Layer::TAG_SHOP_NEW, &HNYCommonInfoEntity::setIsMenuShopNew, &Layer::updateShopNew},
    };
    for (const Mark& mark : marks) {
        Node* node = layer->getChildByTag(mark.tag);
        ASSERT_NE(node, nullptr);
        EXPECT_FALSE(node->isVisible());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(mark.tag) + (c.flag ? " on" : " off"));
            // Drops what earlier rows played, so the comparison below sees the effects of this
            // call alone.
            m_audio.clearCalls();
            (common()->*mark.set)(c.flag);
            (layer->*mark.update)(c.withSound);
            EXPECT_EQ(node->isVisible(), c.visible);
            EXPECT_EQ(effects(), std::vector<std::string>(c.sounds, "game_new.mp3"));
        }
    }
}

TEST_F(GameInfoLayerTest, AppearingMarkPopsToOnePointThreeAndBack) {
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    common()->setIsMenuBookNew(true);
    layer->updateBookNew(true);
    Node* mark = layer->getChildByTag(Layer::TAG_BOOK_NEW);
    // The scale is sampled once a frame and may miss the exact peak, hence the tolerance of 0.03.
    // Thirty frames are half a second, after which the mark has to be back at exactly 1 or it
    // would stay enlarged.
    float largest = 0.f;
    for (int frame = 0; frame < 30; ++frame) {
        Director::getInstance()->getScheduler()->update(1.f / 60.f);
        largest = std::max(largest, mark->getScale());
    }
    EXPECT_NEAR(largest, 1.3f, 0.03f);
    EXPECT_FLOAT_EQ(mark->getScale(), 1.f);
}

// The flags are set before creation, as after loading a saved game. Marks that were already due
// must not sound again when the layer appears.
TEST_F(GameInfoLayerTest, RestoredMarksAppearSilently) {
    common()->setIsMenuRecipeNew(true);
    common()->setIsMenuShopNew(true);
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getChildByTag(Layer::TAG_RECIPE_NEW)->isVisible());
    EXPECT_FALSE(layer->getChildByTag(Layer::TAG_BOOK_NEW)->isVisible());
    EXPECT_TRUE(layer->getChildByTag(Layer::TAG_SHOP_NEW)->isVisible());
    EXPECT_TRUE(effects().empty());
}

// --- Buttons and tutorial --------------------------------------------------------------

TEST_F(GameInfoLayerTest, TutorialStepsLimitTheButtons) {
    const int all[] = {Layer::TAG_BTN_HOME, Layer::TAG_BTN_SHOP, Layer::TAG_BTN_MAKE,
                       Layer::TAG_BTN_BOOK, Layer::TAG_BTN_HELP};
    struct Case {
        int type;
        int step;
        std::vector<int> enabled;
    };
    const std::vector<int> every(std::begin(all), std::end(all));
    const Case cases[] = {
        {1, 1, {Layer::TAG_BTN_MAKE}},
        {1, 2, every},
        {1, 3, every},
        {1, 4, {}},
        {1, 5, {}},
        {1, 6, every},
        {0, 1, every},
        {0, 0, every},
    };
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    // The rows share a layer, so a step has to switch buttons back on as well as off: step 2
    // follows one that left a single button enabled.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.step));
        layer->setTutorialEnable(c.type, c.step);
        // Collected in the order of the tag array, which is why the expected lists can be compared
        // directly.
        std::vector<int> enabled;
        for (int tag : all) {
            if (layer->getButton(tag)->isEnabled()) enabled.push_back(tag);
        }
        EXPECT_EQ(enabled, c.enabled);
    }
    // Starts from a fully blocked row, so the reset has to enable every button itself.
    layer->setTutorialEnable(1, 4);
    layer->resetTutorialEnable();
    for (int tag : all) EXPECT_TRUE(layer->getButton(tag)->isEnabled());
}

// No shared game scene exists here, and a press must still play its one effect and not fail for
// lack of the scene. Home has the closing sound because it leads back, the other four the opening
// one.
TEST_F(GameInfoLayerTest, ButtonsPlayTheirEffectWithoutAGameScene) {
    struct Case {
        int tag;
        const char* effect;
    };
    const Case cases[] = {{Layer::TAG_BTN_HOME, "game_control_close.mp3"},
                          {Layer::TAG_BTN_SHOP, "game_control_open.mp3"},
                          {Layer::TAG_BTN_MAKE, "game_control_open.mp3"},
                          {Layer::TAG_BTN_BOOK, "game_control_open.mp3"},
                          {Layer::TAG_BTN_HELP, "game_control_open.mp3"}};
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        m_audio.clearCalls();
        // Activated directly, so neither a touch nor the position of the button plays a part.
        layer->getButton(c.tag)->activate();
        EXPECT_EQ(effects(), std::vector<std::string>{c.effect});
    }
}

TEST_F(GameInfoLayerTest, MakeButtonLeadsTheFirstTutorialToItsSecondStep) {
    // The shared scene has to exist with its tutorial at step 1 before the press, because the
    // button reports to that scene. The layer pressed is the separate one on the stage.
    HNYGameScene* scene = HNYGameScene::createSharedInstance();
    ASSERT_NE(scene, nullptr);
    scene->startTutorial(TUTORIAL_TYPE_FIRST);
    ASSERT_EQ(scene->getTutorialStep(), 1);
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);

    layer->getButton(Layer::TAG_BTN_MAKE)->activate();
    EXPECT_EQ(scene->getTutorialStep(), 2);
    // A second tap is not the next step's event.
    layer->getButton(Layer::TAG_BTN_MAKE)->activate();
    EXPECT_EQ(scene->getTutorialStep(), 2);
    // Other buttons never move the tutorial on.
    layer->getButton(Layer::TAG_BTN_SHOP)->activate();
    EXPECT_EQ(scene->getTutorialStep(), 2);
    HNYGameScene::clearSharedInstance();
}

// The row is symmetric about the middle of the 320 point width: 30 and 290, 90 and 230, with the
// make button at 160. Buttons and marks are anchored at the bottom centre, so a mark shares the x
// of its button and its y does not depend on picture height.
TEST_F(GameInfoLayerTest, ButtonsStandInARowWithTheirMarksAbove) {
    struct Case {
        int tag;
        float x;
        const char* normal;
        const char* disabled;
    };
    const Case cases[] = {
        {Layer::TAG_BTN_HOME, 30.f, "game_btn_home_u.png", "game_btn_home_unable.png"},
        {Layer::TAG_BTN_SHOP, 90.f, "game_btn_shop_u.png", "game_btn_shop_unable.png"},
        {Layer::TAG_BTN_MAKE, 160.f, "game_btn_make_u.png", "game_btn_make_unable.png"},
        {Layer::TAG_BTN_BOOK, 230.f, "game_btn_book_u.png", "game_btn_book_unable.png"},
        {Layer::TAG_BTN_HELP, 290.f, "game_btn_help_u.png", "game_btn_help_unable.png"},
    };
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        pollen::MenuItemSprite* button = layer->getButton(c.tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getPosition(), Vec2(c.x, 50.f));
        EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.f));
        EXPECT_EQ(button->getNormalImage()->getShownFrameName(), c.normal);
        // A pressed button keeps the normal picture; there is no frame of its own for that state.
        EXPECT_EQ(button->getSelectedImage()->getShownFrameName(), c.normal);
        EXPECT_EQ(button->getDisabledImage()->getShownFrameName(), c.disabled);
    }
    const std::pair<int, Vec2> marks[] = {{Layer::TAG_RECIPE_NEW, Vec2(160.f, 110.f)},
                                          {Layer::TAG_BOOK_NEW, Vec2(230.f, 96.f)},
                                          {Layer::TAG_SHOP_NEW, Vec2(90.f, 96.f)}};
    for (const auto& [tag, position] : marks) {
        EXPECT_EQ(layer->getChildByTag(tag)->getPosition(), position) << tag;
        EXPECT_EQ(layer->getChildByTag(tag)->getAnchorPoint(), Vec2(0.5f, 0.f)) << tag;
    }
}

// --- Layout ----------------------------------------------------------------------------

TEST_F(GameInfoLayerTest, ChildrenAndStatusPlateLayout) {
    useTallScreen();
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    std::vector<std::pair<int, int>> tagsAndZ;
    for (Node* child : layer->getChildren())
        tagsAndZ.emplace_back(child->getTag(), child->getZOrder());
    // Tags double as z order for these children, so a new child needs a number that puts it at the
    // right depth.
    EXPECT_EQ(tagsAndZ, (std::vector<std::pair<int, int>>{{0, 0},
                                                          {1, 1},
                                                          {5, 5},
                                                          {12, 12},
                                                          {20, 20},
                                                          {23, 23},
                                                          {26, 26},
                                                          {29, 29},
                                                          {30, 30},
                                                          {31, 31},
                                                          {34, 34}}));
    EXPECT_EQ(layer->getChildByTag(Layer::TAG_POT_FRONT)->getPosition(), Vec2(34.f, 107.f));
    Node* status = layer->getChildByTag(Layer::TAG_STATUS);
    EXPECT_EQ(status->getPosition(), Vec2(0.f, 568.f));
    EXPECT_EQ(status->getAnchorPoint(), Vec2(0.f, 1.f));
    EXPECT_EQ(layer->getChildByTag(Layer::TAG_TINT)->getContentSize(), pollen::Size(320.f, 568.f));

    const float s = HNYGameManager::sharedInstance()->getScale();
    struct LabelCase {
        int tag;
        Vec2 position;
        float scale;
    };
    const LabelCase labels[] = {{Layer::TAG_LEVEL_LABEL, Vec2(97.f, 30.f), s},
                                {Layer::TAG_ROOMS_LABEL, Vec2(97.f, 12.f), 0.75f * s},
                                {Layer::TAG_BEE_COUNT_LABEL, Vec2(76.f, 11.f), s},
                                {Layer::TAG_DIAMOND_LABEL, Vec2(206.f, 30.f), s},
                                {Layer::TAG_HONEY_LABEL, Vec2(206.f, 11.f), s}};
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.tag);
        BitmapFontLabel* label = layer->getStatusLabel(c.tag);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getPosition(), c.position);
        // Anchored at the bottom right, so a longer number grows to the left and its last digit
        // stays in place.
        EXPECT_EQ(label->getAnchorPoint(), Vec2(1.f, 0.f));
        EXPECT_FLOAT_EQ(label->getScale(), c.scale);
    }
    // Bar and frame share one point and the left anchor, which is why scaling the bar in x fills
    // the frame from left to right.
    for (int tag : {Layer::TAG_EXP_BAR, Layer::TAG_EXP_BAR_FRAME}) {
        EXPECT_EQ(status->getChildByTag(tag)->getPosition(), Vec2(48.f, 36.f));
        EXPECT_EQ(status->getChildByTag(tag)->getAnchorPoint(), Vec2(0.f, 0.5f));
    }

    layer->setInfoVisible(false);
    EXPECT_FALSE(status->isVisible());
    layer->setInfoVisible(true);
    EXPECT_TRUE(status->isVisible());
}

// --- Back key and collections ----------------------------------------------------------

TEST_F(GameInfoLayerTest, BackKeySavesAndSubmitsBeforeTheQuitDialog) {
    auto bridge = std::make_unique<RecordingOsUtils>();
    // The plain pointer is taken before the move hands the recorder over to OsUtils, which owns it
    // from then on.
    RecordingOsUtils* calls = bridge.get();
    OsUtils::setSharedUtils(std::move(bridge));
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    // Money and level are changed in memory after the layer exists, so the values read back later
    // can have reached the store through the Back key alone.
    manager->getMoneyEt()->addMoney(321);
    const int honey = manager->getMoneyEt()->getMoney();
    const int total = manager->getMoneyEt()->getMoneyTotal();
    common()->setLevel(7);

    layer->keyBackClicked();
    EXPECT_TRUE(hasLog("全データを保存しました。(Back)"));
    EXPECT_EQ(calls->calls,
              (std::vector<std::string>{
                  "submitRankData vo.zorava.buzzkin.totalHoney " + std::to_string(total),
                  "showDialog アプリの終了 " + std::to_string(EXIT_DIALOG_TAG)}));

    // The save was flushed: the next launch reads it.
    reopenStore();
    // Dropping the singletons makes sure the values below are loaded and not left over in memory.
    // The old manager pointer is invalid from here, so it is fetched again before loading.
    resetSingletons();
    manager = HNYGameManager::sharedInstance();
    manager->loadAllData();
    EXPECT_EQ(manager->getMoneyEt()->getMoney(), honey);
    EXPECT_EQ(manager->getCommonEt()->getLevel(), 7);
}

// The pop-up starts 15 points right of and 20 above the pot front, rises by more than 20 points
// within half a second and has removed itself after one and a half.
TEST_F(GameInfoLayerTest, CollectionResultRisesOverThePotAndGoes) {
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    layer->showBeeCollection(BeeCollection::create(120, 35));
    Node* result = layer->getChildByTag(Layer::TAG_RESULT);
    ASSERT_NE(dynamic_cast<ResultSprite*>(result), nullptr);
    EXPECT_EQ(result->getPosition(), Vec2(49.f, 127.f));
    EXPECT_EQ(text(result->getChildByTag(ResultSprite::TAG_HONEY)), "120");
    // Two collections in a row show two pop-ups.
    layer->showBeeCollection(BeeCollection::create(5, 1));
    int shown = 0;
    // Pop-ups share one tag and a lookup would find just one of them, so the children are counted;
    // the comparison adds 1 for a match and 0 otherwise.
    for (Node* child : layer->getChildren()) shown += child->getTag() == Layer::TAG_RESULT;
    EXPECT_EQ(shown, 2);

    step(0.5f);
    EXPECT_GT(result->getPositionY(), 127.f + 20.f);
    step(1.f);
    // An empty lookup means both pop-ups are gone. The result pointer must not be used any more,
    // as its node has been removed.
    EXPECT_EQ(layer->getChildByTag(Layer::TAG_RESULT), nullptr);
}

TEST_F(GameInfoLayerTest, MissingCollectionIsLoggedAndShowsNothing) {
    Layer* layer = makeLayer();
    ASSERT_NE(layer, nullptr);
    // The child count is compared instead of looking for the result tag, so a stray node of
    // another kind would be caught too.
    const size_t children = layer->getChildrenCount();
    layer->showBeeCollection(nullptr);
    EXPECT_EQ(layer->getChildrenCount(), children);
    EXPECT_TRUE(hasLog("no collection"));
}

// --- With the game's resources ---------------------------------------------------------

TEST_F(GameInfoLayerTest, DrawsWithTheGameAtlasesAndFontsAndNothingMissing) {
    // The plain frames have to go before the atlases are loaded, or they could cover for a picture
    // the atlases lack. The three boosts and the mark are set before creation so that their
    // sprites take part in the drawing.
    pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
    useGameResources();
    common()->setTimeSpeedArr(boost(3725));
    common()->setTimeItemArr(boost(100));
    common()->setTimeEnergyArr(boost(86399));
    common()->setIsMenuBookNew(true);
    m_log.clear();
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    runDrawn(layer, 3);
    // Glyph sprites exist once the font has been loaded and laid out. Without this check an empty
    // label could pass the test with nothing drawn.
    ASSERT_FALSE(layer->getStatusLabel(Layer::TAG_HONEY_LABEL)->getGlyphSprites().empty());
    // A long balance and a new level make the labels lay out fresh digits, and the frame after
    // them gives missing glyphs a chance to be logged.
    HNYGameManager::sharedInstance()->getMoneyEt()->addMoney(1234567);
    layer->updateLevel(99);
    Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(missingResourceLines(), 0);
    // 3725 seconds are 5 seconds above a full minute, so the few frames run here do not change the
    // text.
    EXPECT_EQ(timerText(layer, Layer::TAG_TIME_SPEED, Layer::TIME_LABEL_HOURS), "01:02");
}

}  // namespace
