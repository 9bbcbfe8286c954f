// The shop panel in a running game scene: its layout, the purchases of the honey shop and the
// diamond-use list with their payments, saves, refreshes and sounds, the store purchase with
// its cover, the tab badges, tabs and the close button.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "Common/PurchaseResultValue.h"
#include "DialogTestSupport.h"
#include "HomeFieldTestSupport.h"
#include "Parts/DiaBuyMenuItem.h"
#include "Parts/DiaUseMenuItem.h"
#include "Parts/MoneyDialogSprite.h"
#include "Parts/ShopMenuItem.h"
#include "Parts/TabMenuItem.h"
#include "Scenes/HNYGameBgLayer.h"
#include "Scenes/HNYGameInfoLayer.h"
#include "Scenes/HNYGameShopLayer.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/ScrollSprite.h"
#include "backend/headless/SoftwareRenderer.h"
#include "core/Menu.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"

namespace {

/// The phone's side as the shop sees it: iOS or not, and the requests it gets.
class ShopBridge : public RecordingBridge {
public:
    // Answers from a field the tests set through m_bridge. Set it before the shop is created, as
    // the tests do, since it decides whether the purchase tab shows.
    bool isIos() override { return ios; }
    // Just notes the request with its product id. No result follows by itself: a test ends the
    // purchase by calling onEndPurchase.
    void startPurchase(const std::string& productId) override {
        calls.push_back("startPurchase|" + productId);
    }
    void showRewardView() override { calls.push_back("showRewardView"); }
    bool ios = false;
};

// Registers a plain opaque white picture, w × h × 4 bytes of 255, under the given name. Its size
// is what counts, because the tabs, buttons and their touch areas are measured from it; an 84 × 31
// frame gives an 84 × 31 tab.
void addFrame(const std::string& name, int w, int h) {
    pollen::Texture2D* texture = pollen::Texture2D::createWithPixels(
        w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
    pollen::SpriteFrameCache::getInstance()->addSpriteFrame(
        pollen::SpriteFrame::createWithPixels(
            texture, pollen::Rect(0, 0, static_cast<float>(w), static_cast<float>(h))),
        name);
}

// Card centres on the short screen: the lists' content hangs from (6, 220); cards are 80 × 90,
// 74 apart across and 88 down.
pollen::Vec2 cardCentre(int index) {
    // The centre is 40 right of and 45 below a card's top left corner, hence 46 and 175. Index 4
    // wraps to the second row by integer division: column 0, row 1, so (46, 87).
    return pollen::Vec2(46.f + 74.f * static_cast<float>(index % 4),
                        175.f - 88.f * static_cast<float>(index / 4));
}

class ShopLayerTest : public HomeFieldFixture {
protected:
    void SetUp() override {
        HomeFieldFixture::SetUp();
        for (const char* name :
             {"game_list_tab_shop_equip_u.png", "game_list_tab_shop_diamond_use_u.png",
              "game_list_tab_shop_diamond_buy_u.png"})
            addFrame(name, 84, 31);
        addFrame("game_list_close_u.png", 40, 30);
        addFrame("game_dialog.png", 280, 200);
        for (const char* name :
             {"game_btn_yes_u.png", "game_btn_yes_d.png", "game_btn_no_u.png", "game_btn_no_d.png"})
            addFrame(name, 100, 40);
        addFrame("game_list_loading_white.png", 16, 16);
        auto bridge = std::make_unique<ShopBridge>();
        // The raw pointer is taken before the move gives the bridge to OsUtils, and it is good for
        // as long as OsUtils keeps that bridge.
        m_bridge = bridge.get();
        OsUtils::setSharedUtils(std::move(bridge));
    }
    void TearDown() override {
        // The frame cache is shared, so the frames go before the base tear-down, or later tests
        // would find pictures they did not add.
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        HomeFieldFixture::TearDown();
    }

    /// The game scene with the shop in it, shown on the honey tab.
    HNYGameShopLayer* openShop() {
        // No daily gift and no tutorial in the way: today's login is counted, the tutorial
        // was offered.
        common()->updateLoginTime();
        common()->setTutorialType(1);
        HNYGameScene* scene = startScene();
        // The scene's own shop when it builds one, else one added where it would stand.
        auto* shop = dynamic_cast<HNYGameShopLayer*>(scene->getShopLayer());
        if (!shop) {
            shop = HNYGameShopLayer::create();
            // EXPECT and not ASSERT: the fatal macros of GoogleTest return without a value and
            // can't be used in a function that returns a pointer.
            EXPECT_NE(shop, nullptr);
            scene->addChild(shop, 11, 11);
        }
        shop->show();
        frame();
        // Drops the sounds made while the scene and shop opened, so that a test counts just its
        // own.
        m_audio.clearCalls();
        return shop;
    }

    // Pays out whatever is there and then adds the amount, so the result does not depend on the
    // balance before. An account of 19 set to 20 goes through 0.
    static void setAccount(HNYMoneyInfoEntity* account, int amount) {
        account->useMoney(account->getUsableMoney());
        account->addMoney(amount);
    }
    HNYMoneyInfoEntity* diamonds() const {
        return HNYGameManager::sharedInstance()->getDiamondEt();
    }
    // The default of -1 tells a key that was not written from a stored 0.
    static int stored(const char* key) {
        return pollen::UserDefault::getInstance()->getIntegerForKey(key, -1);
    }
    // True while values are set but not yet flushed; after a purchase it has to be false, which
    // shows that the purchase saved by itself.
    static bool pending() { return pollen::UserDefault::getInstance()->hasPendingChanges(); }
    // The cast is unchecked, so the node passed in must be a bitmap font label.
    static std::string text(pollen::Node* label) {
        return static_cast<pollen::LabelBMFont*>(label)->getString();
    }
    // Finds a card by its tag, the catalogue id plus CARD_TAG_BASE, so the order of the list
    // doesn't matter. T must be the list's real item type, because the cast is unchecked, and an
    // unknown id gives null.
    template <typename T>
    static T* card(HNYGameShopLayer* shop, pollen::Array* list, int id) {
        for (pollen::Ref* object : *list) {
            auto* item = static_cast<T*>(object);
            if (item->getTag() == id + HNYGameShopLayer::CARD_TAG_BASE) return item;
        }
        return nullptr;
    }
    // Calls the tab handler directly instead of tapping, so neither the tab's visibility nor its
    // place on the screen matters. A tag that no tab has does nothing.
    static void clickTab(HNYGameShopLayer* shop, int tag) {
        for (pollen::Ref* object : *shop->getTabItems()) {
            auto* tab = static_cast<TabMenuItem*>(object);
            if (tab->getTag() == tag) shop->onTabClick(tab);
        }
    }
    /// The yes or no button of the confirmation dialog, in world space.
    static pollen::Vec2 dialogButton(HNYGameShopLayer* shop, int tag) {
        pollen::Node* button = shop->getMoneyDialog()->getButtonMenu()->getChildByTag(tag);
        // The bounding box is in the space of the button's parent, so its middle is converted
        // through the parent and not through the button.
        const pollen::Rect box = button->getBoundingBox();
        return button->getParent()->convertToWorldSpace(pollen::Vec2(box.getMidX(), box.getMidY()));
    }

    ShopBridge* m_bridge = nullptr;
};

// --- Layout ---------------------------------------------------------------------------------

TEST_F(ShopLayerTest, FrameListsAndCardsFollowTheScreen) {
    struct Case {
        float screenHeight, frameHeight;
    };
    // The second screen is 88 taller and its frame 44 taller: the frame takes half of the extra
    // height.
    for (const Case& c : {Case{480, 198}, Case{568, 242}}) {
        SCOPED_TRACE(c.screenHeight);
        setScreen(320, c.screenHeight);
        HNYGameShopLayer* shop = HNYGameShopLayer::create();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getFrameSprite()->getContentSize(), pollen::Size(320, c.frameHeight));
        // The view is 6 narrower than the screen on each side and 40 lower than the frame, 308 ×
        // 158 on the short screen.
        const pollen::Size view(308, c.frameHeight - 40);
        for (ScrollSprite* list :
             {shop->getScrollSprite(), shop->getDiaUseSprite(), shop->getDiaBuySprite()}) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->getPosition(), pollen::Vec2(6, 62));
            EXPECT_EQ(list->getViewSize(), view);
            // The offset equals the view height, which puts the top of the content at the top of
            // the view, at 62 + 158 = 220 on the short screen.
            EXPECT_EQ(list->getOffsetPosition(), pollen::Vec2(0, view.height));
            EXPECT_EQ(list->getZOrder(), list->getTag());
        }
        // Sizes follow from the rows: five and eight cards both need two rows, 88 + 90 = 178, and
        // four cards need one, 90. The screen height plays no part.
        EXPECT_EQ(shop->getScrollSprite()->getContainerSize(), pollen::Size(320, 178));
        EXPECT_EQ(shop->getDiaUseSprite()->getContainerSize(), pollen::Size(320, 178));
        EXPECT_EQ(shop->getDiaBuySprite()->getContainerSize(), pollen::Size(320, 90));

