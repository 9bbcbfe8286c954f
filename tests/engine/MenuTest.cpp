/*
 * Plays touches on a small scene and follows them through a menu to its items: press selects,
 * sliding off unselects, and lifting over the item activates it. A backdrop layer behind the menu
 * counts the touches that nobody swallowed, which tells an ignored touch from one the menu took.
 * The fixture builds the scene, the menu and one item, and its callback collects the senders.
 * Further tests cover disabled and hidden parts, hit areas, priorities between menus, alignment,
 * and menus torn down in the middle of a touch.
 */
#include "core/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "core/Layer.h"
#include "core/LayerColor.h"
#include "core/MenuItem.h"
#include "core/Scene.h"
#include "core/TouchDispatcher.h"

namespace pollen {
namespace {

using testing_support::DirectorFixture;

/// An image that reports a frame name, as sprites do.
class FrameNode : public Node {
public:
    // The default size of 100 × 40 is what the hit-area numbers in the tests rest on.
    static FrameNode* create(const char* frame, const Size& size = Size(100, 40)) {
        auto* node = createWithInit<FrameNode>();
        node->m_frame = frame;
        node->setContentSize(size);
        return node;
    }
    std::string getShownFrameName() const override { return m_frame; }

private:
    std::string m_frame;
};

/// Sees whatever touches nobody swallowed.
class Backdrop : public Layer {
public:
    static Backdrop* create() {
        auto* layer = createWithInit<Backdrop>();
        layer->setTouchEnabled(true);
        return layer;
    }
    void touchesBegan(const std::vector<Touch*>&) override { ++touches; }
    int touches = 0;
};

// Receiver for the target-and-selector form of callback. Tests create it with new and release it
// themselves after the last tap.
class Handler : public Ref {
public:
    void onItem(Ref* sender) { senders.push_back(sender); }
    std::vector<Ref*> senders;
};

// The scene holds the backdrop at z −1 and a holder node; the menu hangs under the holder, so a
// test can hide or remove the menu's parent without touching the backdrop.
class MenuTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        scene = runScene();
        backdrop = Backdrop::create();
        scene->addChild(backdrop, -1);
        holder = Node::create();
        scene->addChild(holder);
        item =
            MenuItemSprite::create(FrameNode::create("btn_u.png"), FrameNode::create("btn_d.png"),
                                   FrameNode::create("btn_none.png"),
                                   [this](Ref* sender) { activations.push_back(sender); });
        // Item centred on (100, 100): it covers x 50..150, y 80..120.
        item->setPosition(100, 100);
        menu = Menu::create(item, nullptr);
        // With menu and holder at the origin, an item's position is also its place on the screen,
        // so touches can use the same numbers.
        menu->setPosition(0, 0);
        holder->addChild(menu);
    }

public:  // the table of cases below reaches in
    Scene* scene = nullptr;
    Backdrop* backdrop = nullptr;
    Node* holder = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* item = nullptr;
    std::vector<Ref*> activations;
};

// --- Press, move, release ----------------------------------------------------------------------

TEST_F(MenuTest, ATapShowsTheSelectedImageThenActivatesWithTheItemAsSender) {
    EXPECT_EQ(item->getShownFrameName(), "btn_u.png");
    touchDown(100, 100);
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getShownFrameName(), "btn_d.png");
    // Pressing only selects; the callback waits for the release.
    EXPECT_TRUE(activations.empty());
    touchUp(100, 100);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getShownFrameName(), "btn_u.png");
    EXPECT_EQ(activations, (std::vector<Ref*>{item}));
    EXPECT_EQ(backdrop->touches, 0);  // swallowed by the menu
}

