// The book: its cards for discovered and undiscovered entries, the grid, the tab badges
// shown once and cleared in the store at the refresh, the tabs with their sound, and the
// cards opening their detail views.

#include "PanelTestSupport.h"
#include "Parts/BuzzkinMenuItem.h"
#include "Parts/TabMenuItem.h"
#include "Parts/TreasureMenuItem.h"
#include "Scenes/BookDetailFrame.h"
#include "Scenes/HNYGameBookDetailBeeLayer.h"
#include "Scenes/HNYGameBookDetailItemLayer.h"
#include "Scenes/HNYGameBookLayer.h"
#include "Utils/ScrollSprite.h"

namespace {

constexpr pollen::Color3B WHITE{255, 255, 255};
constexpr pollen::Color3B BLACK{0, 0, 0};

// Cases set flags and states first and call start() afterwards when the book should see them on
// opening; a later change needs show() or updateList() before the cards follow it.
class BookLayerTest : public PanelFixture {
protected:
    // Starts the scene, opens the book and runs one frame before handing it back, so cases that
    // tap begin with the book already on screen. The layer belongs to the scene.
    HNYGameBookLayer* start() {
        startGameScene();
        HNYGameBookLayer* layer = panel<HNYGameBookLayer>(HNYGameScene::TAG_BOOK_LAYER);
        layer->show();
        frame();
        return layer;
    }
    // A card's tag is its entry id plus CARD_TAG_BASE, so id 7 is found at base + 7. With no match
    // the result is null, which the callers don't check, so the id must be in the catalogue.
    static pollen::Node* card(pollen::Array* cards, unsigned int id) {
        for (pollen::Ref* object : *cards) {
            auto* node = static_cast<pollen::Node*>(object);
            if (node->getTag() == static_cast<int>(id) + HNYGameBookLayer::CARD_TAG_BASE)
                return node;
        }
        return nullptr;
    }
    // A tab's tag is the book type it opens, so the BOOK_TYPE values serve as the search key.
    static TabMenuItem* tab(HNYGameBookLayer* layer, int tag) {
        for (pollen::Ref* object : *layer->getTabItems()) {
            auto* item = static_cast<TabMenuItem*>(object);
            if (item->getTag() == tag) return item;
        }
        return nullptr;
    }
    // A missing key reads as "on" because the default is true, so "off" proves that false was
    // really stored under the player's prefix.
    std::string storedFlag(const char* key) {
        return pollen::UserDefault::getInstance()->getBoolForKey(common()->getPrefix() + key, true)
                   ? "on"
                   : "off";
    }
};

TEST_F(BookLayerTest, EveryEntryHasACardInTheGridDiscoveredOrNot) {
    HNYGameBookLayer* layer = start();
    EXPECT_EQ(layer->getBeeItems()->count(), 36u);
    EXPECT_EQ(layer->getTreasureItems()->count(), 30u);
    // Four columns 74 apart and rows 70 apart, going down into negative y. Id 4 is the fourth
    // column, 3 * 74 = 222; id 5 starts the second row at -70; id 36 is the fourth column of the
    // ninth row, 8 * 70 = 560 down.
    const struct {
        unsigned int id;
        float x, y;
    } slots[] = {{1, 0, 0}, {4, 222, 0}, {5, 0, -70}, {36, 222, -560}};
    for (const auto& slot : slots) {
        pollen::Node* item = card(layer->getBeeItems(), slot.id);
        EXPECT_FLOAT_EQ(item->getPositionX(), slot.x) << slot.id;
        EXPECT_FLOAT_EQ(item->getPositionY(), slot.y) << slot.id;
    }
    // Nine rows of 70 make 630: the last row's offset of 560 plus its own height.
    EXPECT_FLOAT_EQ(layer->getBeeScrollSprite()->getContainerSize().height, 560.f + 70.f);
    EXPECT_EQ(text(layer, TabFrameLayer::TAG_TITLE), "バズキンの図鑑を確認できるよ");
    expectNothingMissing();
}

TEST_F(BookLayerTest, ACardShowsItsEntryOnceDiscoveredTheNextTimeTheBookOpens) {
    // Released means that only the recipe is known, so for the book the species still counts as
    // undiscovered.
    setAllSpecies(BEE_DATA_STATE_RELEASED);
    HNYGameBookLayer* layer = start();
    // This pointer is used again after the book is closed and reopened, so the refresh has to
    // update the existing cards. Rebuilding them would leave it pointing at a card no longer in
    // the list.
    auto* bee = static_cast<BuzzkinMenuItem*>(card(layer->getBeeItems(), 3));
    EXPECT_EQ(text(bee, BuzzkinMenuItem::TAG_NAME), "？？？");
    EXPECT_EQ(text(bee, BuzzkinMenuItem::TAG_NUMBER), "03");
    EXPECT_EQ(bee->getPictureSprite()->getColor(), BLACK);
    EXPECT_EQ(bee->getShownFrameName(), "game_list_book_none_u.png");

    layer->hide();
    species(3)->setState(BEE_DATA_STATE_COLLECTED);
    species(3)->setIsBeeNew(true);
    layer->show();
    EXPECT_EQ(text(bee, BuzzkinMenuItem::TAG_NAME), species(3)->getName());
    EXPECT_EQ(bee->getPictureSprite()->getColor(), WHITE);
    EXPECT_EQ(bee->getShownFrameName(), "game_list_book_u.png");
    EXPECT_TRUE(shown(bee, BuzzkinMenuItem::TAG_NEW));
    // The neighbour is still undiscovered, so the refresh must go by each card's own entry.
    EXPECT_EQ(text(card(layer->getBeeItems(), 4), BuzzkinMenuItem::TAG_NAME), "？？？");
}

TEST_F(BookLayerTest, AnItemCardFollowsTheCountAndTheItemBeingFound) {
    HNYGameBookLayer* layer = start();
    layer->setType(BOOK_TYPE_TREASURE);
    // The type is set without a tab click here, so the list has to be refreshed by hand before the
    // item cards are read.
    layer->updateList();
    auto* treasure = static_cast<TreasureMenuItem*>(card(layer->getTreasureItems(), 2));
    EXPECT_EQ(treasure->getShownFrameName(), "game_list_book_item_none_u.png");
    // Unlike the name, the count is shown for an item not yet found, as a plain 0.
    EXPECT_EQ(text(treasure, TreasureMenuItem::TAG_COUNT), "0");

    item(2)->setState(TREASURE_DATA_STATE_FOUND);
    item(2)->addCount(7);
    item(2)->setIsNew(true);
    layer->updateList();
    EXPECT_EQ(treasure->getShownFrameName(), "game_list_book_item_u.png");
    EXPECT_EQ(text(treasure, TreasureMenuItem::TAG_NAME), item(2)->getName());
    EXPECT_EQ(treasure->getPictureSprite()->getColor(), WHITE);
    EXPECT_TRUE(shown(treasure, TreasureMenuItem::TAG_NEW));

    // 7 added less 3 used leaves 4. The item stays found, so only the count changes.
    item(2)->useCount(3);
    layer->updateList();
    EXPECT_EQ(text(treasure, TreasureMenuItem::TAG_COUNT), "4");
    EXPECT_EQ(text(layer, TabFrameLayer::TAG_TITLE), "アイテムの図鑑を確認できるよ");
}

TEST_F(BookLayerTest, ATabBadgeShowsOnceThenGoesAndItsFlagIsStored) {
    common()->setIsTabBeeNew(true);
    common()->setIsTabTreasureNew(true);
    HNYGameBookLayer* layer = start();

    // Opening on the buzzkin list: both badges show, the buzzkin flag is cleared and saved.
    EXPECT_TRUE(shown(layer, HNYGameBookLayer::TAG_BEE_NEW));
    EXPECT_TRUE(shown(layer, HNYGameBookLayer::TAG_TREASURE_NEW));
    // The refresh draws the badge from the flag and then clears and stores it, so the badge is
    // still visible when the store already says off. The item flag stays set because its list
    // hasn't been opened.
    EXPECT_EQ(storedFlag(DEFAULTS_KEY_IS_TAB_BEE_NEW), "off");
    EXPECT_TRUE(common()->getIsTabTreasureNew());

    // Switching to items: the buzzkin badge is gone, the item one shows a last time.
    const int sounds = countEffect(5);
    layer->onTabClick(tab(layer, BOOK_TYPE_TREASURE));
    EXPECT_EQ(countEffect(5), sounds + 1);
    EXPECT_EQ(layer->getType(), BOOK_TYPE_TREASURE);
    EXPECT_FALSE(shown(layer, HNYGameBookLayer::TAG_BEE_NEW));
    // The same order holds for the second tab: its flag is stored as off in the refresh that shows
    // the badge for the last time.
    EXPECT_TRUE(shown(layer, HNYGameBookLayer::TAG_TREASURE_NEW));
    EXPECT_EQ(storedFlag(DEFAULTS_KEY_IS_TAB_TREASURE_NEW), "off");

    // Reopening keeps the chosen tab and refreshes again. Both flags are off by now, so neither
    // badge returns.
    layer->hide();
    layer->show();
    EXPECT_EQ(layer->getType(), BOOK_TYPE_TREASURE);
    EXPECT_FALSE(shown(layer, HNYGameBookLayer::TAG_BEE_NEW));
    EXPECT_FALSE(shown(layer, HNYGameBookLayer::TAG_TREASURE_NEW));
}

TEST_F(BookLayerTest, TabsSwitchTheListThatTakesTouchesAndAlwaysPlayTheirSound) {
    HNYGameBookLayer* layer = start();
    // The second step taps the tab that is already selected: the sound plays again, but the shown
    // list stays the same.
    const struct {
        int tag;
        bool beeShown;
    } steps[] = {
        {BOOK_TYPE_TREASURE, false}, {BOOK_TYPE_TREASURE, false}, {BOOK_TYPE_BUZZKIN, true}};
    for (const auto& step : steps) {
        const int sounds = countEffect(5);
        tap(centreOf(tab(layer, step.tag)));
        EXPECT_EQ(countEffect(5), sounds + 1);
        EXPECT_EQ(layer->getBeeScrollSprite()->isVisible(), step.beeShown);
        // Touch follows visibility, so the hidden list can't take a tap or drag meant for the one
        // in front.
        EXPECT_EQ(layer->getBeeScrollSprite()->isTouchEnabled(), step.beeShown);
        EXPECT_EQ(layer->getTreasureScrollSprite()->isVisible(), !step.beeShown);
        EXPECT_EQ(layer->getTreasureScrollSprite()->isTouchEnabled(), !step.beeShown);
        EXPECT_EQ(tab(layer, step.tag)->getState(), TAB_MENU_STATE_SELECTED);
    }
    layer->hide();
    EXPECT_FALSE(layer->isVisible());
    // The species list was the active one at the end of the steps, so this shows that hiding the
    // book turns touch off for it as well.
    EXPECT_FALSE(layer->getBeeScrollSprite()->isTouchEnabled());
    EXPECT_FALSE(layer->getTreasureScrollSprite()->isTouchEnabled());
}

TEST_F(BookLayerTest, ACardOpensItsDetailAndTheCardsBadgeGoesWhenTheDetailCloses) {
    species(7)->setIsBeeNew(true);
    item(9)->setIsNew(true);
    HNYGameBookLayer* layer = start();
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    // The casts are checked before use, so a layer of another type ends the case here and not with
    // a crash further down.
    auto* bee = dynamic_cast<HNYGameBookDetailBeeLayer*>(scene->getBookDetailBeeLayer());
    auto* treasure = dynamic_cast<HNYGameBookDetailItemLayer*>(scene->getBookDetailItemLayer());
    ASSERT_NE(bee, nullptr);
    ASSERT_NE(treasure, nullptr);
    pollen::Node* beeCard = card(layer->getBeeItems(), 7);
    EXPECT_TRUE(shown(beeCard, BuzzkinMenuItem::TAG_NEW));

    const int sounds = countEffect(5);
    tap(centreOf(beeCard));
    EXPECT_EQ(countEffect(5), sounds + 1);
    EXPECT_TRUE(bee->isVisible());
    EXPECT_EQ(bee->getBeeEt(), species(7));
    EXPECT_TRUE(shown(bee, HNYGameBookDetailBeeLayer::TAG_NEW));
    // Opening the detail clears the flag on the record. The book's card isn't looked at until the
    // detail has closed.
    EXPECT_FALSE(species(7)->getIsBeeNew());

    bee->onItemClick(
        bee->getChildByTag(BOOK_DETAIL_TAG_MENU)->getChildByTag(BOOK_DETAIL_TAG_CLOSE));
    EXPECT_FALSE(bee->isVisible());
    // The case makes no updateList call here, so closing the detail must itself refresh the book's
    // cards.
    EXPECT_FALSE(shown(beeCard, BuzzkinMenuItem::TAG_NEW));

    layer->setType(BOOK_TYPE_TREASURE);
    layer->updateList();
    pollen::Node* itemCard = card(layer->getTreasureItems(), 9);
    EXPECT_TRUE(shown(itemCard, TreasureMenuItem::TAG_NEW));
    // The card's handler is called directly with the card as sender; the entry is worked out from
    // its tag.
    layer->onItemClick(itemCard);
    EXPECT_TRUE(treasure->isVisible());
    EXPECT_EQ(treasure->gettreEt(), item(9));
    treasure->onItemClick(
        treasure->getChildByTag(BOOK_DETAIL_TAG_MENU)->getChildByTag(BOOK_DETAIL_TAG_CLOSE));
    EXPECT_FALSE(treasure->isVisible());
    EXPECT_FALSE(shown(itemCard, TreasureMenuItem::TAG_NEW));
}

TEST_F(BookLayerTest, AStrayTagDoesNothingAndTheCloseButtonHidesTheBook) {
    HNYGameBookLayer* layer = start();
    pollen::Node* stray = pollen::Node::create();
    // Id 99 lies beyond both catalogues, so neither handler finds an entry, and both must return
    // before playing the sound.
    stray->setTag(HNYGameBookLayer::CARD_TAG_BASE + 99);
    layer->onBeeClick(stray);
    layer->onItemClick(stray);
    EXPECT_EQ(countEffect(5), 0);

    tap(centreOf(layer->getCloseItem()));
    // Closing plays effect 6, not the effect 5 used for cards and tabs.
    EXPECT_EQ(countEffect(6), 1);
    EXPECT_FALSE(layer->isVisible());
}

}  // namespace