        // Honey shop in catalogue order: rooms, nest, flower field, diamond, reward.
        struct Place {
            int tag;
            float x, y;
        };
        const Place places[] = {
            {1001, 0, 0}, {1002, 74, 0}, {1003, 148, 0}, {1005, 222, 0}, {1004, 0, -88}};
        ASSERT_EQ(shop->getShopItemList()->count(), 5u);
        for (unsigned int i = 0; i < 5; ++i) {
            auto* item = static_cast<pollen::Node*>(shop->getShopItemList()->objectAtIndex(i));
            EXPECT_EQ(item->getTag(), places[i].tag);
            EXPECT_EQ(item->getPosition(), pollen::Vec2(places[i].x, places[i].y));
            // Anchored at the top left corner, so the positions above are corners and a second row
            // has a negative y.
            EXPECT_EQ(item->getAnchorPoint(), pollen::Vec2(0, 1));
        }
        EXPECT_EQ(shop->getDiaUseItemList()->count(), 8u);
        EXPECT_EQ(shop->getDiaBuyItemList()->count(), 4u);

        // On the short screen the frame ends at 50 + 198 = 248 and the middle is 50 + 79 = 129, so
        // the badges stand at 275 and the cover's title at 139.
        const float top = 50 + c.frameHeight;
        const float middle = 50 + view.height * 0.5f;
        EXPECT_EQ(shop->getChildByTag(2001)->getPosition(), pollen::Vec2(44, top - 3 + 30));
        EXPECT_EQ(shop->getChildByTag(2002)->getPosition(), pollen::Vec2(129, top - 3 + 30));
        EXPECT_EQ(shop->getCoverTitle()->getPosition(), pollen::Vec2(160, middle + 10));
        EXPECT_EQ(shop->getCoverDetail()->getPosition(), pollen::Vec2(160, middle + 5));
        EXPECT_EQ(shop->getCoverDetail()->getColor(), pollen::Color3B(110, 110, 110));
        EXPECT_EQ(shop->getIndicator()->getPosition(), pollen::Vec2(160, middle + 45));
        pollen::Menu* cover = shop->getCoverMenu();
        EXPECT_EQ(cover->getTouchPriority(), -130);
        EXPECT_FALSE(cover->isVisible());
        auto* coverItem = static_cast<pollen::Node*>(cover->getChildren().front());
        EXPECT_EQ(coverItem->getPosition(), pollen::Vec2(6, 62));
        // The cover's item has the same place and size as the lists, so it takes the taps over the
        // whole list and leaves the tabs free.
        EXPECT_EQ(coverItem->getContentSize(), view);
        ASSERT_NE(shop->getMoneyDialog(), nullptr);
        EXPECT_EQ(shop->getMoneyDialog()->getTag(), 3000);
        // Created at the top − 3, the tabs stand at the top − 4 once the frame is sized.
        for (pollen::Ref* object : *shop->getTabItems())
            EXPECT_FLOAT_EQ(static_cast<pollen::Node*>(object)->getPositionY(), top - 4);
    }
}

