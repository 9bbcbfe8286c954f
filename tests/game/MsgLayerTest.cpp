// The announcement loop and the new-species card: one announcement every 2 s with its sound,
// the card stopping the loop and the rest playing once it is closed, and the card's buttons.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "Common/SoundIds.h"
#include "Data/BeeDataManager.h"
#include "DialogTestSupport.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/SkeletonNode.h"
#include "core/Sprite.h"

namespace {

/// A bridge offering exactly the given networks.
class SomeNetworksBridge : public RecordingBridge {
public:
    // Tests name the networks by number, so which posting buttons a card gets does not depend on
    // the machine running them.
    explicit SomeNetworksBridge(std::set<int> networks) : m_networks(std::move(networks)) {}
    bool snsEnable(int type) override { return m_networks.count(type) > 0; }

private:
    std::set<int> m_networks;
};

class MsgLayerTest : public DialogFixture {
protected:
    // The raw pointer is taken before ownership moves to OsUtils. It lets a test read the recorded
    // calls and is meant for use while this bridge is the installed one.
    RecordingBridge* installBridge(std::set<int> networks) {
        auto bridge = std::make_unique<SomeNetworksBridge>(std::move(networks));
        RecordingBridge* raw = bridge.get();
        OsUtils::setSharedUtils(std::move(bridge));
        return raw;
    }

    /// What the announcement node shows now: its skin when visible, else "card" when the
    /// new-species card is open, else "".
    std::string shown() const {
        // The announcement is looked at first, so "card" means that the card is open and no
        // announcement is visible with it.
        pollen::SkeletonNode* animation = msgLayer()->getAnimationNode();
        if (animation->isVisible()) return animation->getSkinName();
        return newLayer()->isVisible() ? "card" : "";
    }

    /// Runs in steps of 2 s, noting what is shown just after each step (a few frames in, so
    /// that each look falls clearly after its announcement started).
    std::vector<std::string> watch(int intervals) {
        // Returns one entry more than the number of intervals, because the state at the time of
        // the call is noted too: watch(3) looks at once and then after 2.05, 4.05 and 6.05 s.
        std::vector<std::string> seen{shown()};
        run(0.05);
        for (int i = 0; i < intervals; ++i) {
            run(2.0);
            seen.push_back(shown());
        }
        return seen;
    }

    /// Until the card has popped in and a moment after, its buttons take no tap.
    void waitForTheCard() { run(HNYNewLayer::POP_SECONDS + HNYNewLayer::TAP_DELAY_SECONDS + 0.05); }

    // Taps without waiting, so a tap made too early is simply ignored and the card stays open.
    // Call waitForTheCard() first unless enough time has already passed. A failed ASSERT in here
    // leaves this helper, not the calling test.
    void closeCard() {
        pollen::MenuItemSprite* close = newLayer()->getButton(HNYNewLayer::TAG_CLOSE);
        ASSERT_NE(close, nullptr);
        tap(centreOf(close));
    }

