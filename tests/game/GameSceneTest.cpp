// The game scene: its layers, the save and sky timers, the start of play, the sky by local
// time, the return to the foreground, the first-play tutorial, the panels and the way back to
// the title.

#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "BridgeTestSupport.h"
#include "Common/NotificationNames.h"
#include "Common/SoundIds.h"
#include "Data/BeeCreateEntity.h"
#include "DialogTestSupport.h"
#include "Parts/BaseBeeSprite.h"
#include "Parts/CommentSprite.h"
#include "Parts/GiftDialogSprite.h"
#include "Scenes/HNYGameBgLayer.h"
#include "Scenes/HNYGameBookDetailBeeLayer.h"
#include "Scenes/HNYGameBookDetailItemLayer.h"
#include "Scenes/HNYGameBookLayer.h"
#include "Scenes/HNYGameInfoLayer.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameRecipeLayer.h"
#include "Scenes/HNYGameShopLayer.h"
#include "Scenes/HNYStatusLayer.h"
#include "Scenes/HNYTopDialogLayer.h"
#include "Scenes/HNYTopScene.h"
#include "Scenes/HNYTutorialLayer.h"
#include "Utils/BitmapFontLabel.h"
#include "core/LayerColor.h"
#include "core/MenuItem.h"
#include "core/NotificationCenter.h"
#include "core/Sprite.h"
#include "core/UserDefault.h"

namespace {

// Runs the shared game scene on a virtual clock and checks what it leaves behind: node state, log
// lines, calls recorded by the bridge, and values in the store. Most tests call start(), which
// builds the scene and lets it enter without spending any time, then move the clock with run() or
// runTo() and look at the result. Expected saves are counted by these log texts, so they must
// match what the game logs. Two parameterized suites reuse the same fixture for the sky by time of
// day and for the panels that cover the screen.
constexpr const char kSaveAllLog[] = "全データが保存されました。";
constexpr const char kTopLog[] = "全データを保存しました。(Top)";

// Adds a recording bridge and a scene starter to the dialog fixture. OsUtils owns the bridge;
// m_bridge only looks at it, so it is valid only while that bridge stays the shared one.
class GameSceneTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        auto bridge = std::make_unique<RecordingBridge>();
        // The plain pointer has to be taken before the move below, which leaves the unique_ptr
        // empty.
        m_bridge = bridge.get();
        OsUtils::setSharedUtils(std::move(bridge));
    }

    HNYCommonInfoEntity* common() const { return HNYGameManager::sharedInstance()->getCommonEt(); }

    /// The shared scene, running, at the clock's time. Unless `firstPlay`, today's login is
    /// counted and the tutorial was offered, so neither gets in the way.
    HNYGameScene* start(bool firstPlay = false) {
        // Both marks are set before the scene is created, since the day's login and the tutorial
        // offer are decided while it is built and entered. Set later, the gift dialog and the
        // first tutorial step would already be showing.
        if (!firstPlay) {
            common()->updateLoginTime();
            common()->setTutorialType(TUTORIAL_TYPE_FIRST);
        }
        HNYGameScene* scene = HNYGameScene::createSharedInstance();
        pollen::Director::getInstance()->runWithScene(scene);
        // A frame of zero length makes the scene enter, so its entry effects such as showAdsIcon|1
        // are there, while its timers still stand at the beginning.
        pollen::Director::getInstance()->mainLoop(0.f);
        return scene;
    }

    /// Runs to `seconds` after the scene started.
    void runTo(double seconds) {
        run(seconds - m_elapsed);
        m_elapsed = seconds;
    }

    HNYGameInfoLayer* info() const { return HNYGameScene::sharedInstance()->getInfoLayer(); }
    // A key that was never written reads as an empty string, which the timer tests take to mean
    // that nothing has been saved yet.
    std::string storedString(const char* key) const {
        return pollen::UserDefault::getInstance()->getStringForKey(key, "");
    }
    // True while the store holds changes that have not been flushed; tests expect false after an
    // operation that must save at once.
    static bool pending() { return pollen::UserDefault::getInstance()->hasPendingChanges(); }

    RecordingBridge* m_bridge = nullptr;
    double m_elapsed = 0;
};

// --- Layers ---------------------------------------------------------------------------------

