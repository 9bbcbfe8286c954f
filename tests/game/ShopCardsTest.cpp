// The three kinds of shop card (what a refresh shows for an entry, the new badge, the pressed
// overlay and the veil, that a disabled card takes no tap) and the confirmation dialog.

#include <string>
#include <vector>

#include "Data/BeeDataEntity.h"
#include "GameTestFixture.h"
#include "Parts/DiaBuyMenuItem.h"
#include "Parts/DiaUseMenuItem.h"
#include "Parts/MoneyDialogSprite.h"
#include "Parts/ShopMenuItem.h"
#include "Utils/BitmapFontLabel.h"
#include "backend/headless/RecordingAudioBackend.h"
#include "core/AudioEngine.h"
#include "core/LabelBMFont.h"
#include "core/Menu.h"
#include "core/Scene.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"
#include "core/Touch.h"
#include "core/TouchDispatcher.h"

namespace {

// The two price colours the tests tell apart: DARK for a price that passed the card's money test
// or never went through it, RED for one above the spendable balance.
constexpr pollen::Color3B DARK{51, 51, 51};
constexpr pollen::Color3B RED{255, 51, 51};

// Registers an opaque white frame of w by h pixels under the given name, standing in for the
// game's artwork. The buffer holds four bytes per pixel, and the cast comes before the
// multiplication so that the size is worked out in size_t. Layout expectations further down are
// derived from the sizes passed here, so changing a size moves the expected positions too.
void addFrame(const std::string& name, int w, int h) {
    pollen::Texture2D* texture = pollen::Texture2D::createWithPixels(
        w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
    pollen::SpriteFrameCache::getInstance()->addSpriteFrame(
        pollen::SpriteFrame::createWithPixels(
            texture, pollen::Rect(0, 0, static_cast<float>(w), static_cast<float>(h))),
        name);
}

/// Records the cards tapped and the dialog's yes answers.
class Clicks : public pollen::Ref {
public:
    // The sender is stored as a plain pointer without a retain, so it may be compared with a card
    // that is still alive but must not outlive it.
    void onClick(pollen::Ref* sender) { senders.push_back(sender); }
    void onYes() { ++yes; }
    std::vector<pollen::Ref*> senders;
    int yes = 0;
};

// Shared ground for the card and dialog tests. The base fixture is set up first and torn down
// last, and in between the director, the frame cache and the audio engine are filled here and
// emptied again, so that nothing held by these singletons leaks into the next test.
class ShopCardsTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        // Card pictures are 80 by 90, which puts the middle of a card at (40, 45). The marks are
        // expected there, and the touch test aims there.
        for (const char* name :
             {"game_list_shop_room_u.png", "game_list_shop_home_u.png",
              "game_list_shop_flower_u.png", "game_list_shop_reward_u.png",
              "game_list_shop_diamond_u.png", "game_list_shop_honey_u.png",
              "game_list_shop_honey_02_u.png", "game_list_shop_time_u.png",
              "game_list_shop_item_u.png", "game_list_shop_energy_u.png",
              "game_list_shop_recipe_01_u.png", "game_list_shop_recipe_02_u.png",
              "game_list_shop_recipe_03_u.png", "game_list_shop_purchase_01_u.png",
              "game_list_shop_purchase_02_u.png", "game_list_make_black.png",
              "game_list_make_white.png"})
            addFrame(name, 80, 90);
        for (const char* name :
             {"game_new.png", "game_list_none.png", "game_list_short.png", "game_list_lock.png"})
            addFrame(name, 40, 40);
        // The dialog picture is 280 by 200, so its vertical centre line is x = 140. The button,
        // icon and message positions checked later are measured against it.
        addFrame("game_dialog.png", 280, 200);
        for (const char* name :
             {"game_btn_yes_u.png", "game_btn_yes_d.png", "game_btn_no_u.png", "game_btn_no_d.png"})
            addFrame(name, 100, 40);
        for (const char* name : {"game_dialog_honey.png", "game_dialog_diamond.png"})
            addFrame(name, 30, 30);
        // The engine is handed the address of a fixture member, so TearDown has to detach it
        // before the fixture is destroyed.
        pollen::AudioEngine::getInstance()->setBackend(&m_audio);
    }
    void TearDown() override {
        pollen::AudioEngine::getInstance()->setBackend(nullptr);
        pollen::Director::getInstance()->reset();
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        GameTestFixture::TearDown();
    }

