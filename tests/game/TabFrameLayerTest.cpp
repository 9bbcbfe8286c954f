/*
 * Creates the tabbed panel layer on a freshly reset director and checks where its nodes stand,
 * what its status boxes show, and how its tabs change menus. The fixture registers plain pictures
 * under the frame names before a test creates a layer, so the tests can read back which frame a
 * node shows. ThreeTabLayer adds the tabs and handlers of a concrete panel and records the senders
 * it gets. Tests change the shared game data first and call setInfoType afterwards, because that
 * call fills the labels. The tests that tap also put the layer into the running scene.
 */
#include "Scenes/TabFrameLayer.h"

#include <string>
#include <vector>

#include "Data/BeeCreateEntity.h"
#include "Data/BeeDataEntity.h"
#include "Data/TreasureDataEntity.h"
#include "GameTestFixture.h"
#include "Parts/TabMenuItem.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Scene.h"
#include "core/Sprite.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"
#include "core/Touch.h"
#include "core/TouchDispatcher.h"

namespace {

// Expected label colours: white for an amount above zero, pink for zero.
constexpr pollen::Color3B WHITE{255, 255, 255};
constexpr pollen::Color3B PINK{255, 140, 140};

/// A panel with three tabs, 80 points wide each, standing on the frame's top edge.
class ThreeTabLayer : public TabFrameLayer {
public:
    static ThreeTabLayer* create() { return pollen::createWithInit<ThreeTabLayer>(); }
    // Runs during create(), since the tests find the tabs right after it. The base comes first,
    // and updateTab comes last so that it sees all three tabs when it sorts them into the two
    // menus. With the default top at 292 the tabs stand at y 289 and cover x 10..90, 95..175 and
    // 180..260.
    void initTab() override {
        TabFrameLayer::initTab();
        const float y = getFrameTop() - 3.f;
        for (int k = 0; k < 3; ++k) {
            pollen::Node* image = pollen::Node::create();
            image->setContentSize(pollen::Size(80, 31));
            TabMenuItem* tab =
                TabMenuItem::create(image, this, POLLEN_MENU_SELECTOR(ThreeTabLayer::onTabClick));
            // The tag is the tab's index; a later test checks that it survives the move from one
            // menu to the other.
            tab->setTag(k);
            // Anchored at the lower left corner, so the position below is that corner.
            tab->setAnchorPoint(pollen::Vec2(0, 0));
            tab->setPosition(10.f + 85.f * k, y);
            // Exactly one tab starts selected, and its state is set before updateTab reads it.
            if (k == 0) tab->setState(TAB_MENU_STATE_SELECTED);
            setTabMenuItem(tab);
            tabs.push_back(tab);
        }
        updateTab();
    }
    // The base selects the tab before the sender is recorded. The sender is recorded even when the
    // base ignores it, as with null.
    void onTabClick(pollen::Ref* sender) override {
        TabFrameLayer::onTabClick(sender);
        clicked.push_back(sender);
    }
    // Unlike onTabClick this does not call the base, so a tap on the close button is recorded and
    // has no other effect here.
    void onCloseClick(pollen::Ref* sender) override { closed.push_back(sender); }
    std::vector<TabMenuItem*> tabs;
    std::vector<pollen::Ref*> clicked;
    std::vector<pollen::Ref*> closed;
};

class TabFrameLayerTest : public GameTestFixture {
protected:
    // The director is reset first, so that no scene of an earlier test is left running. The frames
    // must be in the cache before a layer is created, and the loop of zero length lets the
    // director take up m_scene without time passing.
    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        // Pictures for the frames the frame layer asks for, so the shown frames can be read.
        const std::pair<const char*, pollen::Size> frames[] = {
            {"game_list_frame.png", {300, 50}},
            {"game_list_frame_status_honey.png", {70, 20}},
            {"game_list_frame_status_diamond.png", {70, 20}},
            {"game_list_frame_status_room.png", {70, 20}},
            {"game_list_frame_status_rate.png", {70, 20}},
            {"game_medal_01.png", {30, 30}},
            {"game_medal_02.png", {30, 30}},
            {"game_medal_03.png", {30, 30}},
            {"game_list_close_u.png", {30, 30}},
            {"game_list_close_d.png", {30, 30}},
            {"game_list_close_unable.png", {30, 30}},
            {"game_list_tab_back.png", {24, 31}},
            {"game_list_tab_black.png", {24, 31}},
        };
        for (const auto& [name, size] : frames) {
            const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
            // Four bytes a pixel, all 255, give an opaque white picture: 300 × 50 × 4 = 60000
            // bytes for the list frame. The cast to size_t comes first so that the whole product
            // is computed in that type.
            pollen::Texture2D* texture = pollen::Texture2D::createWithPixels(
                w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
            pollen::SpriteFrameCache::getInstance()->addSpriteFrame(
                pollen::SpriteFrame::createWithPixels(texture,
                                                      pollen::Rect(0, 0, size.width, size.height)),
                name);
        }
        m_scene = pollen::Scene::create();
        pollen::Director::getInstance()->runWithScene(m_scene);
        pollen::Director::getInstance()->mainLoop(0.f);
    }
    // Undoes SetUp from the top down: the scene goes while its frames are still in the cache, then
    // the frames, and the base fixture last.
    void TearDown() override {
        pollen::Director::getInstance()->reset();
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        GameTestFixture::TearDown();
    }