TEST_F(ShopLayerTest, ThePurchaseTabShowsOnlyOnIos) {
    for (bool ios : {false, true}) {
        SCOPED_TRACE(ios);
        // Set before create(), and each pass builds a new shop, so the tab is judged for this
        // value alone.
        m_bridge->ios = ios;
        HNYGameShopLayer* shop = HNYGameShopLayer::create();
        ASSERT_EQ(shop->getTabItems()->count(), 3u);
        struct Tab {
            float x;
            bool visible;
        };
        // The third tab exists in both cases and is merely hidden, so the index equals the tag
        // with or without iOS.
        const Tab tabs[] = {{2, true}, {87, true}, {172, ios}};
        for (int tag = 0; tag < 3; ++tag) {
            auto* tab = static_cast<TabMenuItem*>(shop->getTabItems()->objectAtIndex(tag));
            EXPECT_EQ(tab->getTag(), tag);
            EXPECT_FLOAT_EQ(tab->getPositionX(), tabs[tag].x);
            EXPECT_EQ(tab->isVisible(), tabs[tag].visible);
            EXPECT_EQ(tab->getBackSprite()->getContentSize(), pollen::Size(84, 31));
            EXPECT_EQ(tab->getState(),
                      tag == 0 ? TAB_MENU_STATE_SELECTED : TAB_MENU_STATE_UNSELECTED);
        }
    }
}

// --- Honey shop -----------------------------------------------------------------------------

TEST_F(ShopLayerTest, BuyingARoomTheNestAndTheFlowerFieldPaysSavesAndRefreshes) {
    struct Case {
        const char* what;
        int id, level;
        int price;
        const char* key;
        int before, after;
        const char* sound;  ///< besides the honey sound; null for none
    };
    // The cases run in this order on one scene. Levels 3 and 5 are exactly the release levels of
    // the nest and the flower field, and each row's price is the first step of its entry.
    const Case cases[] = {
        {"room", 1, 1, 100, "room", 3, 4, "game_room.mp3"},
        {"nest", 2, 3, 300, "nestLevel", 1, 2, "game_nest.mp3"},
        {"flower field", 3, 5, 500, "groundLevel", 1, 2, nullptr},
    };
    HNYGameShopLayer* shop = openShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        common()->setLevel(c.level);
        setAccount(honey(), 1000);
        // Level and honey were changed behind the shop's back; without this refresh the card would
        // still be locked from the pass before.
        shop->updateList();
        // Writes out what the preparation left pending, so that the check after the purchase
        // speaks of the purchase alone.
        pollen::UserDefault::getInstance()->flush();
        m_audio.clearCalls();
        ShopMenuItem* item = card<ShopMenuItem>(shop, shop->getShopItemList(), c.id);
        ASSERT_TRUE(item->isEnabled());
        EXPECT_EQ(item->getPriceLabel()->getString(), std::to_string(c.price));

        shop->buyShop(c.id);
        EXPECT_EQ(honey()->getMoney(), 1000 - c.price);
        // The stored value is checked beside the live one: the purchase must write both the
        // payment and what was bought.
        EXPECT_EQ(stored("money_money"), 1000 - c.price);
        EXPECT_EQ(stored(c.key), c.after);
        EXPECT_FALSE(pending());
        EXPECT_EQ(countEffect("game_honey.mp3"), 1);
        if (c.sound) {
            EXPECT_EQ(countEffect(c.sound), 1);
        }
        // The cards show the next step already.
        EXPECT_EQ(item->getPriceLabel()->getString(),
                  std::to_string(ShopDataManager::sharedInstance()->getDataAtId(c.id)->getHoney()));
    }
    EXPECT_EQ(common()->getRoom(), 4);
    EXPECT_EQ(common()->getNestLevel(), 2);
    EXPECT_EQ(common()->getGroundLevel(), 2);
    // The fourth room is built on the home field.
    ASSERT_NE(mainLayer()->getRoomSpriteByIdx(3), nullptr);
    EXPECT_EQ(mainLayer()->getRoomSpriteByIdx(3)->getState(), ROOM_STATE_EMPTY);
    auto* bg = dynamic_cast<HNYGameBgLayer*>(HNYGameScene::sharedInstance()->getBgLayer());
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->getFlowerSpr(0)->isVisible());
}