TEST_F(MenuTest, MovingOffUnselectsAndLiftingThereActivatesNothing) {
    touchDown(100, 100);
    touchMove(200, 300);
    EXPECT_FALSE(item->isSelected());
    // Off the item there is no selection, but the menu keeps following the touch, which is why
    // sliding back selects again.
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    // Just inside the corner at (150, 120); 151 in the next move is just past the right edge.
    touchMove(149, 119);
    EXPECT_TRUE(item->isSelected());
    touchMove(151, 100);
    touchUp(151, 100);
    EXPECT_TRUE(activations.empty());
    EXPECT_FALSE(menu->isTracking());
}

TEST_F(MenuTest, ACancelledTouchUnselectsWithoutActivating) {
    touchDown(100, 100);
    touchCancel(100, 100);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(activations.empty());
    // The menu is ready for the next touch.
    tap(60, 85);
    // Exactly one: the second tap, near the lower left corner, worked and the cancelled touch
    // added nothing.
    EXPECT_EQ(activations.size(), 1u);
}

TEST_F(MenuTest, ATargetAndSelectorGetTheItem) {
    Handler* handler = new Handler();
    MenuItemSprite* other =
        MenuItemSprite::create(FrameNode::create("a.png"), FrameNode::create("b.png"), handler,
                               POLLEN_MENU_SELECTOR(Handler::onItem));
    // Its area is y 280..320, well clear of the fixture's item at 80..120.
    other->setPosition(100, 300);
    menu->addChild(other);
    tap(100, 300);
    EXPECT_EQ(handler->senders, (std::vector<Ref*>{other}));
    handler->release();
}

TEST_F(MenuTest, AnItemMayTearDownItsMenuWhenActivated) {
    // The callback takes the whole menu off the scene while that menu is still handling the
    // release, so the menu has to survive until its own code has returned.
    item->setCallback([this](Ref*) { holder->removeFromParent(); });
    tap(100, 100);
    frame();
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // only the backdrop is left
    tap(100, 100);
    // The first tap was swallowed by the menu; the second finds no menu and falls through.
    EXPECT_EQ(backdrop->touches, 1);
}

TEST_F(MenuTest, AnItemTakenOutMidPressIsNotActivated) {
    touchDown(100, 100);
    // The menu still has a touch under way on this item and must forget it. After the next frame
    // the item may no longer exist, so the checks below ask only the menu and the list of
    // activations.
    menu->removeAllChildrenWithCleanup(true);
    frame();  // the item is gone from the pool as well
    touchMove(101, 100);
    touchUp(101, 100);
    EXPECT_TRUE(activations.empty());
    EXPECT_FALSE(menu->isTracking());
}

// --- What takes no touch -----------------------------------------------------------------------

struct DeafCase {
    const char* title;
    void (*setUp)(MenuTest& t);
};

TEST_F(MenuTest, HiddenOrDisabledPartsTakeNoTouch) {
    const DeafCase cases[] = {
        {"disabled item", [](MenuTest& t) { t.item->setEnabled(false); }},
        {"invisible item", [](MenuTest& t) { t.item->setVisible(false); }},
        {"invisible menu", [](MenuTest& t) { t.menu->setVisible(false); }},
        {"menu under an invisible parent", [](MenuTest& t) { t.holder->setVisible(false); }},
        {"disabled menu", [](MenuTest& t) { t.menu->setEnabled(false); }},
        {"menu with touches off", [](MenuTest& t) { t.menu->setTouchEnabled(false); }},
        {"a touch beside the item", [](MenuTest& t) {}},
    };
    for (const DeafCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Undoes what the previous case switched off, so that each case tests a single cause.
        item->setEnabled(true);
        item->setVisible(true);
        menu->setVisible(true);
        holder->setVisible(true);
        menu->setEnabled(true);
        menu->setTouchEnabled(true);
        c.setUp(*this);
        const int before = backdrop->touches;
        // The last case changes no state; it differs only in tapping at 151, one past the item's
        // right edge.
        const float x = std::string(c.title) == "a touch beside the item" ? 151.f : 100.f;
        tap(x, 100);
        EXPECT_TRUE(activations.empty());
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(backdrop->touches, before + 1);  // not swallowed
    }
}

