// The status panel: the record's labels and play time, medals and max marks, the posting
// buttons of the networks on offer with the screenshot and the hint bubble, the refresh that
// runs only while the panel is shown, and the close button.

#include <memory>
#include <set>

#include "PanelTestSupport.h"
#include "Scenes/HNYStatusLayer.h"
#include "Utils/BitmapFontLabel.h"
#include "core/MenuItem.h"

namespace {

/// Offers the networks it is given and records the posts.
class PostBridge : public OsUtils {
public:
    explicit PostBridge(std::set<int> networks) : m_networks(std::move(networks)) {}
    bool snsEnable(int type) override { return m_networks.count(type) > 0; }
    void postSns(int type, const std::string& text, const std::string& imagePath) override {
        // Joins the three arguments with bars, so one string comparison checks network, text and
        // picture path together.
        posts.push_back(std::to_string(type) + "|" + text + "|" + imagePath);
    }
    std::vector<std::string> posts;

private:
    std::set<int> m_networks;
};

class StatusLayerTest : public PanelFixture {
protected:
    // Builds the scene with the given networks on offer and returns the panel filled, shown and
    // one frame old. Record values set before this call are already in the labels.
    HNYStatusLayer* start(std::set<int> networks = {1, 2, 3}) {
        auto bridge = std::make_unique<PostBridge>(std::move(networks));
        // Ownership moves to OsUtils on the next line, so a plain pointer is kept for reading the
        // posts; the fixture must not delete it.
        m_bridge = bridge.get();
        // Installed before the scene starts, so that the panel asks this bridge which networks to
        // offer.
        OsUtils::setSharedUtils(std::move(bridge));
        startGameScene();
        HNYStatusLayer* layer = panel<HNYStatusLayer>(HNYGameScene::TAG_STATUS_LAYER);
        layer->updateData();
        layer->show();
        frame();
        return layer;
    }
    static pollen::Node* menuChild(HNYStatusLayer* layer, int tag) {
        // The buttons are children of the menu, not of the layer. A network that is not on offer
        // has no button, and the result is null.
        return layer->getChildByTag(HNYStatusLayer::TAG_MENU)->getChildByTag(tag);
    }
    // Renews the last play time together with the total, so that the panel counts on from exactly
    // these seconds.
    static void setPlaySec(long seconds) {
        common()->playSec = seconds;
        common()->updateLastPlayTime();
    }