    // Gives null both when no child has the tag and when the child is of another type. The parent
    // itself must not be null.
    template <typename T>
    static T* child(pollen::Node* parent, int tag) {
        return dynamic_cast<T*>(parent->getChildByTag(tag));
    }
    // The result of the lookup is used unchecked, so the label must exist; the same holds for the
    // two helpers below.
    static std::string text(pollen::Node* parent, int tag) {
        return child<BitmapFontLabel>(parent, tag)->getString();
    }
    static bool shown(pollen::Node* parent, int tag) {
        return parent->getChildByTag(tag)->isVisible();
    }
    static std::string frameOf(pollen::Node* parent, int tag) {
        return parent->getChildByTag(tag)->getShownFrameName();
    }
    // Presses and releases at one point, with no move between. The RefPtr keeps the touch alive
    // across both calls, as the dispatcher gets plain pointers.
    void tap(float x, float y) {
        pollen::RefPtr<pollen::Touch> touch = pollen::Touch::create(0, pollen::Vec2(x, y));
        pollen::TouchDispatcher* dispatcher = pollen::Director::getInstance()->getTouchDispatcher();
        dispatcher->touchesBegan({touch.get()});
        dispatcher->touchesEnded({touch.get()});
    }

    pollen::Scene* m_scene = nullptr;
};

// --- Frame nodes ---------------------------------------------------------------------------

TEST_F(TabFrameLayerTest, TheFrameAndItsNodesStandOnTheFramesTopEdge) {
    TabFrameLayer* layer = TabFrameLayer::create();
    ASSERT_NE(layer, nullptr);
    const float scale = HNYGameManager::sharedInstance()->getScale();

    pollen::Scale9Sprite* frame = layer->getFrameSprite();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getZOrder(), 12);
    // Anchored at the middle of its bottom edge at (160, 50), the frame spans x 0..320 and y
    // 50..292.
    EXPECT_EQ(frame->getContentSize(), pollen::Size(320, 242));
    EXPECT_EQ(frame->getAnchorPoint(), pollen::Vec2(0.5f, 0.f));
    EXPECT_EQ(frame->getPosition(), pollen::Vec2(160, 50));
    // On the 300 × 50 picture these insets leave 10 points at the left and right, and 31 and 9 at
    // the two horizontal edges. Only the middle 280 × 10 stretches both ways.
    EXPECT_TRUE(frame->getCapInsets().equals(pollen::Rect(10, 31, 280, 10)));

