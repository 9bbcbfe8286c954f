// The recipe panel: its cards' costs, colours and silhouettes, the grid closing up over
// locked species, making buzzkins one at a time and in bulk, bulk mode stored with its sounds,
// and the tutorial's steps around the panel.

#include "Data/BeeTreasure.h"
#include "PanelTestSupport.h"
#include "Parts/RecipeMenuItem.h"
#include "Scenes/HNYGameBookLayer.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameRecipeLayer.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/ScrollSprite.h"

namespace {

// DARK is the text colour of a cost that can be paid and RED of one that cannot. As a tint, WHITE
// leaves a picture as it is, while BLACK multiplies its colours down to a silhouette.
constexpr pollen::Color3B DARK{51, 51, 51};
constexpr pollen::Color3B RED{255, 51, 51};
constexpr pollen::Color3B WHITE{255, 255, 255};
constexpr pollen::Color3B BLACK{0, 0, 0};

// Builds the real game scene around a small, known economy and then works on the recipe panel
// inside it. Tests that change species, items or money after start() call updateList() themselves,
// because the cards show what was true at the last refresh.
class RecipeLayerTest : public PanelFixture {
protected:
    /// A game with `rooms` free rooms, `honey` spendable, and only species 1 open, costing
    /// 150 honey and no item.
    HNYGameRecipeLayer* start(int rooms, int honey) {
        common()->setNestLevel(6);
        common()->setRoom(rooms);
        // Everything is locked first and species 1 opened afterwards; the other way round the loop
        // would lock it again.
        setAllSpecies(BEE_DATA_STATE_LOCKED);
        species(1)->setState(BEE_DATA_STATE_COLLECTED);
        species(1)->getRecipe()->setHoney(150);
        species(1)->getRecipe()->setTreasure(nullptr);
        setHoney(honey);
        // The catalogue, rooms and honey are set before this point, so the scene and its panel are
        // built from them.
        startGameScene();
        HNYGameRecipeLayer* layer = panel<HNYGameRecipeLayer>(HNYGameScene::TAG_RECIPE_LAYER);
        layer->show();
        // One frame after showing, so a test's first tap or check meets a panel that has been
        // through the main loop.
        frame();
        return layer;
    }
    // Finds a card by its tag, which is the species id plus CARD_TAG_BASE. Returns null when there
    // is no such card. A locked species keeps its card, only hidden, so a non-null result does not
    // mean the card can be seen.
    static RecipeMenuItem* card(HNYGameRecipeLayer* layer, unsigned int id) {
        for (pollen::Ref* object : *layer->getRecipeItems()) {
            auto* item = static_cast<RecipeMenuItem*>(object);
            if (item->getTag() == static_cast<int>(id) + HNYGameRecipeLayer::CARD_TAG_BASE)
                return item;
        }
        return nullptr;
    }
    // The number of buzzkins in the create list, as an int so that it compares with the tables'
    // signed counts without a warning.
    static int raising() {
        return static_cast<int>(BeeDataManager::sharedInstance()->getCreateList().size());
    }
    // The panel's second status label shows the free rooms. It is read as text, so the checks
    // cover what the player sees and not just the model.
    static std::string freeRoomText(HNYGameRecipeLayer* layer) {
        return text(layer, TabFrameLayer::TAG_STATUS_LABEL_2);
    }
};

TEST_F(RecipeLayerTest, CardsStandInReverseCatalogueOrderAndTheGridClosesUpOverLockedOnes) {
    HNYGameRecipeLayer* layer = start(3, 1000);
    // Locks species 1 again, which start() had opened, so that only the six listed below take a
    // place.
    setAllSpecies(BEE_DATA_STATE_LOCKED);
    for (unsigned int id : {2u, 3u, 5u, 7u, 9u, 11u})
        species(id)->setState(BEE_DATA_STATE_RELEASED);
    layer->updateList();

    // The highest id first; 9 .. 2 fill the first row, 2 opens the second.
    const struct {
        unsigned int id;
        float x, y;
    } slots[] = {{11, 0, 0}, {9, 74, 0}, {7, 148, 0}, {5, 222, 0}, {3, 0, -88}, {2, 74, -88}};
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.id);
        RecipeMenuItem* item = card(layer, slot.id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        EXPECT_FLOAT_EQ(item->getPositionX(), slot.x);
        EXPECT_FLOAT_EQ(item->getPositionY(), slot.y);
    }
    // A locked species leaves no gap: 4 lies between 5 and 3 in the order, yet those two stand in
    // neighbouring places.
    EXPECT_FALSE(card(layer, 4)->isVisible());
    // Two rows make one row step of 88 plus 90 for the last row, 178 in all. The height follows
    // the visible cards, or the list would scroll into empty space.
    EXPECT_FLOAT_EQ(layer->getScrollSprite()->getContainerSize().height, 88.f + 90.f);
    EXPECT_EQ(text(layer, TabFrameLayer::TAG_TITLE), "バズキンのレシピを選んでね");
}