TEST_F(GameSceneTest, BuildsEveryLayerOnceWithItsTagAndOrder) {
    HNYGameScene* scene = start();
    struct Row {
        int tag;
        pollen::Node* node;
        bool visible;
    };
    // The tag doubles as the z order, so a larger tag is drawn in front: the tutorial at 31 lies
    // over the shop at 11. Layers marked false exist from the start but stay hidden until opened.
    const Row rows[] = {
        {0, scene->getBgLayer(), true},       {1, scene->getMainLayer(), true},
        {2, scene->getInfoLayer(), true},     {11, scene->getShopLayer(), false},
        {12, scene->getRecipeLayer(), false}, {23, scene->getNewBeeLayer(), false},
        {24, scene->getMsgLayer(), true},     {31, scene->getTutorialLayer(), false},
        {32, scene->getPresentLayer(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        ASSERT_NE(row.node, nullptr);
        EXPECT_EQ(row.node->getTag(), row.tag);
        EXPECT_EQ(row.node->getZOrder(), row.tag);
        EXPECT_EQ(row.node->isVisible(), row.visible);
        int sameTag = 0;
        // Adds one for each child carrying the tag. A sum of 1 rules out a second copy that
        // looking up a single child would not reveal.
        for (pollen::Node* child : scene->getChildren()) sameTag += child->getTag() == row.tag;
        EXPECT_EQ(sameTag, 1);
    }
    EXPECT_NE(dynamic_cast<HNYGameBgLayer*>(scene->getBgLayer()), nullptr);
    EXPECT_NE(scene->getBgBeeAreaSpr(), nullptr);
    EXPECT_EQ(HNYGameScene::sharedInstance(), scene);
}

// --- Timers and start -----------------------------------------------------------------------

TEST_F(GameSceneTest, SavesEverythingEveryMinuteAndThePlayTimeEveryHalfMinute) {
    start();
    // Drops what was logged while starting, so that only saves made by the timers are counted.
    m_log.clear();
    struct Row {
        double at;
        int saves;
        bool playSecStored;
    };
    // The times lie half a second on either side of each due moment. At 30.5 the play time is
    // stored but no full save has run; at 60.5 the first full save has been logged, and at 120.5
    // the second.
    const Row rows[] = {{29.5, 0, false}, {30.5, 0, true},  {59.5, 0, true},
                        {60.5, 1, true},  {119.5, 1, true}, {120.5, 2, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        runTo(row.at);
        EXPECT_EQ(countLog(kSaveAllLog), row.saves);
        const std::string playSec = storedString(DEFAULTS_KEY_PLAY_SEC);
        EXPECT_EQ(!playSec.empty(), row.playSecStored);
        if (row.playSecStored) {
            EXPECT_FALSE(pending());  // each save is flushed
        }
    }
    // The half-minute save writes the play time as it is then.
    runTo(150.5);
    EXPECT_EQ(storedString(DEFAULTS_KEY_PLAY_SEC), std::to_string(common()->getPlaySec()));
}

TEST_F(GameSceneTest, TimersStopWhenTheSceneLeavesTheStage) {
    start();
    // Ten seconds is before the first half-minute save, so the play time is still absent from the
    // store when the scene is replaced.
    runTo(10);
    pollen::Director::getInstance()->replaceScene(pollen::Scene::create());
    frame();
    m_log.clear();
    // Had the timers gone on from 10 to 140 seconds, the half-minute one would have fired four
    // times and the minute one twice. The empty play time also shows that being replaced does not
    // write it.
    run(130);
    EXPECT_EQ(countLog(kSaveAllLog), 0);
    EXPECT_TRUE(storedString(DEFAULTS_KEY_PLAY_SEC).empty());
    EXPECT_TRUE(m_bridge->has("hideAdsIcon|0"));
}

TEST_F(GameSceneTest, PlayAndTheMusicStartAFifthOfASecondAfterEntering) {
    HNYGameScene* scene = start();
    EXPECT_TRUE(m_bridge->has("showAdsIcon|1"));
    EXPECT_EQ(scene->getGameState(), GAME_STATE_NONE);
    // 0.15 and then 0.25 seconds bracket the delay of 0.2. Tests that need the scene in play run
    // 0.25 seconds first for the same reason.
    run(0.15);
    EXPECT_EQ(scene->getGameState(), GAME_STATE_NONE);
    EXPECT_FALSE(m_audio.isMusicPlaying());
    run(0.1);
    EXPECT_EQ(scene->getGameState(), GAME_STATE_PLAY);
    EXPECT_TRUE(scene->getIsStarted());
    EXPECT_TRUE(m_audio.isMusicPlaying());
    EXPECT_NE(m_audio.getMusicPath().find("game_bgm"), std::string::npos);
}

// --- Sky ------------------------------------------------------------------------------------

struct SkyCase {
    int hour;
    int minute;
    const char* lowerSky;
    const char* upperSky;
    int skyOpacity;
    pollen::Color3B tint;
    int tintOpacity;
};

class GameSceneSkyTest : public GameSceneTest, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(GameSceneSkyTest, FollowsTheLocalTimeOfDay) {
    const SkyCase& c = GetParam();
    // The clock is set before the scene starts because the sky is chosen on starting; a later
    // change would show only at the next check.
    m_clock.setSeconds(localEpoch(2014, 6, 15, c.hour, c.minute));
    HNYGameScene* scene = start();
    auto* bg = dynamic_cast<HNYGameBgLayer*>(scene->getBgLayer());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getSkyLowerSpr()->getSpriteFrame()->getName(), c.lowerSky);
    EXPECT_EQ(bg->getSkyUpperSpr()->getSpriteFrame()->getName(), c.upperSky);
    EXPECT_EQ(bg->getSkyUpperSpr()->getOpacity(), c.skyOpacity);
    auto* tint =
        dynamic_cast<pollen::LayerColor*>(info()->getChildByTag(HNYGameInfoLayer::TAG_TINT));
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->getColor(), c.tint);
    EXPECT_EQ(tint->getOpacity(), c.tintOpacity);
}

// 16:30 is half-way through the day's last hour; 18:00 is full night; 5:59 is nearly day.
INSTANTIATE_TEST_SUITE_P(
    Times, GameSceneSkyTest,
    ::testing::Values(
        SkyCase{16, 30, "game_bg_sky_01.png", "game_bg_sky_02.png", 128, {220, 140, 50}, 25},
        SkyCase{18, 0, "game_bg_sky_03.png", "game_bg_sky_01.png", 0, {50, 100, 200}, 50},
        SkyCase{5, 59, "game_bg_sky_03.png", "game_bg_sky_01.png", 251, {50, 100, 200}, 0},
        SkyCase{12, 0, "game_bg_sky_01.png", "game_bg_sky_02.png", 0, {220, 140, 50}, 0}));

TEST_F(GameSceneTest, SkyIsCheckedEveryMinuteAndOnReturningToTheForeground) {
    // Starting 30 seconds before the hour separates the change of hour from the check: 17:00:00
    // comes 30 seconds in, but the check is due only at 60, which is 17:00:30.
    m_clock.setSeconds(localEpoch(2014, 6, 15, 16, 59, 30));
    HNYGameScene* scene = start();
    auto* bg = dynamic_cast<HNYGameBgLayer*>(scene->getBgLayer());
    ASSERT_NE(bg, nullptr);
    run(59);  // 17:00:29: the minute's check has not come yet
    EXPECT_EQ(bg->getSkyLowerSpr()->getSpriteFrame()->getName(), "game_bg_sky_01.png");
    // Now 61 seconds in, at 17:00:31, the check has run and the sky of the new hour is in place.
    run(2);
    EXPECT_EQ(bg->getSkyLowerSpr()->getSpriteFrame()->getName(), "game_bg_sky_02.png");

    // The night: back after some hours, the sky is right at once and the day's gift shows.
    m_clock.setSeconds(localEpoch(2014, 6, 16, 5, 30));
    m_log.clear();
    pollen::NotificationCenter::getInstance()->postNotification(NOTIFICATION_ENTER_FOREGROUND);
    EXPECT_EQ(bg->getSkyLowerSpr()->getSpriteFrame()->getName(), "game_bg_sky_03.png");
    EXPECT_EQ(bg->getSkyUpperSpr()->getOpacity(), 128);
    EXPECT_TRUE(hasLog("ログイン回数："));
    EXPECT_TRUE(scene->getPresentLayer()->getGiftDialog()->isVisible());
}

// --- Tutorial -------------------------------------------------------------------------------

TEST_F(GameSceneTest, FirstPlayStartsTheTutorialOnceAndStoresThatItWasOffered) {
    HNYGameScene* scene = start(true);
    EXPECT_EQ(scene->getTutorialType(), TUTORIAL_TYPE_FIRST);
    EXPECT_EQ(scene->getTutorialStep(), 1);
    EXPECT_TRUE(scene->getTutorialLayer()->isVisible());
    EXPECT_EQ(pollen::UserDefault::getInstance()->getIntegerForKey("tutorialType", 0), 1);
    EXPECT_FALSE(pending());
    EXPECT_EQ(countEffect(SOUND_EFFECT_MSG), 1);

    // The next game with this record offers none.
    HNYGameScene* next = HNYGameScene::createSharedInstance();
    EXPECT_EQ(next->getTutorialType(), TUTORIAL_TYPE_NONE);
    EXPECT_FALSE(next->getTutorialLayer()->isVisible());
    // Step 1 would be the next one in order, but with no tutorial active the request is ignored
    // and the step stays 0.
    next->nextTutorial(TUTORIAL_TYPE_FIRST, 1);
    EXPECT_EQ(next->getTutorialStep(), 0);
}

TEST_F(GameSceneTest, TutorialStepsComeInOrderWithTheirTextsPlacesAndButtons) {
    HNYGameScene* scene = start(true);
    run(0.25);
    HNYGameRecipeLayer* recipe = scene->getRecipeLayer();
    ASSERT_NE(recipe, nullptr);
    CommentSprite* comment = scene->getTutorialLayer()->getCommentSprite();
    // Gives one digit per button, 1 for enabled, so that a mismatch shows the whole bar at once.
    // "00100" means only the make button responds.
    auto buttonsEnabled = [&] {
        std::string s;
        for (int tag : {HNYGameInfoLayer::TAG_BTN_HOME, HNYGameInfoLayer::TAG_BTN_SHOP,
                        HNYGameInfoLayer::TAG_BTN_MAKE, HNYGameInfoLayer::TAG_BTN_BOOK,
                        HNYGameInfoLayer::TAG_BTN_HELP})
            s += info()->getButton(tag)->isEnabled() ? '1' : '0';
        return s;
    };

    // A request of 0 lets 5 seconds pass instead. Buttons: home, shop, make, book, help.
    struct Row {
        int request;
        int step;
        const char* text;
        pollen::Vec2 position;
        const char* buttons;
        bool recipeClose;
    };
    // A request counts only when it names the step right after the current one. From step 2,
    // asking for 2 again or for 4 changes nothing, and 3 is accepted. Repeated or early events
    // from the game can therefore not disturb the sequence.
    const Row rows[] = {
        {0, 1, "レシピをタップしよう", {160, 120}, "00100", true},
        {3, 1, "レシピをタップしよう", {160, 120}, "00100", true},  // early: ignored
        {2, 2, "コバズキンを3回タップしよう", {190, 146}, "11111", false},
        {2, 2, "コバズキンを3回タップしよう", {190, 146}, "11111", false},  // twice
        {4, 2, "コバズキンを3回タップしよう", {190, 146}, "11111", false},
        {3, 3, "とじるをタップしよう", {300, 280}, "11111", true},
        {4, 4, "コバズキンが帰ってくるまでちょっと待っててね", {160, 240}, "00000", true},
        {6, 4, "コバズキンが帰ってくるまでちょっと待っててね", {160, 240}, "00000", true},
        {5, 5, "帰ってきたコバズキンをタップしよう", {160, 194}, "00000", true},
        {6, 6, "Lvが上がって新しいレシピが増えたよ", {160, 208}, "11111", true},
        {0, 7, "こんな感じでいろんなバズキンを見つけていこう", {160, 208}, "11111", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        if (row.request > 0) scene->nextTutorial(TUTORIAL_TYPE_FIRST, row.request);
        // The first row also has request 0 but waits for nothing: it checks the state start()
        // left. Only the last row waits, for the move from step 6 to 7 that comes by time.
        if (row.request == 0 && row.step > 1) run(5.0);
        EXPECT_EQ(scene->getTutorialStep(), row.step);
        EXPECT_EQ(comment->getTextLabel()->getString(), row.text);
        // The bubble bobs by up to 3 points below its place.
        EXPECT_NEAR(comment->getPositionX(), row.position.x, 0.01f);
        // Centred 1.5 below the place with a margin of 1.51, the check accepts the whole movement:
        // for a place at 120, anything from 116.99 to 120.01.
        EXPECT_NEAR(comment->getPositionY(), row.position.y - 1.5f, 1.51f);
        EXPECT_EQ(buttonsEnabled(), row.buttons);
        EXPECT_EQ(recipe->getCloseItem()->isEnabled(), row.recipeClose);
        EXPECT_TRUE(scene->getTutorialLayer()->isVisible());
    }
    // One sound for each of the steps 1 to 7; the ignored requests in the table made none.
    EXPECT_EQ(countEffect(SOUND_EFFECT_MSG), 7);

    run(5.0);  // step 8: the end
    EXPECT_EQ(scene->getTutorialStep(), 8);
    EXPECT_FALSE(scene->getTutorialLayer()->isVisible());
    EXPECT_EQ(buttonsEnabled(), "11111");
    // Far longer than the 5 seconds between timed steps, to show that nothing follows step 8. The
    // end played one last sound, which makes eight.
    run(20.0);
    EXPECT_EQ(scene->getTutorialStep(), 8);
    EXPECT_EQ(countEffect(SOUND_EFFECT_MSG), 8);
}

TEST_F(GameSceneTest, ABuzzkinBackBeforeTheWaitingStepMovesStraightOnToCollecting) {
    HNYGameScene* scene = start(true);
    run(0.25);
    for (int step = 2; step <= 3; ++step) scene->nextTutorial(TUTORIAL_TYPE_FIRST, step);
    // Born long ago and restored: its first tick puts it at its spot, while step 3 is shown.
    const pollen::TimeValue now = m_clock.now();
    // Dated 600 seconds back so that the buzzkin is due at once. The record is added to the data
    // manager before the main layer makes the buzzkin from it.
    BeeCreateEntity* record = BeeCreateEntity::create(1, {now.seconds - 600, 0}, 20);
    record->setIsTimeUpdate(true);
    BeeDataManager::sharedInstance()->addCreateEntity(record);
    scene->getMainLayer()->createBee(record);
    run(0.2);
    // These two conditions are the case under test: the buzzkin is already at its spot, and its
    // return did not move the tutorial on from step 3.
    ASSERT_EQ(scene->getMainLayer()->getBees().back()->getState(), BEE_STATE_COLLECTED);
    ASSERT_EQ(scene->getTutorialStep(), 3);

    // Step 4 asks the player to wait for a return that has already happened, so the request for 4
    // ends on 5. Stopping at 4 would leave the player waiting for nothing.
    scene->nextTutorial(TUTORIAL_TYPE_FIRST, 4);
    EXPECT_EQ(scene->getTutorialStep(), 5);
    EXPECT_EQ(scene->getTutorialLayer()->getCommentSprite()->getTextLabel()->getString(),
              "帰ってきたコバズキンをタップしよう");
}

TEST_F(GameSceneTest, TallScreenPutsTheReturnStepHigherAboveTheSpots) {
    // The view is resized before the scene is created, so that the layers are laid out for the
    // taller screen from the beginning.
    m_view.setFrameSize(320.f, 568.f);
    m_view.setDesignResolutionSize(320.f, 568.f, pollen::RESOLUTION_POLICY_EXACT_FIT);
    HNYGameScene* scene = start(true);
    for (int step = 2; step <= 5; ++step) scene->nextTutorial(TUTORIAL_TYPE_FIRST, step);
    CommentSprite* comment = scene->getTutorialLayer()->getCommentSprite();
    // 284 is half of 568, so the bubble is expected at 194. No time has run since the step was
    // requested, so the bobbing has not moved it and the margin can be tight.
    EXPECT_NEAR(comment->getPositionY(), 284.f - 90.f, 0.01f);
}

TEST_F(GameSceneTest, OnlyTheFirstPlayTutorialExists) {
    HNYGameScene* scene = start();
    // An unknown type is refused with a log line, leaving the scene as if no tutorial had been
    // asked for.
    scene->startTutorial(2);
    EXPECT_EQ(scene->getTutorialType(), TUTORIAL_TYPE_NONE);
    EXPECT_FALSE(scene->getTutorialLayer()->isVisible());
    EXPECT_TRUE(hasLog("no tutorial of type 2"));
}

// --- Panels ---------------------------------------------------------------------------------

TEST_F(GameSceneTest, RecipePanelClearsItsMarkAndSavesAtOnce) {
    HNYGameScene* scene = start();
    common()->setIsMenuRecipeNew(true);
    scene->updateInfoRecipeNew(false);
    // Without this check, the later one that the mark is hidden would also pass if it had never
    // appeared.
    ASSERT_TRUE(info()->getChildByTag(HNYGameInfoLayer::TAG_RECIPE_NEW)->isVisible());
    scene->showRecipe();
    EXPECT_TRUE(scene->getRecipeLayer()->isVisible());
    EXPECT_FALSE(common()->getIsMenuRecipeNew());
    EXPECT_FALSE(info()->getChildByTag(HNYGameInfoLayer::TAG_RECIPE_NEW)->isVisible());
    EXPECT_FALSE(pending());
    // The default of true makes a key that was never written fail the test, so false must really
    // have been stored.
    EXPECT_FALSE(pollen::UserDefault::getInstance()->getBoolForKey("isMenuRecipeNew", true));
    scene->hideRecipe();
    EXPECT_FALSE(scene->getRecipeLayer()->isVisible());
}

// The recipe panel saves the player record at once, typically right after a collection raised
// the level. The collection also dropped a raising record; were that left for the timed save, a
// kill in between would bring the buzzkin back on relaunch and credit its experience twice. So
// the record's flush carries every changed value of the game, as the next launch reads it.
TEST_F(GameSceneTest, ARecordSavedAtOnceCarriesEveryChangeOfTheGame) {
    HNYGameManager::sharedInstance()->loadAllData();
    HNYGameScene* scene = start();
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    for (int i = 0; i < 3; ++i) {
        bees->addCreateEntity(BeeCreateEntity::create(1, m_clock.now(), 60));
    }
    // Puts three records on disk as the baseline. The count of 2 found further down can then only
    // come from the save that showRecipe() triggers.
    HNYGameManager::sharedInstance()->saveAllData();
    pollen::UserDefault* store = pollen::UserDefault::getInstance();
    ASSERT_TRUE(store->waitForWrites());

    // A collection: the record goes, experience and honey come, the level rises.
    bees->removeCreateEntity(bees->getCreateList().front().get());
    common()->addExp(500);
    common()->updateLevel();
    HNYGameManager::sharedInstance()->getMoneyEt()->addMoney(77);
    common()->setIsMenuRecipeNew(true);
    scene->showRecipe();
    // The file is read through a separate connection below, so the writes have to be finished
    // first.
    ASSERT_TRUE(store->waitForWrites());

    // What the file holds, read as the next launch would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Returns -1 when the key has no row, which cannot be mistaken for the 0 and 2 expected below.
    // SQLITE_STATIC means SQLite does not copy the key, so it must outlive the query, as the
    // literals do. The query is finalized each time because sqlite3_close() refuses a connection
    // with open statements.
    auto stored = [db](const char* key) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?1", -1, &query, nullptr);
        sqlite3_bind_text(query, 1, key, -1, SQLITE_STATIC);
        long long value = -1;
        if (sqlite3_step(query) == SQLITE_ROW) value = sqlite3_column_int64(query, 0);
        sqlite3_finalize(query);
        return value;
    };
    EXPECT_EQ(stored("isMenuRecipeNew"), 0);
    EXPECT_EQ(stored("beeData_createListCnt"), 2) << "the collected buzzkin stays collected";
    EXPECT_EQ(stored("exp"), common()->getExp());
    EXPECT_EQ(stored("level"), common()->getLevel());
    EXPECT_EQ(stored("money_money"), HNYGameManager::sharedInstance()->getMoneyEt()->getMoney());
    sqlite3_close(db);
}

TEST_F(GameSceneTest, ShopClearsItsMarkWithoutSaving) {
    HNYGameScene* scene = start();
    common()->setIsMenuShopNew(true);
    scene->updateInfoShopNew(false);
    // Clears what setting the mark may have left pending, so that the check after showShop()
    // speaks for the shop alone.
    pollen::UserDefault::getInstance()->flush();
    scene->showShop();
    EXPECT_TRUE(scene->getShopLayer()->isVisible());
    EXPECT_FALSE(common()->getIsMenuShopNew());
    EXPECT_FALSE(info()->getChildByTag(HNYGameInfoLayer::TAG_SHOP_NEW)->isVisible());
    EXPECT_FALSE(pending());
    scene->hideShop();
    EXPECT_FALSE(scene->getShopLayer()->isVisible());
}

TEST_F(GameSceneTest, InformationBarButtonsOpenThePanels) {
    HNYGameScene* scene = start();
    run(0.25);
    struct Row {
        int button;
        pollen::Node* panel;
    };
    // The home button is missing here because it leaves the scene; a test of its own covers it.
    const Row rows[] = {{HNYGameInfoLayer::TAG_BTN_MAKE, scene->getRecipeLayer()},
                        {HNYGameInfoLayer::TAG_BTN_SHOP, scene->getShopLayer()},
                        {HNYGameInfoLayer::TAG_BTN_BOOK, scene->getBookLayer()},
                        {HNYGameInfoLayer::TAG_BTN_HELP, scene->getStatusLayer()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // Calls the click handler directly with the button, so no touch has to be simulated.
        info()->onItemClicked(info()->getButton(row.button));
        EXPECT_TRUE(row.panel->isVisible());
        // Hides the panel node directly, only to clear the way for the next row; the scene's own
        // hide methods are tested elsewhere.
        row.panel->setVisible(false);
    }
}

// One covering panel with the scene methods that open and close it. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores and must be unique.
struct CoverCase {
    const char* name;
    int tag;
    void (HNYGameScene::*show)();
    void (HNYGameScene::*hide)();
};

class GameSceneCoverTest : public GameSceneTest, public ::testing::WithParamInterface<CoverCase> {};

// The book and the status panel cover the screen: the status plate goes and the panel's
// advertisement icon replaces the home one until they close.
TEST_P(GameSceneCoverTest, CoveringPanelsHideTheStatusPlateAndSwapTheIcon) {
    const CoverCase& c = GetParam();
    HNYGameScene* scene = start();
    pollen::Node* panel = scene->getChildByTag(c.tag);
    ASSERT_NE(panel, nullptr);
    pollen::Node* plate = info()->getChildByTag(HNYGameInfoLayer::TAG_STATUS);
    // Entering the scene already recorded showAdsIcon|1; it is dropped so that the lists below
    // hold only the calls made by the panel.
    m_bridge->calls.clear();

    (scene->*c.show)();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(plate->isVisible());
    // Comparing the whole list fixes the order as well: the old icon is hidden before the new one
    // is shown, with no other call. Icon 2 belongs to the panel and icon 1 to the home view.
    EXPECT_EQ(m_bridge->calls, (std::vector<std::string>{"hideAdsIcon|0", "showAdsIcon|2"}));
    m_bridge->calls.clear();

    (scene->*c.hide)();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(plate->isVisible());
    EXPECT_EQ(m_bridge->calls, (std::vector<std::string>{"hideAdsIcon|0", "showAdsIcon|1"}));
}

INSTANTIATE_TEST_SUITE_P(
    Panels, GameSceneCoverTest,
    ::testing::Values(CoverCase{"book", HNYGameScene::TAG_BOOK_LAYER, &HNYGameScene::showBook,
                                &HNYGameScene::hideBook},
                      CoverCase{"status", HNYGameScene::TAG_STATUS_LAYER, &HNYGameScene::showStatus,
                                &HNYGameScene::hideStatus}),
    [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

TEST_F(GameSceneTest, BookClearsItsMarkAndSavesAtOnce) {
    HNYGameScene* scene = start();
    common()->setIsMenuBookNew(true);
    scene->updateInfoBookNew(false);
    scene->showBook();
    EXPECT_FALSE(common()->getIsMenuBookNew());
    EXPECT_FALSE(info()->getChildByTag(HNYGameInfoLayer::TAG_BOOK_NEW)->isVisible());
    EXPECT_FALSE(pending());
    EXPECT_FALSE(pollen::UserDefault::getInstance()->getBoolForKey("isMenuBookNew", true));
}

TEST_F(GameSceneTest, DetailViewsOpenOnTheirEntryAndClose) {
    HNYGameScene* scene = start();
    scene->showBook();
    BeeDataEntity* bee = BeeDataManager::sharedInstance()->getDataAtId(3);
    TreasureDataEntity* item = TreasureDataManager::sharedInstance()->getDataAtId(2);
    ASSERT_NE(bee, nullptr);
    ASSERT_NE(item, nullptr);

    scene->showBookDetail(bee);
    EXPECT_TRUE(scene->getBookDetailBeeLayer()->isVisible());
    // Compares pointers: the view must hold the very entity it was given, not one that merely
    // looks the same.
    EXPECT_EQ(scene->getBookDetailBeeLayer()->getBeeEt(), bee);
    scene->hideBookDetail();
    EXPECT_FALSE(scene->getBookDetailBeeLayer()->isVisible());

    scene->showBookDetailItem(item);
    EXPECT_TRUE(scene->getBookDetailItemLayer()->isVisible());
    EXPECT_EQ(scene->getBookDetailItemLayer()->gettreEt(), item);
    scene->hideBookDetailItem();
    EXPECT_FALSE(scene->getBookDetailItemLayer()->isVisible());
    // Closing a detail view returns to the book, which has stayed open beneath it.
    EXPECT_TRUE(scene->getBookLayer()->isVisible());

    // Nothing to show: the view stays closed.
    scene->showBookDetail(nullptr);
    EXPECT_FALSE(scene->getBookDetailBeeLayer()->isVisible());
}

TEST_F(GameSceneTest, APanelTheSceneLacksOnlyLogs) {
    HNYGameScene* scene = start();
    // With the nodes gone, the lookup by tag finds nothing. Show and hide must then stop before
    // touching the icon or the plate, or the plate could stay hidden with no panel to bring it
    // back.
    scene->removeChildByTag(HNYGameScene::TAG_BOOK_LAYER);
    scene->removeChildByTag(HNYGameScene::TAG_STATUS_LAYER);
    struct Row {
        void (HNYGameScene::*operation)();
        const char* log;
    };
    const Row rows[] = {{&HNYGameScene::showBook, "no book panel"},
                        {&HNYGameScene::hideBook, "no book panel"},
                        {&HNYGameScene::showStatus, "no status panel"},
                        {&HNYGameScene::hideStatus, "no status panel"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.log);
        m_log.clear();
        m_bridge->calls.clear();
        (scene->*row.operation)();
        EXPECT_TRUE(hasLog(row.log));
        EXPECT_TRUE(m_bridge->calls.empty());
        EXPECT_TRUE(info()->getChildByTag(HNYGameInfoLayer::TAG_STATUS)->isVisible());
    }
}

TEST_F(GameSceneTest, InfoVisibilityIsTheStatusPlates) {
    HNYGameScene* scene = start();
    pollen::Node* plate = info()->getChildByTag(HNYGameInfoLayer::TAG_STATUS);
    scene->setInfoVisible(false);
    EXPECT_FALSE(plate->isVisible());
    // Only the plate is switched; the layer itself stays visible, and with it the button bar.
    EXPECT_TRUE(info()->isVisible());
    scene->setInfoVisible(true);
    EXPECT_TRUE(plate->isVisible());
}

TEST_F(GameSceneTest, HideNewBeeClosesTheCard) {
    HNYGameScene* scene = start();
    // The id is queued before show(), so that the card has a buzzkin to present.
    MsgManager::sharedInstance()->addNewBeeId(1);
    scene->getNewBeeLayer()->show();
    ASSERT_TRUE(scene->getNewBeeLayer()->isVisible());
    scene->hideNewBee();
    EXPECT_FALSE(scene->getNewBeeLayer()->isVisible());
}

// --- Daily gift -----------------------------------------------------------------------------

TEST_F(GameSceneTest, FirstLoginOfTheDayShowsTheGiftAtCreation) {
    // Marks the tutorial as offered by hand, because start(true) skips both marks. Only the login
    // is left uncounted, and with an empty store it is the first.
    common()->setTutorialType(TUTORIAL_TYPE_FIRST);
    HNYGameScene* scene = start(true);
    EXPECT_TRUE(hasLog("ログイン回数：1"));
    EXPECT_TRUE(scene->getPresentLayer()->getGiftDialog()->isVisible());
}

// --- Leaving for the title ------------------------------------------------------------------

TEST_F(GameSceneTest, LeavingForTheTitleHappensOnce) {
    HNYGameScene* scene = start();
    run(0.25);
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    honey->addMoney(120);
    // Built after the 120 are added, so it holds the total that leaving must report.
    const std::string submit =
        "submitRankData|vo.zorava.buzzkin.totalHoney|" + std::to_string(honey->getMoneyTotal());
    // Leaving gives up the shared scene. This reference keeps the object alive for the second
    // onGotoTop() and the checks after it.
    pollen::RefPtr<HNYGameScene> keep(scene);
    m_log.clear();

    scene->onGotoTop();
    // The second call must do nothing: each save, score report and icon call below is expected
    // exactly once.
    scene->onGotoTop();
    EXPECT_TRUE(scene->getIsLeaving());
    EXPECT_EQ(HNYGameScene::sharedInstance(), nullptr);
    EXPECT_EQ(countLog(kTopLog), 1);
    EXPECT_EQ(countLog(kSaveAllLog), 1);
    EXPECT_EQ(m_bridge->count(submit), 1);
    EXPECT_EQ(m_bridge->count("hideAdsIcon|0"), 1);
    EXPECT_TRUE(common()->getIsAdsInterstitial());
    EXPECT_FALSE(m_audio.isMusicPlaying());
    EXPECT_FALSE(pending());

    // The title opens with the interstitial due, which holds the frames until it is closed.
    run(0.5);
    EXPECT_EQ(m_bridge->count("showAdsInterstitial|1"), 1);
    // Plays the part of the platform reporting that the advertisement was closed, after which
    // frames run again and the title becomes the running scene.
    OsUtils::sharedUtils()->onCloseAdsInterstitial();
    run(0.5);
    EXPECT_NE(dynamic_cast<HNYTopScene*>(pollen::Director::getInstance()->getRunningScene()),
              nullptr);
    // The timers went with the scene.
    m_log.clear();
    // Longer than the minute between full saves. The reference above still holds the scene, so the
    // silence comes from stopped timers and not from its destruction.
    run(61);
    EXPECT_EQ(countLog(kSaveAllLog), 0);
}

TEST_F(GameSceneTest, TheHomeButtonLeavesForTheTitle) {
    HNYGameScene* scene = start();
    run(0.25);
    pollen::RefPtr<HNYGameScene> keep(scene);
    info()->onItemClicked(info()->getButton(HNYGameInfoLayer::TAG_BTN_HOME));
    EXPECT_TRUE(scene->getIsLeaving());
    EXPECT_EQ(HNYGameScene::sharedInstance(), nullptr);
}

TEST_F(GameSceneTest, AnUnsharedSceneLeavesTheSharedOneAlone) {
    HNYGameScene* shared = start();
    // Made with create(), so it never becomes the shared instance. Its leaving must not clear the
    // shared pointer, which belongs to another scene.
    pollen::RefPtr<HNYGameScene> other(HNYGameScene::create());
    other->onGotoTop();
    EXPECT_EQ(HNYGameScene::sharedInstance(), shared);
}

}  // namespace