    struct NodeCase {
        int tag;
        float x, y;
    };
    // The frame's top is at 292.
    const NodeCase nodes[] = {{21, 5, 279},   {22, 315, 279}, {23, 312, 279},
                              {24, 240, 279}, {25, 237, 279}, {26, 266, 278}};
    // Tags 21 to 25 stand 13 below the top (292 − 13 = 279) and tag 26 stands 14 below it. The
    // z-order equals the tag, so a higher tag is drawn over a lower one and each label covers its
    // box.
    for (const NodeCase& n : nodes) {
        SCOPED_TRACE(n.tag);
        pollen::Node* node = layer->getChildByTag(n.tag);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getZOrder(), n.tag);
        EXPECT_FLOAT_EQ(node->getPositionX(), n.x);
        EXPECT_FLOAT_EQ(node->getPositionY(), n.y);
    }
    auto* title = child<BitmapFontLabel>(layer, 21);
    EXPECT_EQ(title->getColor(), pollen::Color3B(250, 230, 200));
    EXPECT_FLOAT_EQ(title->getScale(), 0.9f * scale);
    EXPECT_EQ(title->getAnchorPoint(), pollen::Vec2(0.f, 0.5f));
    // The amounts are anchored at their right end, 3 points left of the x of their boxes (315 and
    // 240), so a longer number grows to the left.
    for (int tag : {23, 25}) {
        auto* label = child<BitmapFontLabel>(layer, tag);
        EXPECT_EQ(label->getColor(), WHITE);
        EXPECT_FLOAT_EQ(label->getScale(), 0.8f * scale);
        EXPECT_EQ(label->getAnchorPoint(), pollen::Vec2(1.f, 0.5f));
        EXPECT_EQ(label->getFntFile(), "fnt_24.fnt");
    }
    EXPECT_EQ(title->getFntFile(), "fnt_24_b_stroke.fnt");
    EXPECT_FLOAT_EQ(layer->getChildByTag(26)->getScale(), 0.5f);
    // Type 0 at first: every status node hidden.
    EXPECT_EQ(layer->getInfoType(), TAB_FRAME_INFO_TYPE_NONE);
    for (int tag : {22, 23, 24, 25, 26}) EXPECT_FALSE(shown(layer, tag)) << tag;

    pollen::Menu* back = layer->getBackMenu();
    pollen::Menu* front = layer->getFrontMenu();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    // The frame has z-order 12, so the back menu at 11 is drawn behind it and the front menu at 13
    // before it. A tab changes depth by changing its menu.
    EXPECT_EQ(back->getZOrder(), 11);
    EXPECT_EQ(front->getZOrder(), 13);
    EXPECT_EQ(back->getTouchPriority(), -130);
    EXPECT_EQ(front->getTouchPriority(), -130);
    EXPECT_EQ(back->getPosition(), pollen::Vec2(0, 0));
    pollen::MenuItemSprite* close = layer->getCloseItem();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getParent(), front);
    EXPECT_EQ(close->getAnchorPoint(), pollen::Vec2(1.f, 0.f));
    // With the anchor at the lower right corner, the button touches the frame's right edge and
    // starts 3 below the top: 292 − 3 = 289.
    EXPECT_EQ(close->getPosition(), pollen::Vec2(320, 289));
    EXPECT_EQ(close->getShownFrameName(), "game_list_close_u.png");
}

TEST_F(TabFrameLayerTest, ResizingTheFrameMovesWhatHangsOnItsTopEdge) {
    ThreeTabLayer* layer = ThreeTabLayer::create();
    // The bottom edge stays at 50, so a height of 300 puts the top at 350.
    layer->setFrameSize(pollen::Size(320, 300));  // top at 350
    EXPECT_EQ(layer->getFrameSprite()->getContentSize(), pollen::Size(320, 300));
    // The distances are those from creation: 350 − 13 = 337 here and 350 − 14 = 336 for the medal.
    for (int tag : {21, 22, 23, 24, 25})
        EXPECT_FLOAT_EQ(layer->getChildByTag(tag)->getPositionY(), 337.f) << tag;
    EXPECT_FLOAT_EQ(layer->getChildByTag(26)->getPositionY(), 336.f);
    // Created at top − 3, they now stand at top − 4.
    EXPECT_FLOAT_EQ(layer->getCloseItem()->getPositionY(), 346.f);
    for (TabMenuItem* tab : layer->tabs) EXPECT_FLOAT_EQ(tab->getPositionY(), 346.f);
}

// --- Status boxes --------------------------------------------------------------------------