TEST_F(RecipeLayerTest, ACardShowsCostsColoursAndWhetherTheSpeciesIsKnown) {
    HNYGameRecipeLayer* layer = start(3, 1000);
    species(2)->setState(BEE_DATA_STATE_RELEASED);
    species(2)->getRecipe()->setHoney(300);
    // Needs two of item 1, of which three are owned. Species 3 below needs five of the same item
    // and so falls short.
    species(2)->getRecipe()->setTreasure(BeeTreasure::create(1, 2));
    item(1)->setCount(3);
    species(3)->setState(BEE_DATA_STATE_RELEASED);
    species(3)->getRecipe()->setHoney(2000);
    species(3)->getRecipe()->setTreasure(BeeTreasure::create(1, 5));
    // The count labels checked below belong to bulk mode, so it is switched on before the cards
    // are refreshed.
    common()->setIsBulk(true);
    layer->updateList();

    struct Case {
        unsigned int id;
        std::string name, honey, need, owned, bulk, image;
        pollen::Color3B tint, honeyColour, itemColour;
        bool enabled;
    };
    // The bulk count is the smallest of the free rooms, the honey divided by its cost and the
    // items divided by their need, each rounded down. Card 1: 1000 / 150 gives 6, but 3 rooms
    // limit it to ×3. Card 3: 1000 / 2000 and 3 / 5 both give 0. Species 1 is collected, so its
    // name and colours show; 2 and 3 are only released and stay unnamed silhouettes.
    const Case cases[] = {
        {1, species(1)->getName(), "150", "", "", "×3", "game_list_make_01_u.png", WHITE, DARK,
         DARK, true},
        // 1000 / 300 would allow 3, the items only 1.
        {2, "？？？", "300", "2", "(3)", "×1", "game_list_make_new_02_u.png", BLACK, DARK, DARK,
         true},
        {3, "？？？", "2000", "5", "(3)", "×0", "game_list_make_new_02_u.png", BLACK, RED, RED,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RecipeMenuItem* item = card(layer, c.id);
        EXPECT_EQ(text(item, RecipeMenuItem::TAG_NAME), c.name);
        EXPECT_EQ(text(item, RecipeMenuItem::TAG_NUMBER), pollen::stringFormat("%02u", c.id));
        EXPECT_EQ(text(item, RecipeMenuItem::TAG_HONEY), c.honey);
        EXPECT_EQ(text(item, RecipeMenuItem::TAG_BULK_COUNT), c.bulk);
        // Card 3 keeps its normal frame although it is disabled; the veil and the mark checked
        // below show that it cannot be used.
        EXPECT_EQ(item->getShownFrameName(), c.image);
        EXPECT_EQ(item->getPictureSprite()->getColor(), c.tint);
        EXPECT_EQ(item->getLabel(RecipeMenuItem::TAG_HONEY)->getColor(), c.honeyColour);
        // An empty need in the table stands for a recipe without an item, where the icon and the
        // count must be hidden.
        const bool hasItem = !c.need.empty();
        EXPECT_EQ(shown(item, RecipeMenuItem::TAG_ITEM_ICON), hasItem);
        EXPECT_EQ(shown(item, RecipeMenuItem::TAG_ITEM_NEED), hasItem);
        if (hasItem) {
            EXPECT_EQ(frameOf(item, RecipeMenuItem::TAG_ITEM_ICON), "game_item_01.png");
            EXPECT_EQ(text(item, RecipeMenuItem::TAG_ITEM_NEED), c.need);
            EXPECT_EQ(text(item, RecipeMenuItem::TAG_ITEM_OWNED), c.owned);
            EXPECT_EQ(item->getLabel(RecipeMenuItem::TAG_ITEM_OWNED)->getColor(), c.itemColour);
        }
        EXPECT_EQ(item->isEnabled(), c.enabled);
        EXPECT_EQ(shown(item, RecipeMenuItem::TAG_VEIL), !c.enabled);
        EXPECT_EQ(shown(item, RecipeMenuItem::TAG_NONE_MARK), !c.enabled);
        // Short of honey or items: the short mark, not the full nest's.
        if (!c.enabled) {
            EXPECT_EQ(frameOf(item, RecipeMenuItem::TAG_NONE_MARK), "game_list_short.png");
        }
    }
    expectNothingMissing();
}

TEST_F(RecipeLayerTest, WithNoFreeRoomEveryCardIsDisabledWhateverTheMoney) {
    // Far more honey than three buzzkins cost, 450 in all, so the rooms alone can be what disables
    // the card.
    HNYGameRecipeLayer* layer = start(3, 9999999);
    ASSERT_TRUE(HNYGameScene::sharedInstance()->getMainLayer()->buyBee(1));
    ASSERT_TRUE(HNYGameScene::sharedInstance()->getMainLayer()->buyBee(1));
    ASSERT_TRUE(HNYGameScene::sharedInstance()->getMainLayer()->buyBee(1));
    // The buzzkins were bought through the main layer and not by tapping a card, so the test
    // refreshes the panel before reading it.
    layer->updateList();
    EXPECT_FALSE(card(layer, 1)->isEnabled());
    EXPECT_TRUE(shown(card(layer, 1), RecipeMenuItem::TAG_VEIL));
    // Its own mark: a full nest, not the short purse's.
    EXPECT_TRUE(shown(card(layer, 1), RecipeMenuItem::TAG_NONE_MARK));
    EXPECT_EQ(frameOf(card(layer, 1), RecipeMenuItem::TAG_NONE_MARK), "game_list_full.png");
    EXPECT_EQ(freeRoomText(layer), "0");
}

TEST_F(RecipeLayerTest, OneBulkTapMakesBuzzkinsUntilRoomsOrHoneyRunOut) {
    // 1000 honey at 150 a buzzkin pays for 6.
    const struct {
        int rooms;
        std::string label;
        int made;
        std::string freeAfter;
    } cases[] = {{3, "×3", 3, "0"}, {10, "×6", 6, "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rooms);
        // Set before start(), so the scene is built with bulk mode already on and the count label
        // is there without a switch.
        common()->setIsBulk(true);
        HNYGameRecipeLayer* layer = start(c.rooms, 1000);
        RecipeMenuItem* item = card(layer, 1);
        EXPECT_EQ(text(item, RecipeMenuItem::TAG_BULK_COUNT), c.label);
        EXPECT_EQ(freeRoomText(layer), std::to_string(c.rooms));

        // A real touch at the card's centre, so the way through the scroll list and its menu is
        // covered as well as the purchase.
        tap(centreOf(item));
        run(0.1);
        EXPECT_EQ(raising(), c.made);
        EXPECT_EQ(freeRoomText(layer), c.freeAfter);
        EXPECT_EQ(HNYGameManager::sharedInstance()->getMoneyEt()->getUsableMoney(),
                  1000 - 150 * c.made);

        // Each case builds its own scene. The old one is dropped from its shared pointer and from
        // the director before the singletons it works with are reset.
        HNYGameScene::clearSharedInstance();
        pollen::Director::getInstance()->reset();
        resetSingletons();
    }
}

TEST_F(RecipeLayerTest, WithoutBulkModeATapMakesOne) {
    HNYGameRecipeLayer* layer = start(3, 1000);
    // The same 3 rooms and 1000 honey would give three buzzkins in bulk mode; here one is made and
    // 2 rooms stay free.
    EXPECT_FALSE(shown(card(layer, 1), RecipeMenuItem::TAG_BULK_COUNT));
    tap(centreOf(card(layer, 1)));
    run(0.1);
    EXPECT_EQ(raising(), 1);
    EXPECT_EQ(freeRoomText(layer), "2");
}

TEST_F(RecipeLayerTest, BulkModeIsStoredAndSwitchingItPlaysItsSound) {
    HNYGameRecipeLayer* layer = start(3, 1000);
    pollen::MenuItemSprite* bulk = layer->getBulkItem();
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->getShownFrameName(), "game_list_frame_bulk_off.png");

    const struct {
        bool on;
        int effect;
        const char* frame;
    } steps[] = {{true, 5, "game_list_frame_bulk_on.png"},
                 {false, 6, "game_list_frame_bulk_off.png"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.on);
        // Sounds are compared with the count just before the click, so effects played while the
        // scene was starting do not matter.
        const int before = countEffect(step.effect);
        layer->onBulkClick(bulk);
        EXPECT_EQ(common()->getIsBulk(), step.on);
        EXPECT_EQ(countEffect(step.effect), before + 1);
        EXPECT_EQ(layer->getBulkItem()->getShownFrameName(), step.frame);
        // The cards follow the switch at once; the test neither calls updateList() nor runs a
        // frame in between.
        EXPECT_EQ(shown(card(layer, 1), RecipeMenuItem::TAG_BULK_COUNT), step.on);
        // The default passed in is the opposite of the expected value, so a key that was never
        // stored fails the check in both steps.
        EXPECT_EQ(pollen::UserDefault::getInstance()->getBoolForKey(
                      (common()->getPrefix() + DEFAULTS_KEY_IS_BULK).c_str(), !step.on),
                  step.on);
    }
}

TEST_F(RecipeLayerTest, TheTutorialKeepsThePanelOpenUntilThreeAreMadeAndMovesOnWhenClosed) {
    HNYGameRecipeLayer* layer = start(3, 1000);
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    scene->startTutorial(TUTORIAL_TYPE_FIRST);
    // Moves straight to step 2, the one in which the player has to make three buzzkins.
    scene->nextTutorial(TUTORIAL_TYPE_FIRST, 2);
    ASSERT_EQ(scene->getTutorialStep(), 2);

    const struct {
        TutorialType type;
        int step;
        // Closing is blocked for one combination only, the first tutorial at step 2. The same step
        // number without a tutorial leaves the button usable.
        bool closable;
    } cases[] = {{TUTORIAL_TYPE_FIRST, 2, false},
                 {TUTORIAL_TYPE_FIRST, 3, true},
                 {TUTORIAL_TYPE_NONE, 2, true}};
    for (const auto& c : cases) {
        layer->setTutorialEnable(c.type, c.step);
        EXPECT_EQ(layer->getCloseItem()->isEnabled(), c.closable) << c.type << "/" << c.step;
    }
    // The button is blocked again first, since the last case left it enabled and the reset would
    // have nothing to prove.
    layer->setTutorialEnable(TUTORIAL_TYPE_FIRST, 2);
    layer->resetTutorialEnable();
    EXPECT_TRUE(layer->getCloseItem()->isEnabled());

    // The first two buzzkins leave the tutorial at step 2 and the third moves it to 3. The 3 rooms
    // and 1000 honey from start() are just enough in rooms and ample in honey.
    for (int made = 1; made <= 3; ++made) {
        layer->onItemClick(card(layer, 1));
        EXPECT_EQ(scene->getTutorialStep(), made < 3 ? 2 : 3);
    }
    const int closeSounds = countEffect(6);
    // Closing does three things at once: it plays effect 6, moves the tutorial from step 3 to 4
    // and hides the panel.
    layer->onCloseClick(layer->getCloseItem());
    EXPECT_EQ(countEffect(6), closeSounds + 1);
    EXPECT_EQ(scene->getTutorialStep(), 4);
    EXPECT_FALSE(layer->isVisible());
}

TEST_F(RecipeLayerTest, ShowingAndHidingSwitchTheListsTouches) {
    HNYGameRecipeLayer* layer = start(3, 1000);
    // Never shown and never added to the scene, so it proves the state a panel is created in,
    // while the other one has already been through show().
    HNYGameRecipeLayer* fresh = HNYGameRecipeLayer::create();
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_FALSE(fresh->getScrollSprite()->isTouchEnabled());
    layer->hide();
    EXPECT_FALSE(layer->isVisible());
    // Visibility and touches must change together, or a hidden list could still take drags meant
    // for what is shown in its place.
    EXPECT_FALSE(layer->getScrollSprite()->isTouchEnabled());
    layer->show();
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(layer->getScrollSprite()->isTouchEnabled());
}

}  // namespace