TEST_F(ShopLayerTest, TappingACardAndYesBuysIt) {
    HNYGameShopLayer* shop = openShop();
    setAccount(honey(), 1000);
    shop->updateList();
    // Goes through real touch handling, unlike the buyShop calls above, so it also proves the
    // card's place and that it is enabled.
    tap(cardCentre(0).x, cardCentre(0).y);
    MoneyDialogSprite* dialog = shop->getMoneyDialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(shop->getSelectedId(), 1);
    EXPECT_EQ(dialog->getMessageLabel()->getString(), "部屋をふやす(4個目)\nを購入しますか？");
    EXPECT_EQ(dialog->getIconSprite()->getShownFrameName(), "");  // no picture in the test atlas
    EXPECT_TRUE(dialog->getIconSprite()->isVisible());
    EXPECT_EQ(dialog->getPriceLabel()->getString(), "100");
    EXPECT_EQ(countEffect("game_control_open.mp3"), 1);

    // Gives the dialog time to open before the button's world position is read, since that one
    // reading serves both taps.
    run(0.3);
    const pollen::Vec2 yes = dialogButton(shop, MoneyDialogSprite::TAG_YES);
    tap(yes.x, yes.y);
    tap(yes.x, yes.y);  // the closing dialog takes no second answer
    run(0.2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(common()->getRoom(), 4);
    // 1000 - 100 = 900, so exactly one room was paid for despite two taps.
    EXPECT_EQ(honey()->getMoney(), 900);
    EXPECT_EQ(countEffect("game_room.mp3"), 1);
}

TEST_F(ShopLayerTest, AnsweringNoBuysNothing) {
    HNYGameShopLayer* shop = openShop();
    // Level 3 opens the nest card. Locked, it could not lead to the dialog that this test answers.
    common()->setLevel(3);
    setAccount(honey(), 1000);
    shop->updateList();
    tap(cardCentre(1).x, cardCentre(1).y);
    EXPECT_EQ(shop->getSelectedId(), 2);
    run(0.3);
    const pollen::Vec2 no = dialogButton(shop, MoneyDialogSprite::TAG_NO);
    tap(no.x, no.y);
    run(0.2);
    EXPECT_FALSE(shop->getMoneyDialog()->isVisible());
    EXPECT_EQ(common()->getNestLevel(), 1);
    EXPECT_EQ(honey()->getMoney(), 1000);
    EXPECT_EQ(countEffect("game_control_close.mp3"), 1);
    EXPECT_EQ(countEffect("game_honey.mp3"), 0);
}

TEST_F(ShopLayerTest, HoneyBuysADiamondFromLevel20) {
    HNYGameShopLayer* shop = openShop();
    common()->setLevel(20);
    // Covers the price of 1000 and leaves 500, so both accounts show a change: honey goes down by
    // the price and diamonds up from 3 to 4.
    setAccount(honey(), 1500);
    setAccount(diamonds(), 3);
    shop->updateList();
    EXPECT_TRUE(card<ShopMenuItem>(shop, shop->getShopItemList(), 5)->isEnabled());
    shop->buyShop(5);
    EXPECT_EQ(honey()->getMoney(), 500);
    EXPECT_EQ(diamonds()->getMoney(), 4);
    EXPECT_EQ(stored("dia_money"), 4);
    EXPECT_EQ(stored("money_money"), 500);
    EXPECT_FALSE(pending());
}

TEST_F(ShopLayerTest, AFailedPaymentChangesNothingButStillSoundsAndRefreshes) {
    struct Case {
        const char* what;
        int rooms, honey;
    };
    // One reason at a time: 50 is below the price of 100 with a place free, while 1000 would pay
    // but four rooms fill the level 1 nest.
    const Case cases[] = {{"too little honey", 3, 50}, {"no room left in the nest", 4, 1000}};
    HNYGameShopLayer* shop = openShop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        common()->setRoom(c.rooms);
        setAccount(honey(), c.honey);
        m_audio.clearCalls();
        // Called directly and with no refresh before it, so the refusal has to come from the
        // purchase itself and not from a disabled card.
        shop->buyShop(1);
        EXPECT_EQ(common()->getRoom(), c.rooms);
        EXPECT_EQ(honey()->getMoney(), c.honey);
        EXPECT_EQ(countEffect("game_honey.mp3"), 1);
        EXPECT_EQ(countEffect("game_room.mp3"), 0);
        // The card was last drawn for a state in which it may have been enabled; being disabled
        // now shows that the failed purchase refreshed the list too.
        EXPECT_FALSE(card<ShopMenuItem>(shop, shop->getShopItemList(), 1)->isEnabled());
    }
}

TEST_F(ShopLayerTest, TheRoomsCardAtTwentyRoomsIsNotAvailableRatherThanLocked) {
    HNYGameShopLayer* shop = openShop();
    common()->setNestLevel(6);
    common()->setRoom(20);
    // Far more than the 15000 shown as the price, so lack of honey can't be the reason the card is
    // disabled.
    setAccount(honey(), 100000);
    shop->updateList();
    ShopMenuItem* rooms = card<ShopMenuItem>(shop, shop->getShopItemList(), 1);
    EXPECT_FALSE(rooms->isEnabled());
    EXPECT_TRUE(rooms->getChildByTag(ShopMenuItem::TAG_NONE_MARK)->isVisible());
    EXPECT_FALSE(rooms->getChildByTag(ShopMenuItem::TAG_LOCK_MARK)->isVisible());
}