TEST_F(TabFrameLayerTest, EachInfoTypeShowsItsTitleAndStatusBoxes) {
    HNYGameManager* game = HNYGameManager::sharedInstance();
    game->getMoneyEt()->addMoney(1034);     // 1234 honey
    game->getMoneyEt()->reserveMoney(200);  // 1034 to spend
    game->getCommonEt()->setRoom(4);
    BeeDataManager::sharedInstance()->addCreateEntity(BeeCreateEntity::create(1, {}, 60));

    // The catalogue may start with species found; the percentage is rounded to a whole number.
    const std::string speciesRate =
        pollen::stringFormat("%.0f  ", BeeDataManager::sharedInstance()->getCollectRate() * 100.f);
    // One row for each type. A null box2 goes with a null label2, since the second box and its
    // label are shown or hidden together.
    struct InfoCase {
        TabFrameInfoType type;
        const char* title;
        const char* box1;
        std::string label1;
        const char* box2;  ///< null: hidden
        const char* label2;
    };
    const InfoCase cases[] = {
        {TAB_FRAME_INFO_TYPE_SHOP_HONEY, "欲しい商品を選んでね", "game_list_frame_status_honey.png",
         "1034", nullptr, nullptr},
        {TAB_FRAME_INFO_TYPE_SHOP_DIAMOND, "欲しい商品を選んでね",
         "game_list_frame_status_diamond.png", "3", nullptr, nullptr},
        {TAB_FRAME_INFO_TYPE_RECIPE, "バズキンのレシピを選んでね",
         "game_list_frame_status_honey.png", "1034", "game_list_frame_status_room.png", "3"},
        {TAB_FRAME_INFO_TYPE_BOOK_BEE, "バズキンの図鑑を確認できるよ",
         "game_list_frame_status_rate.png", speciesRate, nullptr, nullptr},
        {TAB_FRAME_INFO_TYPE_BOOK_ITEM, "アイテムの図鑑を確認できるよ",
         "game_list_frame_status_rate.png", "0  ", nullptr, nullptr},
    };
    // A single layer goes through all the rows, so each type must also undo the one before: the
    // recipe row turns the second box on, and the book row after it must turn it off again.
    TabFrameLayer* layer = TabFrameLayer::create();
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.type);
        layer->setInfoType(c.type);
        EXPECT_EQ(layer->getInfoType(), c.type);
        EXPECT_EQ(text(layer, 21), c.title);
        EXPECT_TRUE(shown(layer, 22));
        EXPECT_EQ(frameOf(layer, 22), c.box1);
        EXPECT_TRUE(shown(layer, 23));
        EXPECT_EQ(text(layer, 23), c.label1);
        EXPECT_EQ(shown(layer, 24), c.box2 != nullptr);
        EXPECT_EQ(shown(layer, 25), c.label2 != nullptr);
        // Hidden boxes have no expected text, and a null pointer must not be compared with a
        // string.
        if (c.box2) {
            EXPECT_EQ(frameOf(layer, 24), c.box2);
            EXPECT_EQ(text(layer, 25), c.label2);
        }
        // In the book rows this holds because the starting rates lie below the first medal's limit
        // of 50 %.
        EXPECT_FALSE(shown(layer, 26));
    }
}

TEST_F(TabFrameLayerTest, AmountsOfZeroOrLessArePink) {
    HNYGameManager* game = HNYGameManager::sharedInstance();
    game->getCommonEt()->setRoom(1);
    TabFrameLayer* layer = TabFrameLayer::create();
    // The recipe type is used because it shows both amounts at once, honey in 23 and free rooms in
    // 25.
    layer->setInfoType(TAB_FRAME_INFO_TYPE_RECIPE);
    EXPECT_EQ(child<BitmapFontLabel>(layer, 23)->getColor(), WHITE);
    EXPECT_EQ(child<BitmapFontLabel>(layer, 25)->getColor(), WHITE);

    // Every honey reserved and the only room taken.
    game->getMoneyEt()->reserveMoney(game->getMoneyEt()->getMoney());
    BeeDataManager::sharedInstance()->addCreateEntity(BeeCreateEntity::create(1, {}, 60));
    // Setting the same type again must read the data afresh. An early return for an unchanged type
    // would leave the old amounts and colours on the labels.
    layer->setInfoType(TAB_FRAME_INFO_TYPE_RECIPE);
    EXPECT_EQ(text(layer, 23), "0");
    EXPECT_EQ(child<BitmapFontLabel>(layer, 23)->getColor(), PINK);
    EXPECT_EQ(text(layer, 25), "0");
    EXPECT_EQ(child<BitmapFontLabel>(layer, 25)->getColor(), PINK);
}