    static MsgManager* queue() { return MsgManager::sharedInstance(); }
};

// --- The announcement loop ----------------------------------------------------------------

TEST_F(MsgLayerTest, ThreeAnnouncementsPlayTwoSecondsApartWithTheirSound) {
    // The first message is shown, with its sound, inside addType itself; the other two wait in the
    // queue. The looks at 1.95 and 2.05 s enclose the change to the second announcement, and all
    // three kinds share one sound effect.
    startGameScene();
    queue()->addType(MSG_TYPE_LEVEL_UP);
    queue()->addType(MSG_TYPE_NEW_RECIPE);
    queue()->addType(MSG_TYPE_NEW_ITEM);
    EXPECT_TRUE(msgLayer()->getIsShowing());
    EXPECT_EQ(countEffect(SOUND_EFFECT_LEVEL_UP), 1);
    EXPECT_EQ(msgLayer()->getAnimationNode()->getCurrentAnimationName(0), "levelup");

    run(1.95);
    EXPECT_EQ(countEffect(SOUND_EFFECT_LEVEL_UP), 1);
    EXPECT_EQ(msgLayer()->getAnimationNode()->getOpacity(), 0);  // faded out after 1.9 s
    run(0.1);
    EXPECT_EQ(countEffect(SOUND_EFFECT_LEVEL_UP), 2);
    EXPECT_EQ(shown(), "new_recipe");
    run(2.0);
    EXPECT_EQ(countEffect(SOUND_EFFECT_LEVEL_UP), 3);
    EXPECT_EQ(shown(), "new_item");
    EXPECT_EQ(msgLayer()->getAnimationNode()->getCurrentAnimationName(0), "new_item");

    run(2.0);  // the queue is empty: the loop stops
    EXPECT_EQ(shown(), "");
    // The loop ends at the interval that finds the queue empty, so the last announcement also gets
    // its full 2 s.
    EXPECT_FALSE(msgLayer()->getIsShowing());
    EXPECT_EQ(countEffect(SOUND_EFFECT_LEVEL_UP), 3);
}

// The scale starts at 0.3, has reached 0.5 after 1 s and 0.6 after 1.95 s, shortly before the next
// announcement would be due. It is set at once, before any frame has run.
TEST_F(MsgLayerTest, EachAnnouncementPopsInFromSmall) {
    startGameScene();
    queue()->addType(MSG_TYPE_COMPLETE);
    pollen::SkeletonNode* animation = msgLayer()->getAnimationNode();
    EXPECT_FLOAT_EQ(animation->getScale(), 0.3f);
    EXPECT_EQ(animation->getOpacity(), 255);
    EXPECT_EQ(animation->getSkinName(), "complete");
    run(1.0);
    EXPECT_NEAR(animation->getScale(), 0.5f, 1e-4);
    run(0.95);
    EXPECT_NEAR(animation->getScale(), 0.6f, 1e-4);
}

TEST_F(MsgLayerTest, ANewSpeciesOpensTheCardAndTheRestWaitsUntilItIsClosed) {
    BeeDataEntity* species = BeeDataManager::sharedInstance()->getDataAtId(5);
    ASSERT_NE(species, nullptr);
    startGameScene();
    queue()->addType(MSG_TYPE_LEVEL_UP);
    // The id goes in before its type. Adding a type can show the message immediately, and a
    // new-species message that finds no id opens no card.
    queue()->addNewBeeId(5);
    queue()->addType(MSG_TYPE_NEW_BEE);
    queue()->addType(MSG_TYPE_NEW_ITEM);

    // The level-up is replaced by the card after 2 s. The card then stays for as long as it is
    // open, and new_item is not taken from the queue in the meantime.
    EXPECT_EQ(watch(3), (std::vector<std::string>{"levelup", "card", "card", "card"}));
    EXPECT_FALSE(msgLayer()->getIsShowing());
    EXPECT_EQ(countEffect(SOUND_EFFECT_LEVEL_UP), 2);  // the announcement, then the card
    auto* number =
        dynamic_cast<BitmapFontLabel*>(newLayer()->getChildByTag(HNYNewLayer::TAG_NUMBER));
    auto* name = dynamic_cast<BitmapFontLabel*>(newLayer()->getChildByTag(HNYNewLayer::TAG_NAME));
    // The number is padded to two digits, so species 5 reads "05".
    EXPECT_EQ(number->getString(), "05");
    EXPECT_EQ(name->getString(), species->getName());
    EXPECT_EQ(newLayer()->getBeeName(), species->getName());

    // A message that arrives while the card is open waits too.
    queue()->addType(MSG_TYPE_LEVEL_UP);
    EXPECT_FALSE(msgLayer()->getIsShowing());

    closeCard();
    EXPECT_FALSE(newLayer()->isVisible());
    EXPECT_EQ(countEffect(SOUND_EFFECT_CONTROL_CLOSE), 1);
    // Closing restarts the loop within the same tap: the waiting new_item shows at once, and the
    // level-up that arrived while the card was open follows 2 s later.
    EXPECT_EQ(shown(), "new_item");
    EXPECT_EQ(watch(2), (std::vector<std::string>{"new_item", "levelup", ""}));
    // Two sounds before the card was closed, the level-up and the card itself, and two after it,
    // new_item and the late level-up.
    EXPECT_EQ(countEffect(SOUND_EFFECT_LEVEL_UP), 4);
}

// The card opens while the player's finger is busy with the buzzkins under its close button.
TEST_F(MsgLayerTest, TheCardTakesNoTapUntilAMomentAfterItsPopIn) {
    // Three taps on the same button: at the moment of opening, just after the pop-in, and after
    // the further delay. The first two must leave the card open and make no closing sound; the
    // third closes it.
    startGameScene();
    queue()->addNewBeeId(2);
    queue()->addType(MSG_TYPE_NEW_BEE);
    ASSERT_TRUE(newLayer()->isVisible());
    EXPECT_FLOAT_EQ(newLayer()->getScale(), HNYNewLayer::POP_START_SCALE);
    EXPECT_FALSE(newLayer()->getIsTakingTaps());
    closeCard();
    EXPECT_TRUE(newLayer()->isVisible());

    run(HNYNewLayer::POP_SECONDS + 0.02);
    EXPECT_FLOAT_EQ(newLayer()->getScale(), 1.f);
    closeCard();  // popped in, but the moment after is not over
    EXPECT_TRUE(newLayer()->isVisible());
    EXPECT_EQ(countEffect(SOUND_EFFECT_CONTROL_CLOSE), 0);

    run(HNYNewLayer::TAP_DELAY_SECONDS);
    EXPECT_TRUE(newLayer()->getIsTakingTaps());
    closeCard();
    EXPECT_FALSE(newLayer()->isVisible());
    EXPECT_EQ(countEffect(SOUND_EFFECT_CONTROL_CLOSE), 1);
}

// Both messages are queued together, and the one for the complete book must not run behind the
// open card. It appears as soon as the card is closed. The look after about 2 s also gives the
// card time to start accepting taps.
TEST_F(MsgLayerTest, TheLastSpeciesShowsItsCardBeforeTheBookComplete) {
    startGameScene();
    queue()->addNewBeeId(36);
    queue()->addType(MSG_TYPE_NEW_BEE);
    queue()->addType(MSG_TYPE_COMPLETE);
    EXPECT_EQ(watch(1), (std::vector<std::string>{"card", "card"}));
    closeCard();
    EXPECT_EQ(shown(), "complete");
}

// The type is used up although nothing could be shown, and the loop stops. It must not be left
// marked as showing, or the level-up added later would never start.
TEST_F(MsgLayerTest, ANewSpeciesMessageWithoutSpeciesLeavesTheCardHidden) {
    startGameScene();
    queue()->addType(MSG_TYPE_NEW_BEE);
    EXPECT_EQ(shown(), "");
    EXPECT_FALSE(msgLayer()->getIsShowing());
    run(4.0);
    EXPECT_EQ(shown(), "");
    // The next message starts the loop again.
    queue()->addType(MSG_TYPE_LEVEL_UP);
    EXPECT_EQ(shown(), "levelup");
}

TEST_F(MsgLayerTest, WithoutGameSceneNothingIsShown) {
    pollen::Scene* stage = startStage();
    HNYMsgLayer* layer = HNYMsgLayer::create();
    stage->addChild(layer);
    queue()->addType(MSG_TYPE_LEVEL_UP);
    // Both entry points are called directly. Neither may take the type from the queue while there
    // is no game scene, so the message is kept: the count stays at 1.
    layer->showMsg();
    layer->onShowMsg();
    EXPECT_FALSE(layer->getIsShowing());
    EXPECT_FALSE(layer->getAnimationNode()->isVisible());
    EXPECT_EQ(queue()->getTypeCount(), 1u);
    EXPECT_EQ(countEffect(SOUND_EFFECT_LEVEL_UP), 0);
}

// --- The new-species card -----------------------------------------------------------------

TEST_F(MsgLayerTest, PostingButtonsStandForTheAvailableNetworksOnly) {
    struct Case {
        std::set<int> networks;
        std::vector<std::pair<int, float>> buttons;  // tag, x within the menu
    };
    // Network 1, 2 or 3 belongs to tag 4, 5 or 6. The first available button stands at x 108 and
    // each further one 34 to its left, without gaps for missing networks: with 1 and 3 offered,
    // tag 6 moves up to 74 instead of standing at 40.
    const Case cases[] = {
        {{1, 3}, {{4, 108.f}, {6, 74.f}}},
        {{1, 2, 3}, {{4, 108.f}, {5, 74.f}, {6, 40.f}}},
        {{2}, {{5, 108.f}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("networks " + std::to_string(c.networks.size()));
        // The bridge must be in place before the card is created, because the buttons are already
        // there when create returns.
        installBridge(c.networks);
        HNYNewLayer* card = HNYNewLayer::create();
        EXPECT_FALSE(card->isVisible());
        EXPECT_EQ(card->getIsSnsEnable(), !c.networks.empty());
        // Counting the buttons that exist catches one too many, which checking the expected tags
        // alone would miss.
        std::set<int> present;
        for (int tag : {4, 5, 6}) {
            if (card->getButton(tag)) present.insert(tag);
        }
        EXPECT_EQ(present.size(), c.buttons.size());
        for (const auto& [tag, x] : c.buttons) {
            pollen::MenuItemSprite* button = card->getButton(tag);
            ASSERT_NE(button, nullptr) << "tag " << tag;
            EXPECT_FLOAT_EQ(button->getPositionX(), x) << "tag " << tag;
            EXPECT_FLOAT_EQ(button->getPositionY(), 89.5f) << "tag " << tag;
        }
        EXPECT_NE(card->getButton(HNYNewLayer::TAG_CLOSE), nullptr);

        // The hint bubble shows only while the posting gift is still to be had.
        card->updateData(BeeDataManager::sharedInstance()->getDataAtId(1));
        EXPECT_EQ(card->getChildByTag(HNYNewLayer::TAG_HINT)->isVisible(), !c.networks.empty());
        // Recording the time of the gift hides the bubble, but here the card is updated again
        // before this is checked.
        HNYGameManager::sharedInstance()->getCommonEt()->updateSnsPresentTime();
        card->updateData(BeeDataManager::sharedInstance()->getDataAtId(1));
        EXPECT_FALSE(card->getChildByTag(HNYNewLayer::TAG_HINT)->isVisible());
        // The game manager is shared by all cases, so the gift is made available again for the
        // next one.
        HNYGameManager::sharedInstance()->getCommonEt()->setLastSnsPresentTime(0);
    }
}

// Uses species 12, whose number needs no padding, and checks each part of the card by its tag. The
// picture's file name carries the species number, while the frame's carries the rarity.
TEST_F(MsgLayerTest, CardShowsTheSpeciesWithItsFrameAndABobbingHint) {
    installBridge({1});
    pollen::Scene* stage = startStage();
    HNYNewLayer* card = HNYNewLayer::create();
    stage->addChild(card);
    BeeDataEntity* species = BeeDataManager::sharedInstance()->getDataAtId(12);
    ASSERT_NE(species, nullptr);
    card->updateData(species);

    const pollen::Vec2 c = Utils::getCenterPos();
    EXPECT_EQ(card->getChildByTag(HNYNewLayer::TAG_FRAME)->getShownFrameName(),
              pollen::stringFormat("game_book_detail_frame_%02d.png", species->getRare()));
    EXPECT_EQ(card->getChildByTag(HNYNewLayer::TAG_PICTURE)->getShownFrameName(),
              "game_buzzkin_12.png");
    auto* number = dynamic_cast<BitmapFontLabel*>(card->getChildByTag(HNYNewLayer::TAG_NUMBER));
    EXPECT_EQ(number->getString(), "12");
    EXPECT_EQ(number->getColor(), pollen::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(number->getPositionX(), c.x - 110.f);
    EXPECT_FLOAT_EQ(card->getChildByTag(HNYNewLayer::TAG_NAME)->getPositionX(), c.x - 88.f);

    auto* animation =
        dynamic_cast<pollen::SkeletonNode*>(card->getChildByTag(HNYNewLayer::TAG_ANIMATION));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getSkinName(), "new_bee");
    EXPECT_EQ(animation->getCurrentAnimationName(0), "new_bee");
    EXPECT_FLOAT_EQ(animation->getTimeScale(), 0.8f);

    pollen::Node* hint = card->getChildByTag(HNYNewLayer::TAG_HINT);
    EXPECT_EQ(hint->getOpacity(), 204);
    const float y = hint->getPositionY();
    EXPECT_FLOAT_EQ(y, c.y + 89.5f + 11.f);
    frame();
    run(0.2);
    // The bubble dips 3 units within about 0.2 s, is back at its height 0.6 s later and is found
    // there again after another 7 s. The tolerance of 0.05 allows for the movement advancing in
    // whole frames.
    EXPECT_NEAR(hint->getPositionY(), y - 3.f, 0.05f);
    run(0.6);
    EXPECT_NEAR(hint->getPositionY(), y, 0.05f);
    run(7.0);  // resting
    EXPECT_NEAR(hint->getPositionY(), y, 0.05f);
}

TEST_F(MsgLayerTest, PostingButtonsPostTheFindWithAScreenshot) {
    struct Case {
        int tag;
        int network;
        bool withRate;
    };
    // Tag 4 posts without the rate and the other two with it. The expected text comes from the
    // same getSnsComment call, so what is checked here is the flag, the network number and the
    // species name, not the wording.
    const Case cases[] = {{4, 1, false}, {5, 2, true}, {6, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tag " + std::to_string(c.tag));
        RecordingBridge* bridge = installBridge({1, 2, 3});
        // Sounds recorded in one case would otherwise be counted in the next, where exactly one
        // opening sound is expected.
        m_audio.clearCalls();
        startGameScene();
        queue()->addNewBeeId(2);
        queue()->addType(MSG_TYPE_NEW_BEE);
        ASSERT_TRUE(newLayer()->isVisible());
        EXPECT_TRUE(newLayer()->getChildByTag(HNYNewLayer::TAG_HINT)->isVisible());

        waitForTheCard();
        tap(centreOf(newLayer()->getButton(c.tag)));
        const std::string name = BeeDataManager::sharedInstance()->getDataAtId(2)->getName();
        const std::string comment =
            HNYGameManager::sharedInstance()->getSnsComment(c.withRate, name + "を見つけたよ！");
        const std::string image =
            pollen::FileUtils::getInstance()->getWritablePath() + SCREENSHOT_FILE_NAME;
        EXPECT_EQ(bridge->count("saveScreenShot"), 1);
        // The whole recorded call is compared, so the network, the comment and the path of the
        // screenshot must all be right and in this order.
        EXPECT_EQ(
            bridge->count("postSns|" + std::to_string(c.network) + "|" + comment + "|" + image), 1);
        EXPECT_EQ(countEffect(SOUND_EFFECT_CONTROL_OPEN), 1);
        EXPECT_FALSE(newLayer()->getChildByTag(HNYNewLayer::TAG_HINT)->isVisible());
        EXPECT_TRUE(newLayer()->isVisible());  // posting leaves the card open
        // Drops the scene so that the next case builds its own, with a card made for the newly
        // installed bridge.
        HNYGameScene::clearSharedInstance();
    }
}

TEST_F(MsgLayerTest, TheBackdropTakesEveryTouchWhileTheCardIsOpen) {
    startGameScene();
    queue()->addNewBeeId(3);
    queue()->addType(MSG_TYPE_NEW_BEE);
    ASSERT_TRUE(newLayer()->isVisible());
    auto* lower = pollen::Menu::create();
    lower->setPosition(0, 0);
    int lowerTaps = 0;
    auto* item = pollen::MenuItem::create([&](pollen::Ref*) { ++lowerTaps; });
    // An item of 320 x 480 centred on 160, 240 covers the whole area from 0, 0, so the tap at 20,
    // 20 hits it unless something above takes the touch first.
    item->setContentSize(pollen::Size(320, 480));
    item->setPosition(160, 240);
    lower->addChild(item);
    HNYGameScene::sharedInstance()->addChild(lower, 5);
    frame();
    // This tap comes while the card is still popping in: its own buttons do not react yet, but the
    // touch must not fall through either.
    tap(pollen::Vec2(20, 20));
    EXPECT_EQ(lowerTaps, 0);
    EXPECT_TRUE(newLayer()->isVisible());

    waitForTheCard();
    closeCard();
    tap(pollen::Vec2(20, 20));
    // The same tap now reaches the lower item, which shows that it was the open card that held it
    // back and not the item's position.
    EXPECT_EQ(lowerTaps, 1);
}

TEST_F(MsgLayerTest, CardButtonsDoNothingWithoutGameScene) {
    RecordingBridge* bridge = installBridge({1});
    HNYNewLayer* card = HNYNewLayer::create();
    card->setVisible(true);
    // The handlers are called directly, since no stage is running to deliver a tap. Without a game
    // scene they return before any post or sound, and even the close button leaves the card open.
    card->onItemClick(card->getButton(HNYNewLayer::TAG_SNS_TWITTER));
    card->onCloseClick(card->getButton(HNYNewLayer::TAG_CLOSE));
    EXPECT_TRUE(bridge->calls.empty());
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(countEffect(SOUND_EFFECT_CONTROL_CLOSE), 0);
}

}  // namespace