TEST_F(MenuTest, ADisabledItemShowsItsDisabledImage) {
    item->setEnabled(false);
    EXPECT_EQ(item->getShownFrameName(), "btn_none.png");
    EXPECT_FALSE(item->isShownEnabled());
    MenuItemSprite* plain =
        MenuItemSprite::create(FrameNode::create("p_u.png"), FrameNode::create("p_d.png"));
    plain->setEnabled(false);
    // Without a disabled image, the normal one stands in.
    EXPECT_EQ(plain->getShownFrameName(), "p_u.png");
}

TEST_F(MenuTest, OverlappingItemsGiveTheTouchToTheTopmost) {
    MenuItemSprite* top =
        MenuItemSprite::create(FrameNode::create("top.png"), nullptr, nullptr,
                               [this](Ref* sender) { activations.push_back(sender); });
    top->setPosition(120, 100);
    menu->addChild(top, 5);
    // The new item covers x 70..170 and the old one 50..150, so 110 lies on both. Only the one
    // with the higher z may answer.
    tap(110, 100);
    EXPECT_EQ(activations, (std::vector<Ref*>{top}));
}

/// A card as the panels build it: the engine's item plus its own press overlay.
class CardItem : public MenuItemSprite {
public:
    static CardItem* create(Ref* target, SEL_MenuHandler selector) {
        auto* card = new CardItem();
        // A failed init leaves an object that is not in the autorelease pool yet, so it is deleted
        // directly here.
        if (!card->initWithNormalSprite(FrameNode::create("card.png"), nullptr, nullptr, target,
                                        selector)) {
            delete card;
            return nullptr;
        }
        card->autorelease();
        return card;
    }
    void selected() override {
        // The base call comes first and keeps the item's own selected state right; the overlay
        // flag only goes along with it.
        MenuItemSprite::selected();
        pressedOverlay = true;
    }
    void unselected() override {
        MenuItemSprite::unselected();
        pressedOverlay = false;
    }
    bool pressedOverlay = false;
};

TEST_F(MenuTest, DerivedItemsHearPressAndReleaseThroughTheirOverrides) {
    Handler* handler = new Handler();
    CardItem* card = CardItem::create(handler, POLLEN_MENU_SELECTOR(Handler::onItem));
    ASSERT_NE(card, nullptr);
    card->setPosition(100, 300);
    menu->addChild(card);
    touchDown(100, 300);
    EXPECT_TRUE(card->pressedOverlay);
    touchUp(100, 300);
    EXPECT_FALSE(card->pressedOverlay);
    EXPECT_EQ(handler->senders, (std::vector<Ref*>{card}));
    handler->release();
}