TEST_F(TabFrameLayerTest, TheMedalFollowsTheCompletionRate) {
    // The rows stand on both sides of the limits: no medal below 50 %, the first from 50, the
    // second from 80, the third at 100. The label is rounded: 14 / 30 = 46.67 % gives 47, and 29 /
    // 30 = 96.67 % gives 97, still the second medal.
    struct MedalCase {
        int found;  ///< of the 30 items
        const char* text;
        const char* medal;  ///< null: hidden
    };
    const MedalCase cases[] = {
        {14, "47  ", nullptr},
        {15, "50  ", "game_medal_01.png"},
        {24, "80  ", "game_medal_02.png"},
        {29, "97  ", "game_medal_02.png"},
        {30, "100  ", "game_medal_03.png"},
    };
    TabFrameLayer* layer = TabFrameLayer::create();
    const auto& items = TreasureDataManager::sharedInstance()->getList();
    // The percentages in the table hold for a list of 30 alone, so the test stops here if the list
    // changes size.
    ASSERT_EQ(items.size(), 30u);
    for (const MedalCase& c : cases) {
        SCOPED_TRACE(c.found);
        // Writes the state of all the items in each round, found or not, so no state is left over
        // from the round before.
        for (size_t k = 0; k < items.size(); ++k) {
            static_cast<TreasureDataEntity*>(items[k].get())
                ->setState(static_cast<int>(k) < c.found ? TREASURE_DATA_STATE_FOUND
                                                         : TREASURE_DATA_STATE_NONE);
        }
        layer->setInfoType(TAB_FRAME_INFO_TYPE_BOOK_ITEM);
        EXPECT_EQ(text(layer, 23), c.text);
        EXPECT_EQ(shown(layer, 26), c.medal != nullptr);
        if (c.medal) {
            EXPECT_EQ(frameOf(layer, 26), c.medal);
        }
    }
}

TEST_F(TabFrameLayerTest, TheSpeciesRateCountsSpeciesThatCameHome) {
    const auto& species = BeeDataManager::sharedInstance()->getList();
    // The first half is collected and the rest released, and released species must not count. An
    // exact 50 needs an even number of species: with 31, for example, 15 / 31 would print 48.
    for (size_t k = 0; k < species.size(); ++k) {
        static_cast<BeeDataEntity*>(species[k].get())
            ->setState(k < species.size() / 2 ? BEE_DATA_STATE_COLLECTED : BEE_DATA_STATE_RELEASED);
    }
    TabFrameLayer* layer = TabFrameLayer::create();
    layer->setInfoType(TAB_FRAME_INFO_TYPE_BOOK_BEE);
    EXPECT_EQ(text(layer, 23), "50  ");
    EXPECT_EQ(frameOf(layer, 26), "game_medal_01.png");
}

TEST_F(TabFrameLayerTest, AnUnknownTypeHidesEverythingAndKeepsTheTitle) {
    TabFrameLayer* layer = TabFrameLayer::create();
    // Shows both boxes and their labels first; otherwise the checks below could pass merely
    // because nothing had been shown yet. It also gives the title that must remain.
    layer->setInfoType(TAB_FRAME_INFO_TYPE_RECIPE);
    layer->setInfoType(static_cast<TabFrameInfoType>(9));
    EXPECT_EQ(text(layer, 21), "バズキンのレシピを選んでね");
    for (int tag : {22, 23, 24, 25, 26}) EXPECT_FALSE(shown(layer, tag)) << tag;
}

// --- Tabs ----------------------------------------------------------------------------------

TEST_F(TabFrameLayerTest, TheSelectedTabStandsInFrontOfTheFrameAndTheOthersBehind) {
    ThreeTabLayer* layer = ThreeTabLayer::create();
    ASSERT_EQ(layer->getTabItems()->count(), 3u);
    // Checks the whole state of the three tabs for one selected index: the state, the menu that
    // holds the tab, the back overlay, which is visible on unselected tabs, and the tag, which
    // must not be lost when the item moves to another menu.
    auto expectSelected = [&](int selected) {
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            TabMenuItem* tab = layer->tabs[k];
            const bool isSelected = k == selected;
            EXPECT_EQ(tab->getState(),
                      isSelected ? TAB_MENU_STATE_SELECTED : TAB_MENU_STATE_UNSELECTED);
            EXPECT_EQ(tab->getParent(), isSelected ? layer->getFrontMenu() : layer->getBackMenu());
            EXPECT_EQ(tab->getBackSprite()->isVisible(), !isSelected);
            EXPECT_EQ(tab->getTag(), k);
        }
    };
    expectSelected(0);
    // Calls the handler directly, without a touch; tabs 0 and 2 must both change menus.
    layer->onTabClick(layer->tabs[2]);
    expectSelected(2);
    // Anything but a tab changes nothing.
    layer->onTabClick(layer->getCloseItem());
    layer->onTabClick(nullptr);
    expectSelected(2);
    // After resetTab no tab is selected, and updateTab then puts all three into the back menu.
    layer->resetTab();
    layer->updateTab();
    EXPECT_EQ(layer->getFrontMenu()->getChildrenCount(), 1u);  // the close button alone
    EXPECT_EQ(layer->getBackMenu()->getChildrenCount(), 3u);
}