namespace {

// Kept apart from RecipeLayerTest because these tests set the screen size before the scene is
// built.
class PanelFrameTest : public PanelFixture {};

TEST_F(PanelFrameTest, TallScreensGetTallerFramesAndTheRecipePanelTwoStatusRows) {
    const struct {
        float height;
        float recipeFrame, recipeView, bookFrame, bookView;
    } screens[] = {{480, 198, 144, 314, 274}, {568, 242, 188, 402, 362}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.height);
        // Frame and design size are equal, so one point is one pixel. Both must be set before
        // startGameScene(), because the panels take their heights from the screen when they are
        // built.
        m_view.setFrameSize(320.f, s.height);
        m_view.setDesignResolutionSize(320.f, s.height, pollen::RESOLUTION_POLICY_EXACT_FIT);
        pollen::Director::getInstance()->setOpenGLView(&m_view);
        startGameScene();

        auto* recipe = panel<HNYGameRecipeLayer>(HNYGameScene::TAG_RECIPE_LAYER);
        EXPECT_FLOAT_EQ(recipe->getFrameSprite()->getContentSize().height, s.recipeFrame);
        EXPECT_FLOAT_EQ(recipe->getScrollSprite()->getViewSize().height, s.recipeView);
        EXPECT_EQ(recipe->getScrollSprite()->getPosition(), pollen::Vec2(6.f, 62.f));
        // The frame's lower edge stands at y 50, so its top is at 248 on the short screen and the
        // title at 227. Positions near the top have to move with the frame, while the list's own
        // corner stays at (6, 62) on both screens.
        const float top = 50.f + s.recipeFrame;
        EXPECT_FLOAT_EQ(recipe->getChildByTag(TabFrameLayer::TAG_TITLE)->getPositionY(),
                        top - 13.f - 8.f);
        pollen::Node* box1 = recipe->getChildByTag(TabFrameLayer::TAG_STATUS_BOX_1);
        pollen::Node* box2 = recipe->getChildByTag(TabFrameLayer::TAG_STATUS_BOX_2);
        // The second status row sits exactly 16 points below the first, box and label alike, and
        // the bulk button is placed from that second box.
        EXPECT_EQ(box2->getPosition(), box1->getPosition() + pollen::Vec2(0.f, -16.f));
        EXPECT_EQ(recipe->getChildByTag(TabFrameLayer::TAG_STATUS_LABEL_2)->getPosition(),
                  recipe->getChildByTag(TabFrameLayer::TAG_STATUS_LABEL_1)->getPosition() +
                      pollen::Vec2(0.f, -16.f));
        EXPECT_EQ(recipe->getBulkItem()->getPosition(),
                  pollen::Vec2(320.f - 85.f, box2->getPositionY() + 7.5f));

        auto* book = panel<HNYGameBookLayer>(HNYGameScene::TAG_BOOK_LAYER);
        EXPECT_FLOAT_EQ(book->getFrameSprite()->getContentSize().height, s.bookFrame);
        EXPECT_FLOAT_EQ(book->getBeeScrollSprite()->getViewSize().height, s.bookView);
        EXPECT_FLOAT_EQ(book->getChildByTag(HNYGameBookLayer::TAG_BEE_NEW)->getPositionY(),
                        50.f + s.bookFrame - 3.f + 30.f);

        // The next size needs a scene built from nothing, so the scene, the director and the
        // singletons are cleared in the same order as after a bulk case.
        HNYGameScene::clearSharedInstance();
        pollen::Director::getInstance()->reset();
        resetSingletons();
    }
}

}  // namespace