    // Brings the spendable balance to amount less reserved: it spends what is usable, adds the new
    // amount, then sets part of it aside. With 300 and 250 the player can spend 50. A reservation
    // made by an earlier call is not lifted here, which is why the usable amount is spent rather
    // than the total.
    static void setAccount(HNYMoneyInfoEntity* account, int amount, int reserved = 0) {
        account->useMoney(account->getUsableMoney());
        account->addMoney(amount);
        if (reserved > 0) account->reserveMoney(reserved);
    }
    // The tag must belong to an existing child, since the result is dereferenced directly; frameOf
    // and labelText share this precondition.
    static bool shown(pollen::Node* card, int tag) { return card->getChildByTag(tag)->isVisible(); }
    static std::string frameOf(pollen::Node* card, int tag) {
        return card->getChildByTag(tag)->getShownFrameName();
    }
    // The cast is unchecked, so the tag has to be that of a bitmap-font label.
    static std::string labelText(pollen::Node* card, int tag) {
        return static_cast<pollen::LabelBMFont*>(card->getChildByTag(tag))->getString();
    }

    // Builds an entry in the normal state. The enable, lock and new flags keep the values create()
    // gives them, and the tests that expect an affordable card to be enabled without calling
    // setEnable depend on those defaults.
    static ShopDataEntity* shopEntry(unsigned int id, unsigned int honey, const char* subName) {
        ShopDataEntity* entry = ShopDataEntity::create();
        entry->setId(id);
        entry->setState(SHOP_DATA_STATE_NORMAL);
        entry->setHoney(honey);
        entry->setSubName(subName);
        return entry;
    }
    // Sets just the id and the price; a test that needs a lock or the new flag sets it on the
    // returned entry.
    static DiaUseDataEntity* diaUseEntry(unsigned int id, unsigned int diamond) {
        DiaUseDataEntity* entry = DiaUseDataEntity::create();
        entry->setId(id);
        entry->setDiamond(diamond);
        return entry;
    }

    // Counts exact matches of the file name among the effects recorded so far. A test with several
    // rounds has to clear the recorder between them, or earlier sounds are counted again.
    int countEffect(const std::string& file) const {
        const auto played = m_audio.getPlayedEffects();
        return static_cast<int>(std::count(played.begin(), played.end(), file));
    }
    // Starts an empty scene and runs one loop of zero length, so that the director takes the scene
    // up without animation time passing. Dialogs and menus are added to it afterwards.
    static pollen::Scene* runScene() {
        pollen::Scene* scene = pollen::Scene::create();
        pollen::Director::getInstance()->runWithScene(scene);
        pollen::Director::getInstance()->mainLoop(0.f);
        return scene;
    }
    /// Frames of 1/60 s with the clock moving along.
    void run(double seconds) {
        // The small tolerance absorbs the rounding error of adding 1/60 repeatedly. Without it a
        // sum landing just under the target would cost one frame too many; run(0.3) is meant to be
        // 18 frames. The clock moves before the loop, so a frame already sees its own time.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            m_clock.advance(1.0 / 60.0);
            pollen::Director::getInstance()->mainLoop(1.f / 60.f);
        }
    }

    /// A finger down and up at a point of the card, through the touch dispatcher.
    static void tap(const pollen::Vec2& p) {
        // The reference keeps the touch alive over both calls, and the same object is used for
        // down and up so that the dispatcher sees one finger. No frame runs in between.
        pollen::RefPtr<pollen::Touch> touch = pollen::Touch::create(0, p);
        pollen::TouchDispatcher* dispatcher = pollen::Director::getInstance()->getTouchDispatcher();
        dispatcher->touchesBegan({touch.get()});
        dispatcher->touchesEnded({touch.get()});
    }

    pollen::RecordingAudioBackend m_audio;
};

// --- Honey-shop card ------------------------------------------------------------------------