    PostBridge* m_bridge = nullptr;
};

TEST_F(StatusLayerTest, PlayTimeReadsHoursMinutesAndSeconds) {
    HNYStatusLayer* layer = start();
    // 3725 is 1 × 3600 + 2 × 60 + 5, hence "1:02:05". Hours are not padded and run on past 24 and
    // 99, and a negative time reads as zero.
    const struct {
        long seconds;
        const char* text;
    } cases[] = {{0, "0:00:00"},      {59, "0:00:59"},       {3725, "1:02:05"},
                 {86399, "23:59:59"}, {360000, "100:00:00"}, {-5, "0:00:00"}};
    for (const auto& c : cases) {
        setPlaySec(c.seconds);
        layer->updateData();
        EXPECT_EQ(text(layer, HNYStatusLayer::TAG_PLAY_TIME), c.text) << c.seconds;
    }
}

TEST_F(StatusLayerTest, TheLabelsShowThePlayersRecord) {
    common()->setLevel(12);
    common()->setNestLevel(3);
    common()->setRoom(7);
    common()->setGroundLevel(4);
    common()->setDiamondPiece(2);
    HNYMoneyInfoEntity* diamonds = HNYGameManager::sharedInstance()->getDiamondEt();
    // addMoney takes a difference, so this brings the balance to 20 whatever it was before;
    // reserving 5 then leaves the 15 expected below.
    diamonds->addMoney(20 - diamonds->getMoney());
    diamonds->reserveMoney(5);
    setHoney(1234);
    // 3 of 36 species is 8.33 percent, shown as 8%; the 15 of 30 items below give exactly 50%.
    for (unsigned int id : {1u, 2u, 3u}) species(id)->setState(BEE_DATA_STATE_COLLECTED);
    for (unsigned int id = 1; id <= 15; ++id) item(id)->setState(TREASURE_DATA_STATE_FOUND);
    HNYStatusLayer* layer = start();

    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    const struct {
        int tag;
        std::string text;
    } labels[] = {
        {HNYStatusLayer::TAG_BEE_RATE, "8%"},
        {HNYStatusLayer::TAG_BEE_COUNT, "3 / 36"},
        {HNYStatusLayer::TAG_ITEM_RATE, "50%"},
        {HNYStatusLayer::TAG_ITEM_COUNT, "15 / 30"},
        {HNYStatusLayer::TAG_LEVEL, "12"},
        {HNYStatusLayer::TAG_NEXT_EXP, std::to_string(common()->getNextLevelExp())},
        {HNYStatusLayer::TAG_NEST_LEVEL, "3"},
        {HNYStatusLayer::TAG_ROOM, "7"},
        {HNYStatusLayer::TAG_GROUND_LEVEL, "4"},
        {HNYStatusLayer::TAG_GROUND_RATE, "+30%"},
        // Reserved diamonds lower only the spendable amount.
        {HNYStatusLayer::TAG_DIAMOND, "15 / " + std::to_string(diamonds->getMoneyTotal())},
        {HNYStatusLayer::TAG_DIAMOND_PIECE, "2"},
        {HNYStatusLayer::TAG_HONEY, "1234 / " + std::to_string(honey->getMoneyTotal())},
    };
    for (const auto& label : labels) EXPECT_EQ(text(layer, label.tag), label.text) << label.tag;
    expectNothingMissing();
}

TEST_F(StatusLayerTest, MedalsFollowTheCompletionRatesAndMaxMarksTheTopLevels) {
    HNYStatusLayer* layer = start();
    // The cases sit on the edges, out of 30 items: 14 is under half and earns nothing, 15 is 50%,
    // 23 is still under 80%, 24 reaches it, and 30 is complete. The picture and its scale change
    // together.
    const struct {
        unsigned int itemsFound;
        const char* medal;
        float scale;
    } medals[] = {{14, nullptr, 0},
                  {15, "game_medal_01.png", 0.7f},
                  {23, "game_medal_01.png", 0.7f},
                  {24, "game_medal_02.png", 0.8f},
                  {30, "game_medal_03.png", 1.f}};
    for (const auto& m : medals) {
        SCOPED_TRACE(m.itemsFound);
        // Writes every item in each round, so no state carries over from the case before.
        for (unsigned int id = 1; id <= 30; ++id)
            item(id)->setState(id <= m.itemsFound ? TREASURE_DATA_STATE_FOUND
                                                  : TREASURE_DATA_STATE_NONE);
        layer->updateData();
        pollen::Node* medal = layer->getChildByTag(HNYStatusLayer::TAG_ITEM_MEDAL);
        EXPECT_EQ(medal->isVisible(), m.medal != nullptr);
        if (!m.medal) continue;
        EXPECT_EQ(medal->getShownFrameName(), m.medal);
        EXPECT_FLOAT_EQ(medal->getScale(), m.scale);
    }
    // Only items were changed, so even a full item record must not bring up the bee medal.
    EXPECT_FALSE(shown(layer, HNYStatusLayer::TAG_BEE_MEDAL));

    // The marks appear at level 99, nest 6 and ground 6, and not one step below. The last row has
    // only the nest at its top, which shows that each mark is judged by itself.
    const struct {
        int level, nest, ground;
        bool levelMax, nestMax, groundMax;
    } marks[] = {{98, 5, 5, false, false, false},
                 {99, 6, 6, true, true, true},
                 {1, 6, 1, false, true, false}};
    for (const auto& m : marks) {
        common()->setLevel(m.level);
        common()->setNestLevel(m.nest);
        common()->setGroundLevel(m.ground);
        layer->updateData();
        EXPECT_EQ(shown(layer, HNYStatusLayer::TAG_LEVEL_MAX), m.levelMax) << m.level;
        EXPECT_EQ(shown(layer, HNYStatusLayer::TAG_NEST_MAX), m.nestMax) << m.nest;
        EXPECT_EQ(shown(layer, HNYStatusLayer::TAG_GROUND_MAX), m.groundMax) << m.ground;
    }
}

TEST_F(StatusLayerTest, PostingButtonsStandRightToLeftForTheNetworksOnOffer) {
    const pollen::Vec2 c(160.f, 240.f);
    // The hint stands 16 to the right of the next free button place: three buttons give 116 - 102
    // + 16 = 30, one gives 116 - 34 + 16 = 98, and none gives 132.
    const struct {
        std::set<int> networks;
        std::vector<int> tags;
        float hintRight;
    } cases[] = {{{1, 2, 3}, {4, 5, 6}, 116 - 3 * 34 + 16}, {{2}, {5}, 98}, {{}, {}, 116 + 16}};
    for (const auto& c2 : cases) {
        SCOPED_TRACE(c2.tags.size());
        HNYStatusLayer* layer = start(c2.networks);
        // Moves left by 34 only when a button exists, so buttons close up without gaps: network 2
        // alone stands at 116, not at 82.
        float x = 116.f;
        for (int tag = HNYStatusLayer::TAG_TWITTER; tag <= HNYStatusLayer::TAG_LINE; ++tag) {
            pollen::Node* button = menuChild(layer, tag);
            const bool expected = std::find(c2.tags.begin(), c2.tags.end(), tag) != c2.tags.end();
            EXPECT_EQ(button != nullptr, expected) << tag;
            if (!button) continue;
            EXPECT_FLOAT_EQ(button->getPositionX(), x);
            EXPECT_FLOAT_EQ(button->getPositionY(), 126.f);
            x -= 34.f;
        }
        pollen::Node* hint = layer->getChildByTag(HNYStatusLayer::TAG_HINT);
        EXPECT_FLOAT_EQ(hint->getPositionX(), c.x + c2.hintRight);
        // It bobs up to 3 points down from there.
        EXPECT_LE(hint->getPositionY(), c.y + 125.f + 0.01f);
        EXPECT_GE(hint->getPositionY(), c.y + 125.f - 3.01f);
        EXPECT_EQ(hint->isVisible(), !c2.tags.empty());
        EXPECT_EQ(layer->getIsSnsEnable(), !c2.tags.empty());

        // Each case starts a new scene, so the shared scene, the director and the singletons are
        // cleared before the next one.
        HNYGameScene::clearSharedInstance();
        pollen::Director::getInstance()->reset();
        resetSingletons();
    }
}

TEST_F(StatusLayerTest, APostSavesTakesTheScreenshotAndHidesTheHint) {
    HNYStatusLayer* layer = start({2});
    ASSERT_TRUE(shown(layer, HNYStatusLayer::TAG_HINT));
    // Changed after the panel opened and not saved by the test, so finding 7 in the stored
    // defaults at the end proves that the post itself saved.
    common()->setLevel(7);

    tap(centreOf(menuChild(layer, HNYStatusLayer::TAG_FACEBOOK)));
    ASSERT_EQ(m_bridge->posts.size(), 1u);
    const std::string image = pollen::FileUtils::getInstance()->getWritablePath();
    // The writable path may or may not end in a slash, so one is added only where it is lacking.
    EXPECT_EQ(m_bridge->posts[0], "2|" + HNYGameManager::sharedInstance()->getSnsComment(true, "") +
                                      "|" + image + (image.back() == '/' ? "" : "/") +
                                      "screenshot.jpg");
    EXPECT_EQ(countEffect(5), 1);
    EXPECT_FALSE(shown(layer, HNYStatusLayer::TAG_HINT));
    EXPECT_TRUE(hasLog("全データが保存されました。"));
    EXPECT_EQ(pollen::UserDefault::getInstance()->getIntegerForKey(
                  common()->getPrefix() + DEFAULTS_KEY_LEVEL, 0),
              7);
}

TEST_F(StatusLayerTest, TheHintShowsOnlyWhileTodaysPostGiftIsOpen) {
    HNYStatusLayer* layer = start({1});
    EXPECT_TRUE(shown(layer, HNYStatusLayer::TAG_HINT));
    // Marks today's gift as taken. The network is still on offer, so the hint disappears because
    // of the gift alone, once the data is refreshed.
    common()->updateSnsPresentTime();
    layer->updateData();
    EXPECT_FALSE(shown(layer, HNYStatusLayer::TAG_HINT));
}

TEST_F(StatusLayerTest, TheRecordRefreshesEverySecondOnlyWhileShown) {
    HNYStatusLayer* layer = start();
    setPlaySec(100);
    layer->updateData();
    EXPECT_EQ(text(layer, HNYStatusLayer::TAG_PLAY_TIME), "0:01:40");
    // The extra 0.05 seconds carries the run safely past the third refresh: 100 + 3 seconds reads
    // 0:01:43.
    run(3.05);
    EXPECT_EQ(text(layer, HNYStatusLayer::TAG_PLAY_TIME), "0:01:43");

    layer->hide();
    EXPECT_FALSE(layer->isVisible());
    run(5.0);
    // The label keeps its old text because nothing refreshes it while the panel is hidden.
    EXPECT_EQ(text(layer, HNYStatusLayer::TAG_PLAY_TIME), "0:01:43");

    layer->show();
    run(1.05);
    // Play time went on while the panel was hidden: 100 + 3.05 + 5 + 1.05 is just over 109
    // seconds, so the first refreshes after showing catch up to 0:01:49.
    EXPECT_EQ(text(layer, HNYStatusLayer::TAG_PLAY_TIME), "0:01:49");
}

TEST_F(StatusLayerTest, TheCloseButtonPlaysItsSoundAndTheVeilDoesNothing) {
    HNYStatusLayer* layer = start();
    // A point in the corner of the screen, away from the buttons, so the touch lands on the veil;
    // it must neither close the panel nor play effect 6, the closing sound.
    tap(pollen::Vec2(3.f, 3.f));
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(countEffect(6), 0);
    tap(centreOf(menuChild(layer, HNYStatusLayer::TAG_CLOSE)));
    EXPECT_EQ(countEffect(6), 1);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(m_bridge->posts.empty());
}

}  // namespace