TEST_F(ShopLayerTest, TheRewardCardOpensTheOfferWithoutADialog) {
    HNYGameShopLayer* shop = openShop();
    // Card index 4 is entry 4, the first one in the second row, tapped at (46, 87).
    tap(cardCentre(4).x, cardCentre(4).y);
    EXPECT_TRUE(m_bridge->has("showRewardView"));
    EXPECT_FALSE(shop->getMoneyDialog()->isVisible());
    EXPECT_EQ(countEffect("game_control_open.mp3"), 1);
}

TEST_F(ShopLayerTest, WithoutAGameSceneNothingIsBought) {
    // No scene is started here. The accounts are filled well above the prices of 100 honey and 1
    // diamond, so a refusal can't be put down to money.
    HNYGameShopLayer* shop = HNYGameShopLayer::create();
    setAccount(honey(), 1000);
    setAccount(diamonds(), 10);
    shop->buyShop(1);
    shop->buyDiaUse(1);
    EXPECT_EQ(common()->getRoom(), 3);
    EXPECT_EQ(honey()->getMoney(), 1000);
    EXPECT_EQ(diamonds()->getMoney(), 10);
    EXPECT_TRUE(m_audio.getPlayedEffects().empty());
}

// --- Diamond use ----------------------------------------------------------------------------

TEST_F(ShopLayerTest, DiamondsBuyHoneyAndBoosts) {
    struct Case {
        const char* what;
        int id, price, honeyAfter;
        // A pointer to the getter of the boost's own time list. It is null for the honey rows,
        // which start no boost and skip those checks.
        const TimeEntityArray& (HNYCommonInfoEntity::*boosts)() const;
        int hours;
        int timer;  ///< the information bar's timer of the boost
    };
    // Honey starts at 1000 in each row, so the packs end at 1500 and 6500 and the boosts leave it
    // alone. The 20 diamonds cover the dearest row, 10.
    const Case cases[] = {
        {"500 honey", 1, 1, 1500, nullptr, 0, 0},
        {"5500 honey", 2, 10, 6500, nullptr, 0, 0},
        {"speed boost", 3, 3, 1000, &HNYCommonInfoEntity::getTimeSpeedArr, 1,
         HNYGameInfoLayer::TAG_TIME_SPEED},
        {"item boost", 4, 1, 1000, &HNYCommonInfoEntity::getTimeItemArr, 1,
         HNYGameInfoLayer::TAG_TIME_ITEM},
        {"no tiredness", 5, 1, 1000, &HNYCommonInfoEntity::getTimeEnergyArr, 12,
         HNYGameInfoLayer::TAG_TIME_ENERGY},
    };
    HNYGameShopLayer* shop = openShop();
    HNYGameInfoLayer* info = HNYGameScene::sharedInstance()->getInfoLayer();
    ASSERT_NE(info, nullptr);
    clickTab(shop, SHOP_TYPE_DIA_USE);
    // The item boost opens at level 6; the other rows have no release level.
    common()->setLevel(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setAccount(honey(), 1000);
        setAccount(diamonds(), 20);
        shop->updateList();
        pollen::UserDefault::getInstance()->flush();
        m_audio.clearCalls();
        ASSERT_TRUE(card<DiaUseMenuItem>(shop, shop->getDiaUseItemList(), c.id)->isEnabled());

        shop->buyDiaUse(c.id);
        EXPECT_EQ(diamonds()->getMoney(), 20 - c.price);
        EXPECT_EQ(stored("dia_money"), 20 - c.price);
        EXPECT_EQ(honey()->getMoney(), c.honeyAfter);
        EXPECT_FALSE(pending());
        EXPECT_EQ(countEffect("game_diamond.mp3"), 1);
        if (c.boosts) {
            const TimeEntityArray& boosts = (common()->*c.boosts)();
            // Each kind of boost has its own list. One entry means that this purchase added
            // exactly one and that the boosts bought earlier went elsewhere.
            ASSERT_EQ(boosts.size(), 1u);
            EXPECT_EQ(boosts[0]->getTimeHours(), c.hours);
            // Asked at the test clock's present second, so the boost has to run from the moment it
            // is bought.
            EXPECT_TRUE(boosts[0]->isRunning(static_cast<long>(m_clock.now().seconds)));
            EXPECT_TRUE(info->getTimeSpr(c.timer)->isVisible());
        }
    }
}

TEST_F(ShopLayerTest, SecretRecipe14IsSoldOnceWhileTheSpeciesIsLocked) {
    HNYGameShopLayer* shop = openShop();
    // The catalogue entry is 11 and the species it releases is 14, the number in the entry's
    // sub-title; the two ids must not be mixed up.
    BeeDataEntity* species = BeeDataManager::sharedInstance()->getDataAtId(14);
    ASSERT_EQ(species->getState(), BEE_DATA_STATE_LOCKED);
    common()->setLevel(5);
    // The price is 5, so 7 are left, enough for a second purchase. The later refusal therefore
    // comes from the species being known, not from the money.
    setAccount(diamonds(), 12);
    clickTab(shop, SHOP_TYPE_DIA_USE);
    DiaUseMenuItem* recipe = card<DiaUseMenuItem>(shop, shop->getDiaUseItemList(), 11);
    ASSERT_TRUE(recipe->isEnabled());

    shop->buyDiaUse(11);
    EXPECT_EQ(species->getState(), BEE_DATA_STATE_RELEASED);
    EXPECT_TRUE(species->getIsRecipeNew());
    EXPECT_TRUE(common()->getIsMenuRecipeNew());
    EXPECT_EQ(diamonds()->getMoney(), 7);
    EXPECT_FALSE(pending());
    EXPECT_FALSE(recipe->isEnabled());
    EXPECT_TRUE(recipe->getChildByTag(DiaUseMenuItem::TAG_NONE_MARK)->isVisible());
    HNYGameInfoLayer* info = HNYGameScene::sharedInstance()->getInfoLayer();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->getChildByTag(HNYGameInfoLayer::TAG_RECIPE_NEW)->isVisible());

    // Known now: not sold again, nothing paid, but the purchase still sounds.
    m_audio.clearCalls();
    shop->buyDiaUse(11);
    EXPECT_EQ(diamonds()->getMoney(), 7);
    EXPECT_EQ(countEffect("game_diamond.mp3"), 1);
}

