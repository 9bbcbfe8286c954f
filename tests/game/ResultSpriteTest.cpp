// The collection result pop-up: its values, item icons, rise and removal; and a smoke run of
// every dialog and layer built from the game's own resources.

#include <string>
#include <vector>

#include "Data/BeeCollection.h"
#include "DialogTestSupport.h"
#include "Parts/CommentSprite.h"
#include "Parts/DialogSprite.h"
#include "Parts/GiftDialogSprite.h"
#include "Parts/MoneySprite.h"
#include "Parts/ResultSprite.h"
#include "Scenes/HNYTopDialogLayer.h"
#include "Scenes/HNYTutorialLayer.h"
#include "core/LabelBMFont.h"
#include "core/SpriteBatchNode.h"

namespace {

class ResultSpriteTest : public DialogFixture {};

TEST_F(ResultSpriteTest, ShowsHoneyExperienceAndOneIconPerItem) {
    struct Case {
        std::vector<int> items;
        // With the label at x 72 this gives 70 for no items, 58 for one and 72 - 36 - 2 = 34 for
        // three. The row starts further left with each item, so it grows away from the label and
        // not over it.
        float batchX;  // experience label x − 12 × items − 2
    };
    // The last case holds item 7 twice: equal items are not merged, each one gets its own icon.
    const Case cases[] = {{{}, 70.f}, {{3}, 58.f}, {{7, 7, 12}, 34.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.items.size()) + " items");
        BeeCollection* collection = BeeCollection::create(1234, 56);
        for (int id : c.items) collection->addTreasure(BeeTreasure::create(id, 1));
        ResultSprite* result = ResultSprite::create(collection);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getShownFrameName(), "game_exp.png");
        EXPECT_EQ(result->getHoneyLabel()->getString(), "1234");
        EXPECT_EQ(result->getExpLabel()->getString(), "56");
        EXPECT_FLOAT_EQ(result->getHoneyLabel()->getPositionX(), 72.f);
        EXPECT_FLOAT_EQ(result->getHoneyLabel()->getPositionY(), 36.f);
        EXPECT_FLOAT_EQ(result->getExpLabel()->getPositionY(), 26.f);

        pollen::SpriteBatchNode* batch = result->getItemBatch();
        EXPECT_FLOAT_EQ(batch->getPositionX(), c.batchX);
        EXPECT_FLOAT_EQ(batch->getPositionY(), 15.f);
        // Checked as fatal because the loop below indexes the children by the item list's length.
        ASSERT_EQ(batch->getChildrenCount(), c.items.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            pollen::Node* icon = batch->getChildren()[i];
            EXPECT_EQ(icon->getShownFrameName(),
                      pollen::stringFormat("game_item_%02d.png", c.items[i]));
            // Icons stand 12 points apart inside the batch, the same step by which the batch
            // itself moves left.
            EXPECT_FLOAT_EQ(icon->getPositionX(), 12.f * i);
            EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
        }
    }
}

TEST_F(ResultSpriteTest, RisesAndRemovesItselfAfterOnePointThreeSeconds) {
    pollen::Scene* stage = startStage();
    // Created with no items, so this also runs the animation with an empty icon batch.
    ResultSprite* result = ResultSprite::create(BeeCollection::create(10, 2));
    result->setPosition(50, 100);
    stage->addChild(result);
    result->show();
    run(0.3);
    // Most of the rise comes early: 20 points by 0.3 s, then only 5 more by 1.1 s. The half-point
    // tolerance allows for the animation moving in whole frames.
    EXPECT_NEAR(result->getPositionY(), 120.f, 0.5f);
    run(0.8);
    // Still on the stage at 1.1 s. The last run brings the total to 1.35 s, just past its life of
    // 1.3 s.
    ASSERT_EQ(result->getParent(), stage);
    EXPECT_NEAR(result->getPositionY(), 125.f, 0.5f);
    run(0.25);
    // Only the stage is asked from here on, since the sprite may have been freed when it left its
    // parent.
    EXPECT_EQ(stage->getChildrenCount(), 0u);
}

TEST_F(ResultSpriteTest, NoCollectionGivesNoSprite) {
    // A missing collection is refused with null and a log line, so a caller has to check the
    // result before adding it.
    EXPECT_EQ(ResultSprite::create(nullptr), nullptr);
    EXPECT_TRUE(hasLog("ResultSprite: no collection"));
}

TEST_F(ResultSpriteTest, EveryDialogAndLayerBuildsFromTheGameResources) {
    pollen::Scene* stage = startStage();
    stage->addChild(DialogSprite::create());
    stage->addChild(GiftDialogSprite::create());
    stage->addChild(HNYTopDialogLayer::create());
    stage->addChild(MoneySprite::create());
    stage->addChild(HNYTutorialLayer::create());
    stage->addChild(HNYMsgLayer::create());
    HNYNewLayer* card = HNYNewLayer::create();
    stage->addChild(card);
    // The card is filled with a species before it is shown, so its picture is looked up as part of
    // this run too.
    card->updateData(BeeDataManager::sharedInstance()->getDataAtId(1));
    card->setVisible(true);
    BeeCollection* collection = BeeCollection::create(5, 1);
    collection->addTreasure(BeeTreasure::create(1, 1));
    stage->addChild(ResultSprite::create(collection));
    // Half a second of frames, so problems that only appear while animating or drawing also reach
    // the log.
    run(0.5);
    // Parts of log messages that would tell of a resource or node problem. A new kind of message
    // is only caught here if it contains one of these words.
    const char* const faults[] = {"missing", "cannot", "joined the batch", "empty skeleton",
                                  "unknown"};
    for (const std::string& line : m_log) {
        for (const char* fault : faults) EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
}

}  // namespace