TEST_F(TabFrameLayerTest, TappingATabBehindTheFrameSelectsIt) {
    ThreeTabLayer* layer = ThreeTabLayer::create();
    // The tap goes through the touch dispatcher, so the layer has to be in the running scene, and
    // one frame passes before the touch.
    m_scene->addChild(layer);
    pollen::Director::getInstance()->mainLoop(1.f / 60.f);
    // The second tab covers x 95..175, y 289..320.
    tap(135, 305);
    // One entry proves that the tap reached a single tab, once, with the tab itself as sender.
    EXPECT_EQ(layer->clicked, (std::vector<pollen::Ref*>{layer->tabs[1]}));
    EXPECT_EQ(layer->tabs[1]->getParent(), layer->getFrontMenu());
    EXPECT_EQ(layer->tabs[0]->getParent(), layer->getBackMenu());
    EXPECT_FALSE(layer->tabs[1]->getBlackSprite()->isVisible());
    // Tapping it again, now in front, keeps it selected.
    tap(135, 305);
    EXPECT_EQ(layer->tabs[1]->getState(), TAB_MENU_STATE_SELECTED);
    EXPECT_EQ(layer->tabs[1]->getParent(), layer->getFrontMenu());
    EXPECT_TRUE(layer->closed.empty());
}

TEST_F(TabFrameLayerTest, TheCloseButtonCallsThePanelsOwnHandler) {
    ThreeTabLayer* layer = ThreeTabLayer::create();
    m_scene->addChild(layer);
    pollen::Director::getInstance()->mainLoop(1.f / 60.f);
    // 30 × 30, hanging left from the right edge at y 289.
    tap(305, 300);
    EXPECT_EQ(layer->closed, (std::vector<pollen::Ref*>{layer->getCloseItem()}));
    EXPECT_TRUE(layer->clicked.empty());
}

TEST_F(TabFrameLayerTest, ATabsOverlaysShowItsStateAndThePress) {
    pollen::Node* image = pollen::Node::create();
    image->setContentSize(pollen::Size(84, 31));
    // Null for the target and the selector is enough here, because the test does not activate the
    // tab.
    TabMenuItem* tab = TabMenuItem::create(image, nullptr, nullptr);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getState(), TAB_MENU_STATE_UNSELECTED);
    for (pollen::Scale9Sprite* overlay : {tab->getBackSprite(), tab->getBlackSprite()}) {
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getAnchorPoint(), pollen::Vec2(0.5f, 0.f));
        // Half of the tab's width of 84, so the overlay stands centred on the bottom edge.
        EXPECT_EQ(overlay->getPosition(), pollen::Vec2(42, 0));
        // The 24 points of width are split 7 + 10 + 7, and the insets take the full height, so the
        // picture stretches sideways only from its middle.
        EXPECT_TRUE(overlay->getCapInsets().equals(pollen::Rect(7, 0, 10, 31)));
        EXPECT_EQ(overlay->getContentSize(), pollen::Size(24, 31));  // the picture's own size
    }
    // The black overlay lies above the back overlay, so the press shows on an unselected tab too.
    EXPECT_EQ(tab->getBackSprite()->getZOrder(), 101);
    EXPECT_EQ(tab->getBlackSprite()->getZOrder(), 102);
    EXPECT_TRUE(tab->getBackSprite()->isVisible());
    EXPECT_FALSE(tab->getBlackSprite()->isVisible());
    // selected() is the press of a menu item, not the choice of a tab: it drives the black
    // overlay, while setState drives the back one.
    tab->selected();
    EXPECT_TRUE(tab->getBlackSprite()->isVisible());
    EXPECT_TRUE(tab->isSelected());
    tab->unselected();
    EXPECT_FALSE(tab->getBlackSprite()->isVisible());
    tab->setState(TAB_MENU_STATE_SELECTED);
    EXPECT_FALSE(tab->getBackSprite()->isVisible());
    // Without an image no tab is made, and the caller gets null.
    EXPECT_EQ(TabMenuItem::create(nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