TEST_F(ShopLayerTest, ADiamondPurchaseGoesThroughTheDialogOnTheDiamondTab) {
    HNYGameShopLayer* shop = openShop();
    setAccount(diamonds(), 5);
    // From an empty account the 500 honey at the end can come from this purchase alone.
    setAccount(honey(), 0);
    clickTab(shop, SHOP_TYPE_DIA_USE);
    tap(cardCentre(0).x, cardCentre(0).y);
    MoneyDialogSprite* dialog = shop->getMoneyDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->getMessageLabel()->getString(),
              "ハニーをふやす(ハニー×500)\nを購入しますか？");
    EXPECT_EQ(dialog->getPriceLabel()->getString(), "1");
    run(0.3);
    // The same dialog serves both currencies, and yes must lead to the purchase of the tab that is
    // open: entry 1 here is honey for a diamond, not a room.
    const pollen::Vec2 yes = dialogButton(shop, MoneyDialogSprite::TAG_YES);
    tap(yes.x, yes.y);
    EXPECT_EQ(diamonds()->getMoney(), 4);
    EXPECT_EQ(honey()->getMoney(), 500);
}

// --- Store purchase -------------------------------------------------------------------------

TEST_F(ShopLayerTest, AStorePurchaseCoversTheListUntilItEnds) {
    struct Case {
        bool success;
        int credited;
    };
    // Has to be set before openShop(), otherwise the purchase tab would be hidden and could not be
    // tapped.
    m_bridge->ios = true;
    HNYGameShopLayer* shop = openShop();
    // Tells the shop that the product data has arrived. Without it the cover would stand over the
    // list as soon as the tab opens.
    m_bridge->onUpdatePurchaseGetinfoState(SHOP_PURCHASE_INFO_STATE_READY);
    // The failing purchase runs second on the same shop, which also shows that a finished purchase
    // leaves the shop ready for another.
    for (const Case& c : {Case{true, 5}, Case{false, 0}}) {
        SCOPED_TRACE(c.success);
        setAccount(diamonds(), 3);
        m_bridge->calls.clear();
        // The purchase tab, tapped like the player would.
        auto* tab = static_cast<TabMenuItem*>(shop->getTabItems()->objectAtIndex(2));
        const pollen::Vec2 tabPoint =
            tab->getParent()->convertToWorldSpace(tab->getPosition() + pollen::Vec2(42, 15));
        tap(tabPoint.x, tabPoint.y);
        ASSERT_EQ(shop->getType(), SHOP_TYPE_DIA_BUY);
        EXPECT_FALSE(shop->getCoverMenu()->isVisible());

        tap(cardCentre(0).x, cardCentre(0).y);
        // The card goes straight to the bridge with its product id; there is no dialog of the
        // game's own between them.
        EXPECT_TRUE(m_bridge->has("startPurchase|vo.zorava.buzzkin.charge1"));
        EXPECT_EQ(shop->getIsPurchasing(), 1);
        EXPECT_TRUE(shop->getCoverMenu()->isVisible());
        EXPECT_EQ(shop->getCoverTitle()->getString(), "購入中");
        EXPECT_TRUE(shop->getIndicator()->isVisible());

        // The cover swallows taps on the list beneath it.
        tap(cardCentre(1).x, cardCentre(1).y);
        EXPECT_FALSE(m_bridge->has("startPurchase|vo.zorava.buzzkin.charge2"));
        // The log line shows that the cover's item took the tap, so the missing request is not
        // just a tap that missed.
        EXPECT_TRUE(hasLog("cover was tapped"));
        // Refreshes keep the cover while the purchase runs.
        m_bridge->onUpdatePurchaseGetinfoState(SHOP_PURCHASE_INFO_STATE_READY);
        EXPECT_EQ(shop->getCoverTitle()->getString(), "購入中");

        // Plays the phone's answer. The success row credits 5, the diamonds of product 1, and the
        // failure row none, but both must end the purchase and take the cover away.
        m_bridge->onEndPurchase("vo.zorava.buzzkin.charge1", c.success);
        EXPECT_EQ(shop->getIsPurchasing(), 0);
        EXPECT_FALSE(shop->getCoverMenu()->isVisible());
        EXPECT_EQ(diamonds()->getMoney(), 3 + c.credited);
        // The status box shows the diamonds after the credit.
        EXPECT_EQ(text(shop->getChildByTag(TabFrameLayer::TAG_STATUS_LABEL_1)),
                  std::to_string(3 + c.credited));
        // Leaves the purchase tab, so that the next pass opens it with a tap again.
        clickTab(shop, SHOP_TYPE_SHOP);
    }
}