TEST_F(ShopCardsTest, HoneyCardRefreshFollowsPriceLockAndEnable) {
    // One row of inputs and expected results. enable and lock go into the entry, while enabled is
    // what the card should end up as; honey is the total put in and reserved the part of it that
    // cannot be spent.
    struct Case {
        const char* what;
        unsigned int id;
        unsigned int price;
        bool enable, lock;
        int honey, reserved;
        bool enabled;
        pollen::Color3B priceColor;
        const char* priceText;
        bool lockMark;
        const char* mark;  ///< the mark over the veil besides the lock, null for none
    };
    const char* SHORT = "game_list_short.png";
    const char* NONE = "game_list_none.png";
    // The rows pin down which reason wins. A balance equal to the price is enough (500 against
    // 500), and 300 with 250 reserved leaves 50, too little for 100. A lock hides the short mark,
    // and an upgrade at its top shows the none mark instead of the short one, yet in both cases
    // the price still turns red when it is too high. For this card the colour is therefore
    // independent of the reason it is disabled.
    const Case cases[] = {
        {"affordable", 1, 100, true, false, 200, 0, true, DARK, "100", false, nullptr},
        {"exactly affordable", 3, 500, true, false, 500, 0, true, DARK, "500", false, nullptr},
        {"too dear", 1, 300, true, false, 200, 0, false, RED, "300", false, SHORT},
        {"reserved honey is not spendable", 2, 100, true, false, 300, 250, false, RED, "100", false,
         SHORT},
        {"locked", 2, 300, true, true, 1000, 0, false, DARK, "300", true, nullptr},
        {"locked and too dear", 3, 2000, true, true, 100, 0, false, RED, "2000", true, nullptr},
        {"upgrade at its top", 1, 15000, false, false, 20000, 0, false, DARK, "15000", false, NONE},
        {"at its top and too dear", 1, 15000, false, false, 100, 0, false, RED, "15000", false,
         NONE},
        {"reward offer shows no price", 4, 0, true, false, 0, 0, true, DARK, "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The balance is set before the refresh, because the refresh compares the price with what
        // is spendable at that moment.
        setAccount(HNYGameManager::sharedInstance()->getMoneyEt(), c.honey, c.reserved);
        ShopDataEntity* entry = shopEntry(c.id, c.price, "Lv.2");
        entry->setEnable(c.enable);
        entry->setLock(c.lock);
        entry->setLockComment(c.lock ? "Lv.3で解放" : "");
        ShopMenuItem* card = ShopMenuItem::create(entry, nullptr, nullptr);
        ASSERT_NE(card, nullptr);
        card->updateDataEt(entry);

        EXPECT_EQ(card->isEnabled(), c.enabled);
        EXPECT_EQ(card->getPriceLabel()->getString(), c.priceText);
        EXPECT_EQ(card->getPriceLabel()->getColor(), c.priceColor);
        // The veil is the visible side of being disabled, so it is expected to be the exact
        // opposite of the enabled flag.
        EXPECT_EQ(shown(card, ShopMenuItem::TAG_VEIL), !c.enabled);
        EXPECT_EQ(shown(card, ShopMenuItem::TAG_LOCK_MARK), c.lockMark);
        EXPECT_EQ(shown(card, ShopMenuItem::TAG_LOCK_TEXT), c.lockMark);
        if (c.lockMark) {
            EXPECT_EQ(labelText(card, ShopMenuItem::TAG_LOCK_TEXT), "Lv.3で解放");
        }
        // One node serves both the short and the none mark, so visibility is tested first and the
        // frame tells which of the two it is.
        EXPECT_EQ(shown(card, ShopMenuItem::TAG_NONE_MARK), c.mark != nullptr);
        if (c.mark) {
            EXPECT_EQ(frameOf(card, ShopMenuItem::TAG_NONE_MARK), c.mark);
        }
        // This compares the card with its own id-to-frame mapping, so it shows that the two agree.
        // Literal file names are checked in the layout test.
        EXPECT_EQ(card->getShownFrameName(), ShopMenuItem::frameNameForId(c.id));
    }
}

TEST_F(ShopCardsTest, HoneyCardLayoutAndSubTitle) {
    // Text scales are a fixed factor times the game's scale, whereas the new badge is expected at
    // a plain 0.6.
    const float scale = HNYGameManager::sharedInstance()->getScale();
    ShopDataEntity* rooms = shopEntry(1, 100, "4個目");
    ShopMenuItem* card = ShopMenuItem::create(rooms, nullptr, nullptr);
    EXPECT_EQ(card->getContentSize(), pollen::Size(80, 90));
    EXPECT_EQ(card->getShownFrameName(), "game_list_shop_room_u.png");

    pollen::LabelBMFont* subTitle = card->getSubTitleLabel();
    EXPECT_EQ(subTitle->getString(), "4個目");
    EXPECT_TRUE(subTitle->isVisible());
    EXPECT_EQ(subTitle->getPosition(), pollen::Vec2(40, 30));
    EXPECT_FLOAT_EQ(subTitle->getScale(), 0.75f * scale);
    EXPECT_EQ(subTitle->getFntFile(), "fnt_24_b_stroke.fnt");
    EXPECT_EQ(card->getChildByTag(ShopMenuItem::TAG_NEW)->getPosition(), pollen::Vec2(40, 50));
    EXPECT_FLOAT_EQ(card->getChildByTag(ShopMenuItem::TAG_NEW)->getScale(), 0.6f);
    // The price is anchored at its right edge, 12 units in from the card's right side (80 - 12 =
    // 68), so a longer number grows to the left and stays on the card.
    EXPECT_EQ(card->getPriceLabel()->getAnchorPoint(), pollen::Vec2(1, 0.5f));
    EXPECT_EQ(card->getPriceLabel()->getPosition(), pollen::Vec2(68, 15));
    EXPECT_FLOAT_EQ(card->getPriceLabel()->getScale(), 0.8f * scale);
    EXPECT_FLOAT_EQ(card->getLockLabel()->getRotation(), -15.f);
    EXPECT_FLOAT_EQ(card->getLockLabel()->getScale(), 0.9f * scale);
    // The three marks share the card's centre, so their stacking order decides what is seen. It
    // equals the tag number, which means that renumbering the tags would also change the drawing
    // order.
    for (int tag :
         {ShopMenuItem::TAG_NONE_MARK, ShopMenuItem::TAG_LOCK_MARK, ShopMenuItem::TAG_LOCK_TEXT}) {
        EXPECT_EQ(card->getChildByTag(tag)->getPosition(), pollen::Vec2(40, 45)) << tag;
        EXPECT_EQ(card->getChildByTag(tag)->getZOrder(), tag);
    }
    EXPECT_EQ(card->getChildByTag(ShopMenuItem::TAG_VEIL)->getAnchorPoint(), pollen::Vec2(0, 0));

    // The diamond's card has no sub-title.
    ShopDataEntity* diamond = shopEntry(5, 1000, "ダイヤ×1");
    // The same card is refreshed with a different entry: the picture has to follow the new id, and
    // the sub-title has to be hidden although this entry carries one.
    card->updateDataEt(diamond);
    EXPECT_FALSE(card->getSubTitleLabel()->isVisible());
    EXPECT_EQ(card->getShownFrameName(), "game_list_shop_diamond_u.png");
}

// Walks one card across the price boundary. 299 is one short of 300, and adding a single unit must
// undo everything the first refresh did: the red price, the disabled state, the mark and the veil.
TEST_F(ShopCardsTest, HoneyPriceTurnsDarkOnceEnoughHoneyIsSpendable) {
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    setAccount(honey, 299);
    ShopDataEntity* nest = shopEntry(2, 300, "Lv.2");
    ShopMenuItem* card = ShopMenuItem::create(nest, nullptr, nullptr);
    card->updateDataEt(nest);
    EXPECT_EQ(card->getPriceLabel()->getColor(), RED);
    EXPECT_FALSE(card->isEnabled());

    honey->addMoney(1);
    // The card is refreshed by hand after the balance changes; the test does not expect it to
    // follow the account by itself.
    card->updateDataEt(nest);
    EXPECT_EQ(card->getPriceLabel()->getColor(), DARK);
    EXPECT_TRUE(card->isEnabled());
    EXPECT_FALSE(shown(card, ShopMenuItem::TAG_NONE_MARK));
    EXPECT_FALSE(shown(card, ShopMenuItem::TAG_VEIL));
}

// The new flag lives in the data entry, and a refresh writes to it: the badge takes its value from
// the flag, then the flag is cleared. The first refresh therefore shows the badge and the second
// hides it. Both the honey card and the diamond card keep this rule.
TEST_F(ShopCardsTest, NewBadgeShowsOnceAndTheFlagIsCleared) {
    ShopDataEntity* shopEt = shopEntry(2, 300, "Lv.2");
    shopEt->setIsNew(true);
    ShopMenuItem* shopCard = ShopMenuItem::create(shopEt, nullptr, nullptr);
    // Building the card does not count as the player seeing it.
    EXPECT_TRUE(shopEt->getIsNew());
    shopCard->updateDataEt(shopEt);
    EXPECT_TRUE(shown(shopCard, ShopMenuItem::TAG_NEW));
    EXPECT_FALSE(shopEt->getIsNew());
    EXPECT_EQ(shopCard->getState(), SHOP_DATA_STATE_NORMAL);
    shopCard->updateDataEt(shopEt);
    EXPECT_FALSE(shown(shopCard, ShopMenuItem::TAG_NEW));

    DiaUseDataEntity* diaEt = diaUseEntry(4, 1);
    diaEt->setIsNew(true);
    DiaUseMenuItem* diaCard = DiaUseMenuItem::create(diaEt, nullptr, nullptr);
    EXPECT_TRUE(diaEt->getIsNew());
    diaCard->updateDataEt(diaEt);
    EXPECT_TRUE(shown(diaCard, DiaUseMenuItem::TAG_NEW));
    EXPECT_FALSE(diaEt->getIsNew());
    diaCard->updateDataEt(diaEt);
    EXPECT_FALSE(shown(diaCard, DiaUseMenuItem::TAG_NEW));
}

// --- Diamond-use card -----------------------------------------------------------------------

TEST_F(ShopCardsTest, DiamondCardRefreshFollowsPriceLockAndSecretRecipes) {
    // As for the honey card, but with a species state in place of the enable flag, because a
    // recipe card is ruled out by the species it would release.
    struct Case {
        const char* what;
        unsigned int id;
        unsigned int price;
        bool lock;
        int speciesState;  ///< of the species the entry releases, -1 for none
        int diamonds;
        bool enabled;
        pollen::Color3B priceColor;
        bool lockMark;
        const char* mark;  ///< the mark over the veil besides the lock, null for none
    };
    const char* SHORT = "game_list_short.png";
    const char* NONE = "game_list_none.png";
    // A recipe can be bought while its species is locked; once that species is released or
    // collected the card shows the none mark. The collected row has 0 diamonds against a price of
    // 10 and still expects a dark price, since the price test is skipped for a card already
    // disabled. The honey card differs here and turns red. The first recipe row also covers an
    // exact match, 5 diamonds for a price of 5.
    const Case cases[] = {
        {"affordable pack", 1, 1, false, -1, 3, true, DARK, false, nullptr},
        {"too dear", 2, 10, false, -1, 3, false, RED, false, SHORT},
        {"locked boost", 4, 1, true, -1, 3, false, DARK, true, nullptr},
        {"recipe of a locked species", 11, 5, false, BEE_DATA_STATE_LOCKED, 5, true, DARK, false,
         nullptr},
        {"recipe of a released species", 11, 5, false, BEE_DATA_STATE_RELEASED, 5, false, DARK,
         false, NONE},
        {"recipe of a species found", 12, 10, false, BEE_DATA_STATE_COLLECTED, 0, false, DARK,
         false, NONE},
        {"recipe locked by level", 13, 30, true, BEE_DATA_STATE_LOCKED, 100, false, DARK, true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setAccount(HNYGameManager::sharedInstance()->getDiamondEt(), c.diamonds);
        // The species state sits in a shared manager and outlasts the row, so a row about a recipe
        // sets its own state. Rows with -1 leave the manager alone and do not look up a species.
        if (c.speciesState >= 0) {
            BeeDataManager::sharedInstance()
                ->getDataAtId(DiaUseMenuItem::recipeSpeciesForId(c.id))
                ->setState(c.speciesState);
        }
        DiaUseDataEntity* entry = diaUseEntry(c.id, c.price);
        entry->setLock(c.lock);
        entry->setLockComment(c.lock ? "Lv.6で解放" : "");
        DiaUseMenuItem* card = DiaUseMenuItem::create(entry, nullptr, nullptr);
        ASSERT_NE(card, nullptr);
        card->updateDataEt(entry);

        EXPECT_EQ(card->isEnabled(), c.enabled);
        EXPECT_EQ(card->getPriceLabel()->getString(), std::to_string(c.price));
        EXPECT_EQ(card->getPriceLabel()->getColor(), c.priceColor);
        EXPECT_EQ(shown(card, DiaUseMenuItem::TAG_VEIL), !c.enabled);
        EXPECT_EQ(shown(card, DiaUseMenuItem::TAG_LOCK_MARK), c.lockMark);
        EXPECT_EQ(shown(card, DiaUseMenuItem::TAG_LOCK_TEXT), c.lockMark);
        if (c.lockMark) {
            EXPECT_EQ(labelText(card, DiaUseMenuItem::TAG_LOCK_TEXT), "Lv.6で解放");
        }
        EXPECT_EQ(shown(card, DiaUseMenuItem::TAG_NONE_MARK), c.mark != nullptr);
        if (c.mark) {
            EXPECT_EQ(frameOf(card, DiaUseMenuItem::TAG_NONE_MARK), c.mark);
        }
        EXPECT_EQ(card->getShownFrameName(), DiaUseMenuItem::frameNameForId(c.id));
    }
}

// A refresh that finds the card disabled leaves the price colour as the previous refresh set it.
// The steps go from too dear (0 for a price of 3), to locked with 10 in hand, to unlocked; the
// colour is worked out again in the last step alone.
TEST_F(ShopCardsTest, DiamondCardDisabledBeforeThePriceTestKeepsItsPriceColour) {
    HNYMoneyInfoEntity* diamonds = HNYGameManager::sharedInstance()->getDiamondEt();
    setAccount(diamonds, 0);
    DiaUseDataEntity* entry = diaUseEntry(3, 3);
    DiaUseMenuItem* card = DiaUseMenuItem::create(entry, nullptr, nullptr);
    card->updateDataEt(entry);
    EXPECT_EQ(card->getPriceLabel()->getColor(), RED);

    // Now locked: the price test does not run, so the red stays although it is affordable.
    setAccount(diamonds, 10);
    entry->setLock(true);
    card->updateDataEt(entry);
    EXPECT_EQ(card->getPriceLabel()->getColor(), RED);
    EXPECT_TRUE(shown(card, DiaUseMenuItem::TAG_LOCK_MARK));

    entry->setLock(false);
    card->updateDataEt(entry);
    EXPECT_EQ(card->getPriceLabel()->getColor(), DARK);
    EXPECT_TRUE(card->isEnabled());
}

// --- Store-product card ---------------------------------------------------------------------

TEST_F(ShopCardsTest, ProductCardShowsTheStoresPriceAndItsEnableFlag) {
    // A product card knows its price just as text from the store, so there is no balance to
    // compare: the string is shown unchanged and the entry's enable flag decides the rest. Before
    // a price arrives the label is empty but the card is enabled.
    DiaBuyDataEntity* product = DiaBuyDataEntity::create();
    product->setId(2);
    product->setProductId("vo.zorava.buzzkin.charge2");
    DiaBuyMenuItem* card = DiaBuyMenuItem::create(product, nullptr, nullptr);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getShownFrameName(), "game_list_shop_purchase_02_u.png");
    EXPECT_EQ(card->getPriceLabel()->getString(), "");
    EXPECT_TRUE(card->isEnabled());

    struct Case {
        const char* price;
        bool enable;
    };
    // One card goes through the three rows in turn, so the last row also proves that it recovers
    // after having been disabled with an empty price.
    for (const Case& c : {Case{"¥360", true}, Case{"", false}, Case{"$2.99", true}}) {
        SCOPED_TRACE(c.price);
        product->setMoneyStr(c.price);
        product->setEnable(c.enable);
        card->updateDataEt(product);
        EXPECT_EQ(card->getPriceLabel()->getString(), c.price);
        EXPECT_EQ(card->isEnabled(), c.enable);
        EXPECT_EQ(shown(card, DiaBuyMenuItem::TAG_VEIL), !c.enable);
    }
    // A null entry gives no card at all, so callers have to be ready for a null result.
    EXPECT_EQ(DiaBuyMenuItem::create(nullptr, nullptr, nullptr), nullptr);
}

// --- Touch ----------------------------------------------------------------------------------

TEST_F(ShopCardsTest, PressedOverlayFollowsTheFingerAndDisabledCardsTakeNoTap) {
    pollen::Scene* scene = runScene();
    // A new object starts with one reference and the smart pointer adds its own. Releasing the
    // first leaves the smart pointer as sole owner, so the recorder lives until the test ends.
    pollen::RefPtr<Clicks> clicks = new Clicks();
    clicks->release();
    const auto selector = POLLEN_MENU_SELECTOR(Clicks::onClick);

    // Both balances exceed the prices used here (100 honey and 1 diamond), so lack of money cannot
    // be what keeps a card from taking a tap.
    setAccount(HNYGameManager::sharedInstance()->getMoneyEt(), 1000);
    setAccount(HNYGameManager::sharedInstance()->getDiamondEt(), 10);
    ShopDataEntity* shopEt = shopEntry(1, 100, "4個目");
    DiaUseDataEntity* diaEt = diaUseEntry(1, 1);
    DiaBuyDataEntity* buyEt = DiaBuyDataEntity::create();
    buyEt->setId(1);
    // The three kinds are held through their common base class, so one loop can put them through
    // the same steps.
    std::vector<pollen::MenuItemSprite*> cards = {
        ShopMenuItem::create(shopEt, clicks.get(), selector),
        DiaUseMenuItem::create(diaEt, clicks.get(), selector),
        DiaBuyMenuItem::create(buyEt, clicks.get(), selector)};
    pollen::Menu* menu = pollen::Menu::create();
    // With the menu at the origin, card positions are also the points to touch. The cards start at
    // x = 0, 100 and 200 and are 80 wide, so the 20 units between them keep a tap from reaching a
    // neighbour.
    menu->setPosition(0, 0);
    for (size_t i = 0; i < cards.size(); ++i) {
        cards[i]->setAnchorPoint(pollen::Vec2(0, 0));
        cards[i]->setPosition(100.f * static_cast<float>(i), 100.f);
        menu->addChild(cards[i]);
    }
    scene->addChild(menu);
    pollen::Director::getInstance()->mainLoop(0.f);

    for (size_t i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE(i);
        pollen::MenuItemSprite* card = cards[i];
        // The tags are written as numbers because the card is handled through its base class: 101
        // is the pressed overlay and 102 the veil, the same in the three card types.
        pollen::Node* pressed = card->getChildByTag(101);
        cards[i]->selected();
        EXPECT_TRUE(pressed->isVisible());
        cards[i]->unselected();
        EXPECT_FALSE(pressed->isVisible());

        // The middle of the card: half of 80 across and half of 90 up from y = 100. For the third
        // card this is (240, 145).
        const pollen::Vec2 centre(100.f * static_cast<float>(i) + 40.f, 145.f);
        tap(centre);
        // This stops the test on failure because the next line reads the first element. The list
        // is emptied afterwards so that the disabled tap can be checked against an empty one.
        ASSERT_EQ(clicks->senders.size(), 1u);
        EXPECT_EQ(clicks->senders[0], card);
        clicks->senders.clear();

        // Here setEnabled alone has to bring the veil up and take it away, without a refresh from
        // the data entry.
        card->setEnabled(false);
        EXPECT_TRUE(card->getChildByTag(102)->isVisible());
        tap(centre);
        EXPECT_TRUE(clicks->senders.empty());
        card->setEnabled(true);
        EXPECT_FALSE(card->getChildByTag(102)->isVisible());
    }
}

// --- Confirmation dialog --------------------------------------------------------------------

TEST_F(ShopCardsTest, DialogShowsTheQuestionTheCurrencyAndThePrice) {
    // Positions are in the dialog picture's own coordinates, with the middle at x = 140. The yes
    // button is anchored by its right edge at 132 and the no button by its left edge at 148, so a
    // gap of 16 stays between them whatever their widths.
    MoneyDialogSprite* dialog = MoneyDialogSprite::create();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    const float scale = HNYGameManager::sharedInstance()->getScale();
    pollen::Menu* menu = dialog->getButtonMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getTouchPriority(), -160);
    pollen::Node* yes = menu->getChildByTag(MoneyDialogSprite::TAG_YES);
    pollen::Node* no = menu->getChildByTag(MoneyDialogSprite::TAG_NO);
    EXPECT_EQ(yes->getPosition(), pollen::Vec2(132, 20));
    EXPECT_EQ(yes->getAnchorPoint(), pollen::Vec2(1, 0));
    EXPECT_EQ(no->getPosition(), pollen::Vec2(148, 20));
    EXPECT_EQ(no->getAnchorPoint(), pollen::Vec2(0, 0));
    EXPECT_EQ(dialog->getMessageLabel()->getPosition(), pollen::Vec2(140, 139));
    EXPECT_FLOAT_EQ(dialog->getMessageLabel()->getScale(), 1.2f * scale);
    EXPECT_EQ(dialog->getIconSprite()->getPosition(), pollen::Vec2(140, 100));
    EXPECT_EQ(dialog->getPriceLabel()->getPosition(), pollen::Vec2(185, 94));
    EXPECT_EQ(dialog->getPriceLabel()->getAnchorPoint(), pollen::Vec2(1, 0));
    EXPECT_EQ(dialog->getMoneySprite()->getPosition(), pollen::Vec2(294, 362));
    // The dialog listens to its money counter; this link is how the end of a count reaches it.
    EXPECT_EQ(dialog->getMoneySprite()->getDelegate(), dialog);

    struct Case {
        int type;
        const char* icon;  ///< null: neither icon nor price
    };
    // An unknown type such as 7 shows neither icon nor price. It comes last on purpose in terms of
    // state: the rows before it have made both visible, so show() must actively hide them.
    const Case cases[] = {{MONEY_DIALOG_TYPE_HONEY, "game_dialog_honey.png"},
                          {MONEY_DIALOG_TYPE_DIAMOND, "game_dialog_diamond.png"},
                          {7, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        dialog->show("[巣を広げる(Lv.2)]\nを購入しますか？", c.type, 300, nullptr, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // The square brackets are markup. They are taken out of the displayed text and the
        // characters between them are highlighted, which makes index 0 the first highlighted
        // character.
        EXPECT_EQ(dialog->getMessageLabel()->getString(), "巣を広げる(Lv.2)\nを購入しますか？");
        EXPECT_TRUE(dialog->getMessageLabel()->isHighlighted(0));
        EXPECT_EQ(dialog->getIconSprite()->isVisible(), c.icon != nullptr);
        EXPECT_EQ(dialog->getPriceLabel()->isVisible(), c.icon != nullptr);
        if (c.icon) {
            EXPECT_EQ(dialog->getIconSprite()->getShownFrameName(), c.icon);
            EXPECT_EQ(dialog->getPriceLabel()->getString(), "300");
        }
    }
}

// One dialog is opened four times, so show() has to make it answerable again, and each opening may
// deliver a single answer. Yes calls the target once without a closing sound; no plays the sound
// once and leaves the target alone.
TEST_F(ShopCardsTest, DialogIsAnsweredAtMostOnce) {
    pollen::Scene* scene = runScene();
    pollen::RefPtr<Clicks> clicks = new Clicks();
    clicks->release();
    MoneyDialogSprite* dialog = MoneyDialogSprite::create();
    scene->addChild(dialog);
    // The dialog picture spans (20, 140) to (300, 340): yes at x 52..152, no at x 168..268.
    const pollen::Vec2 yesPoint(100, 180), noPoint(220, 180);

    struct Case {
        const char* what;
        pollen::Vec2 first, second;
        int yes;
        int closeSounds;
    };
    const Case cases[] = {
        {"yes, then yes", yesPoint, yesPoint, 1, 0},
        {"yes, then no", yesPoint, noPoint, 1, 0},
        {"no, then yes", noPoint, yesPoint, 0, 1},
        {"no, then no", noPoint, noPoint, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks->yes = 0;
        // The recorder is shared by the four rows, so it is emptied to keep the sound count to
        // this one.
        m_audio.clearCalls();
        dialog->show("text", MONEY_DIALOG_TYPE_HONEY, 100, clicks.get(),
                     POLLEN_CALLFUNC_SELECTOR(Clicks::onYes));
        // Gives the dialog 0.3 s to finish opening before the first tap.
        run(0.3);
        tap(c.first);
        // Straight after: the picture is gone, the veil is still fading and the buttons are
        // answered.
        dialog->onButtonClick(dialog->getButtonMenu()->getChildByTag(MoneyDialogSprite::TAG_YES));
        // After another 0.2 s the dialog is expected to be hidden, and the second tap then lands
        // where a button used to be.
        run(0.2);
        EXPECT_FALSE(dialog->isVisible());
        tap(c.second);
        EXPECT_EQ(clicks->yes, c.yes);
        EXPECT_EQ(countEffect("game_control_close.mp3"), c.closeSounds);
    }
}

// The counter shows the dialog's currency as it stands, counting its latest change in.
TEST_F(ShopCardsTest, DialogCountsItsCurrencyUpToTheSpendableAmount) {
    struct Case {
        int type;
        int start;   ///< the balance when the dialog is built
        int change;  ///< then added (or spent, negative)
        const char* shown;
    };
    // The shown text is start plus change, for example 500000 - 359 = 499641. Both currencies are
    // covered with a rise and a fall.
    const Case cases[] = {
        {MONEY_DIALOG_TYPE_HONEY, 500000, -359, "499641"},
        {MONEY_DIALOG_TYPE_HONEY, 1000, 250, "1250"},
        {MONEY_DIALOG_TYPE_DIAMOND, 60, 1, "61"},
        {MONEY_DIALOG_TYPE_DIAMOND, 61, -3, "58"},
    };
    runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        HNYGameManager* manager = HNYGameManager::sharedInstance();
        HNYMoneyInfoEntity* honey = manager->getMoneyEt();
        HNYMoneyInfoEntity* diamond = manager->getDiamondEt();
        HNYMoneyInfoEntity* account = c.type == MONEY_DIALOG_TYPE_HONEY ? honey : diamond;
        HNYMoneyInfoEntity* other = account == honey ? diamond : honey;
        account->useMoney(account->getMoney());
        account->addMoney(c.start);
        // A marker value on the currency not shown: if the dialog cleared the change of the wrong
        // account, the 7 would be gone at the end.
        other->setLastChangeMoney(7);
        // The dialog is built before the balance changes, so show() has to read the account afresh
        // instead of relying on what it saw at creation.
        MoneyDialogSprite* dialog = MoneyDialogSprite::create();
        pollen::Director::getInstance()->getRunningScene()->addChild(dialog);
        // useMoney takes a positive amount, so a negative change is negated: -359 becomes a spend
        // of 359.
        if (c.change > 0)
            account->addMoney(c.change);
        else
            account->useMoney(-c.change);

        dialog->show("text", c.type, 100, nullptr, nullptr);
        // The count has to begin at the balance before the latest change and end at the present
        // one, such as 1000 to 1250.
        EXPECT_EQ(dialog->getMoneySprite()->getFromMoney(), c.start);
        EXPECT_EQ(dialog->getMoneySprite()->getToMoney(), c.start + c.change);
        // Long enough for the count to finish. At its end the label shows the final amount and the
        // change has been used up, so it would not be counted in a second time.
        run(1.5);
        EXPECT_EQ(dialog->getMoneySprite()->getMoneyLabel()->getString(), c.shown);
        EXPECT_EQ(account->getLastChangeMoney(), 0);
        EXPECT_EQ(other->getLastChangeMoney(), 7);  // the other currency's change is kept
    }
}

// The last change is cleared when the count ends, not when it starts. The counter is driven
// through updateMoney here, without show(), and -300 matches the step from 1000 to 700.
TEST_F(ShopCardsTest, DialogCounterEndSpendsTheLastHoneyChange) {
    runScene();
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    honey->setLastChangeMoney(-300);
    MoneyDialogSprite* dialog = MoneyDialogSprite::create();
    pollen::Director::getInstance()->getRunningScene()->addChild(dialog);
    dialog->updateMoney(1000, 700);
    EXPECT_EQ(dialog->getMoneySprite()->getToMoney(), 700);
    // Half a second in, the count is still running and the change must be intact; by 1.5 s in
    // total it has ended and the change is 0.
    run(0.5);
    EXPECT_EQ(honey->getLastChangeMoney(), -300);
    run(1.0);
    EXPECT_EQ(honey->getLastChangeMoney(), 0);
}

}  // namespace