TEST_F(MenuTest, TheHitAreaFollowsTheItemsAnchorAndScale) {
    struct Case {
        Vec2 anchor;
        float scale;
        Vec2 inside, outside;
    };
    // Each item at (200, 300) with a 100 x 40 image.
    const Case cases[] = {
        {Vec2(0, 0), 1.f, Vec2(295, 335), Vec2(195, 320)},
        {Vec2(0.5f, 0), 1.f, Vec2(155, 305), Vec2(255, 320)},
        {Vec2(1, 0), 1.f, Vec2(105, 335), Vec2(205, 320)},
        {Vec2(0.5f, 0.5f), 0.5f, Vec2(224, 309), Vec2(226, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor.x << "," << c.anchor.y);
        item->setAnchorPoint(c.anchor);
        item->setScale(c.scale);
        item->setPosition(200, 300);
        activations.clear();
        // The miss is tapped first, while the list is empty, so any entry would show up at once.
        tap(c.outside.x, c.outside.y);
        EXPECT_TRUE(activations.empty());
        tap(c.inside.x, c.inside.y);
        EXPECT_EQ(activations.size(), 1u);
    }
}

// --- Priorities --------------------------------------------------------------------------------

TEST_F(MenuTest, MenuPriorityDecidesWhoGetsTheTouch) {
    // A full-window veil item in a menu at −130 shields the ordinary menu (−128) beneath it.
    int veilTaps = 0;
    // The lambda counts by reference in a local, which outlives the taps made below.
    MenuItemSprite* veilItem = MenuItemSprite::create(LayerColor::create(Color4B(0, 0, 0, 80)),
                                                      nullptr, nullptr, [&](Ref*) { ++veilTaps; });
    veilItem->setPosition(160, 240);
    Menu* veil = Menu::create(veilItem, nullptr);
    veil->setPosition(0, 0);
    veil->setTouchPriority(-130);
    scene->addChild(veil);
    EXPECT_EQ(menu->getTouchPriority(), Menu::DEFAULT_TOUCH_PRIORITY);

    tap(100, 100);
    EXPECT_EQ(veilTaps, 1);
    EXPECT_TRUE(activations.empty());

    // Lower numbers are asked first. At −100 the veil comes after the ordinary menu at −128, which
    // swallows the touch, so the veil's count stays at 1. The change must take effect while the
    // menu is already on stage.
    veil->setTouchPriority(-100);
    tap(100, 100);
    EXPECT_EQ(veilTaps, 1);
    EXPECT_EQ(activations.size(), 1u);
}

// --- Layout and looks --------------------------------------------------------------------------

TEST_F(MenuTest, AlignmentCentresItemsOnTheMenuOrigin) {
    // The lists of items end with nullptr. The row is not added to the scene; alignment needs only
    // the items' sizes.
    Menu* row = Menu::create(MenuItemSprite::create(FrameNode::create("a", Size(40, 20)), nullptr),
                             MenuItemSprite::create(FrameNode::create("b", Size(60, 30)), nullptr),
                             MenuItemSprite::create(FrameNode::create("c", Size(40, 20)), nullptr),
                             nullptr);
    ASSERT_EQ(row->getChildrenCount(), 3u);
    row->alignItemsHorizontallyWithPadding(10);
    // Total width is 40 + 10 + 60 + 10 + 40 = 160, so the row runs from −80 to 80 and the first
    // centre is at −80 + 20 = −60.
    EXPECT_FLOAT_EQ(row->getChildren()[0]->getPositionX(), -60);
    EXPECT_FLOAT_EQ(row->getChildren()[1]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(row->getChildren()[2]->getPositionX(), 60);
    row->alignItemsVerticallyWithPadding(10);
    // Total height is 20 + 10 + 30 + 10 + 20 = 90. The first item goes on top, with its centre at
    // 45 − 10 = 35.
    EXPECT_FLOAT_EQ(row->getChildren()[0]->getPositionY(), 35);
    EXPECT_FLOAT_EQ(row->getChildren()[1]->getPositionY(), 0);
    EXPECT_FLOAT_EQ(row->getChildren()[2]->getPositionY(), -35);
    EXPECT_FLOAT_EQ(row->getChildren()[1]->getPositionX(), 0);
}

TEST_F(MenuTest, MenuOpacityReachesTheShownImage) {
    menu->setOpacity(128);
    EXPECT_EQ(item->getDisplayedOpacity(), 128);
    // The opacity has to pass two levels, from menu to item and from item to image.
    EXPECT_EQ(item->getNormalImage()->getDisplayedOpacity(), 128);
}

TEST_F(MenuTest, AMenuLeavingTheStageMidTouchLetsGoOfItsItem) {
    touchDown(100, 100);
    // Keeps holder, menu and item alive after the removal, so that they can still be asked about
    // their state.
    RefPtr<Node> keep(holder);
    holder->removeFromParent();
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(menu->isTracking());
    // The finger lifts over the place where the item was; the menu has already let go and
    // activates nothing.
    touchUp(100, 100);
    EXPECT_TRUE(activations.empty());
}

}  // namespace
}  // namespace pollen