TEST_F(ShopLayerTest, TheCoverFollowsTheStoreState) {
    struct Case {
        int state;
        const char* title;  ///< null: no cover
        const char* detail;
        bool indicator;
    };
    // State 2 shows no cover, 3 and 4 share a title but differ in detail, and 7 and 0 both count
    // as loading.
    const Case cases[] = {
        {2, nullptr, nullptr, false},
        {3, "データの読み込みに失敗しました", "アプリ内課金が制限されているため、購入できません。",
         false},
        {4, "データの読み込みに失敗しました", "インターネットにつながっていない可能性があります。",
         false},
        {7, "読み込み中", nullptr, true},
        {0, "読み込み中", nullptr, true},
    };
    m_bridge->ios = true;
    HNYGameShopLayer* shop = openShop();
    clickTab(shop, SHOP_TYPE_DIA_BUY);
    // All states run on one shop, so each must also undo the last: going from 4 to 7 has to hide
    // the detail and bring up the indicator.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        m_bridge->onUpdatePurchaseGetinfoState(c.state);
        pollen::Menu* cover = shop->getCoverMenu();
        EXPECT_EQ(cover->isVisible(), c.title != nullptr);
        // Checked along with visibility, because a hidden cover that still took touches would
        // block the list.
        EXPECT_EQ(cover->isTouchEnabled(), c.title != nullptr);
        EXPECT_EQ(shop->getCoverTitle()->isVisible(), c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(shop->getCoverTitle()->getString(), c.title);
        }
        EXPECT_EQ(shop->getCoverDetail()->isVisible(), c.detail != nullptr);
        if (c.detail) {
            EXPECT_EQ(shop->getCoverDetail()->getString(), c.detail);
        }
        EXPECT_EQ(shop->getIndicator()->isVisible(), c.indicator);
    }
    shop->showCover(SHOP_COVER_TYPE_PURCHASING);
    EXPECT_EQ(shop->getCoverDetail()->getString(),
              "※購入処理はお時間がかかることがあります。\n"
              "※処理が完了しない場合は、インターネットがつながる場所で\n"
              "　本体の再起動をすることで復帰することができます。");
    // The other tabs never show the cover.
    clickTab(shop, SHOP_TYPE_SHOP);
    EXPECT_FALSE(shop->getCoverMenu()->isVisible());
}

TEST_F(ShopLayerTest, TheIndicatorTurnsOnlyWhileShown) {
    HNYGameShopLayer* shop = openShop();
    pollen::Sprite* indicator = shop->getIndicator();
    // The cover is down, so half a second must not move the indicator.
    run(0.5);
    EXPECT_FLOAT_EQ(indicator->getRotation(), 0.f);
    shop->showCover(SHOP_COVER_TYPE_LOADING);
    run(0.35);
    const float turned = indicator->getRotation();
    // At least two steps of 30 degrees fit into 0.35 s. The exact count is left open, since it
    // depends on how the frames fall.
    EXPECT_GE(turned, 60.f);
    EXPECT_FLOAT_EQ(std::fmod(turned, 30.f), 0.f);
    shop->hideCover();
    run(0.5);
    // Hiding stops the turning and keeps the angle; it does not go back to 0.
    EXPECT_FLOAT_EQ(indicator->getRotation(), turned);
}

// --- Badges, tabs and closing ---------------------------------------------------------------

TEST_F(ShopLayerTest, TabBadgesShowOnceAndTheirFlagsAreClearedByTheirTab) {
    HNYGameShopLayer* shop = openShop();
    // Set after the shop is open, because opening it on the honey tab would already have used up
    // the first flag.
    common()->setIsTabShopNew(true);
    common()->setIsTabDiaUseNew(true);
    shop->show();
    EXPECT_TRUE(shop->getChildByTag(2001)->isVisible());
    EXPECT_TRUE(shop->getChildByTag(2002)->isVisible());
    // The badge is drawn from the flag and the flag cleared in the same refresh, so the badge is
    // visible here while its flag is already false.
    EXPECT_FALSE(common()->getIsTabShopNew());
    EXPECT_TRUE(common()->getIsTabDiaUseNew());
    // The cleared flag is saved at once, so the badge does not come back with the next start.
    EXPECT_FALSE(pending());

    // This refresh reads the cleared flag and hides the first badge. The second keeps its flag
    // until its own tab is opened, however often the list is refreshed.
    shop->updateList();
    EXPECT_FALSE(shop->getChildByTag(2001)->isVisible());
    EXPECT_TRUE(shop->getChildByTag(2002)->isVisible());

    clickTab(shop, SHOP_TYPE_DIA_USE);
    EXPECT_TRUE(shop->getChildByTag(2002)->isVisible());
    EXPECT_FALSE(common()->getIsTabDiaUseNew());
    shop->updateList();
    EXPECT_FALSE(shop->getChildByTag(2002)->isVisible());
}

TEST_F(ShopLayerTest, TabsSwitchListsAndTheShopReopensOnTheLastTab) {
    m_bridge->ios = true;
    HNYGameShopLayer* shop = openShop();
    ScrollSprite* lists[] = {shop->getScrollSprite(), shop->getDiaUseSprite(),
                             shop->getDiaBuySprite()};
    // The honey tab comes last because the shop starts on it; that way each click is a real change
    // of tab.
    for (int type : {SHOP_TYPE_DIA_USE, SHOP_TYPE_DIA_BUY, SHOP_TYPE_SHOP}) {
        SCOPED_TRACE(type);
        m_audio.clearCalls();
        clickTab(shop, type);
        EXPECT_EQ(shop->getType(), type);
        EXPECT_EQ(countEffect("game_control_open.mp3"), 1);
        for (int k = 0; k < 3; ++k) {
            // Relies on the tab types being 0, 1 and 2 in the order of the lists array.
            EXPECT_EQ(lists[k]->isVisible(), k == type);
            EXPECT_EQ(lists[k]->isTouchEnabled(), k == type);
        }
        EXPECT_EQ(shop->getInfoType(), type == SHOP_TYPE_SHOP ? TAB_FRAME_INFO_TYPE_SHOP_HONEY
                                                              : TAB_FRAME_INFO_TYPE_SHOP_DIAMOND);
    }
    clickTab(shop, SHOP_TYPE_DIA_USE);
    shop->hide();
    EXPECT_FALSE(shop->isVisible());
    // Hiding the layer is not enough: each list must stop taking touches, or it would catch swipes
    // meant for the field below.
    for (ScrollSprite* list : lists) EXPECT_FALSE(list->isTouchEnabled());
    shop->show();
    EXPECT_EQ(shop->getType(), SHOP_TYPE_DIA_USE);
    EXPECT_TRUE(lists[1]->isTouchEnabled());
    // An unknown type falls back to the honey tab instead of leaving no list shown.
    shop->setType(9);
    EXPECT_EQ(shop->getType(), SHOP_TYPE_SHOP);
}

TEST_F(ShopLayerTest, TheCloseButtonHidesTheShopWithTheCloseSound) {
    HNYGameShopLayer* shop = openShop();
    // The box is used as screen coordinates without conversion, which holds while the button's
    // parents stand at the origin.
    const pollen::Rect box = shop->getCloseItem()->getBoundingBox();
    tap(box.getMidX(), box.getMidY());
    EXPECT_FALSE(shop->isVisible());
    EXPECT_EQ(countEffect("game_control_close.mp3"), 1);
}

TEST_F(ShopLayerTest, TheShopObservesTheStoreOnlyWhileOnStage) {
    HNYGameShopLayer* shop = openShop();
    pollen::NotificationCenter* center = pollen::NotificationCenter::getInstance();
    // Counted as a baseline and compared by difference, because others observe the same
    // notifications.
    const size_t ends = center->observerCount(NOTIFICATION_END_PURCHASE);
    const size_t states = center->observerCount(NOTIFICATION_UPDATE_PURCHASE_GETINFO_STATE);
    EXPECT_GE(ends, 2u);  // the game manager credits, the shop refreshes
    EXPECT_GE(states, 1u);
    // Holds a reference so that the layer outlives its removal. The observers must go when it
    // leaves the stage, not when it is destroyed.
    pollen::RefPtr<HNYGameShopLayer> keep = shop;
    shop->removeFromParent();
    EXPECT_EQ(center->observerCount(NOTIFICATION_END_PURCHASE), ends - 1);
    EXPECT_EQ(center->observerCount(NOTIFICATION_UPDATE_PURCHASE_GETINFO_STATE), states - 1);
}

// --- With the game's resources ------------------------------------------------------------

class ShopResourcesTest : public DialogFixture {};

// Draws each tab, the covers and both kinds of dialog with the game's real pictures and then
// searches the log for complaints. Here the pictures themselves are on trial, where the tests
// above use plain white frames.
TEST_F(ShopResourcesTest, EveryTabCoverAndTheDialogDrawWithNothingMissing) {
    auto bridge = std::make_unique<ShopBridge>();
    bridge->ios = true;
    OsUtils::setSharedUtils(std::move(bridge));
    pollen::SoftwareRenderer renderer(pollen::Size(320.f, 480.f), 1.f);
    // Nodes must really be drawn for a missing picture to be logged. The director keeps a bare
    // pointer to this local renderer.
    pollen::Director::getInstance()->setRenderer(&renderer);
    HNYGameScene* scene = startGameScene();
    auto* shop = dynamic_cast<HNYGameShopLayer*>(scene->getShopLayer());
    if (!shop) {
        shop = HNYGameShopLayer::create();
        scene->addChild(shop, 11, 11);
    }
    // Drops what the scene logged while starting, so that a complaint found below belongs to the
    // shop.
    m_log.clear();
    shop->show();
    run(0.1);
    for (int type : {SHOP_TYPE_DIA_USE, SHOP_TYPE_DIA_BUY, SHOP_TYPE_SHOP}) {
        shop->setType(type);
        shop->updateList();
        run(0.1);
    }
    // Walks the cover types as consecutive numbers, both ends included; a type added outside this
    // range would not be drawn here.
    for (int cover = SHOP_COVER_TYPE_LOADING; cover <= SHOP_COVER_TYPE_RESTRICTED; ++cover) {
        shop->showCover(cover);
        run(0.2);
    }
    shop->hideCover();
    // No answer is given, so the callbacks may be null. The second show() reuses the dialog while
    // it is still open, which draws the other currency's picture too.
    shop->getMoneyDialog()->show("[巣を広げる(Lv.2)]\nを購入しますか？", MONEY_DIALOG_TYPE_HONEY,
                                 300, nullptr, nullptr);
    run(0.3);
    shop->getMoneyDialog()->show("[秘密のレシピ(No.14)]\nを購入しますか？",
                                 MONEY_DIALOG_TYPE_DIAMOND, 5, nullptr, nullptr);
    run(0.3);
    // Must be detached before the function ends, because the renderer is a local variable and the
    // director would keep a pointer to a destroyed object.
    pollen::Director::getInstance()->setRenderer(nullptr);
    for (const std::string& line : m_log) {
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("no picture"), std::string::npos) << line;
    }
}

}  // namespace
