/*
 * Provides the frame shared by tabbed list panels: a stretchable background, a title, two status
 * boxes with amounts, a medal, a close button and a set of tabs. Tabs are kept in an array and
 * shown through two menus, the selected one in front and the others behind, and updateTab moves
 * them whenever states change. The info type picks the title and what the boxes show, read from
 * the game's records each time updateInfo runs. Vertical positions derive from the frame's top
 * edge, so the frame must be built first and setFrameSize moves the rest along with it.
 */
#include "Scenes/TabFrameLayer.h"

#include "Common/HNYGameManager.h"
#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"
#include "Parts/TabMenuItem.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/Log.h"
#include "core/Sprite.h"

namespace {

constexpr pollen::Color3B TITLE_COLOR{250, 230, 200};
constexpr pollen::Color3B AMOUNT_COLOR{255, 255, 255};
constexpr pollen::Color3B NO_AMOUNT_COLOR{255, 140, 140};

constexpr float BASE_FRAME_HEIGHT = 242.f;
constexpr float BASE_FRAME_BOTTOM = 50.f;
constexpr float TITLE_BELOW_TOP = 13.f;
constexpr float EDGE_MARGIN = 5.f;
constexpr float SECOND_BOX_SHIFT = 75.f;
constexpr float LABEL_INSIDE_BOX = 3.f;
constexpr float MEDAL_LEFT_OF_LABEL = 46.f;
constexpr float TABS_BELOW_TOP_AT_CREATION = 3.f;
constexpr float TABS_BELOW_TOP = 4.f;

const char* const FRAME_HONEY = "game_list_frame_status_honey.png";
const char* const FRAME_DIAMOND = "game_list_frame_status_diamond.png";
const char* const FRAME_ROOM = "game_list_frame_status_room.png";
const char* const FRAME_RATE = "game_list_frame_status_rate.png";

// A null result means the type has no status display; updateInfo then stops with every box hidden.
const char* titleFor(TabFrameInfoType type) {
    switch (type) {
        case TAB_FRAME_INFO_TYPE_SHOP_HONEY:
        case TAB_FRAME_INFO_TYPE_SHOP_DIAMOND:
            return "欲しい商品を選んでね";
        case TAB_FRAME_INFO_TYPE_RECIPE:
            return "バズキンのレシピを選んでね";
        case TAB_FRAME_INFO_TYPE_BOOK_BEE:
            return "バズキンの図鑑を確認できるよ";
        case TAB_FRAME_INFO_TYPE_BOOK_ITEM:
            return "アイテムの図鑑を確認できるよ";
        default:
            return nullptr;
    }
}

/// The medal for a completion rate, or null below one half.
const char* medalFor(float rate) {
    // Tested from the highest limit down, so the first match is the best medal: 0.85 fails the
    // first test and takes the second.
    if (rate >= 1.f) return "game_medal_03.png";
    if (rate >= 0.8f) return "game_medal_02.png";
    if (rate >= 0.5f) return "game_medal_01.png";
    return nullptr;
}

// The text starts empty and the label has no position yet; init places it inside its box, and
// updateInfo fills it and picks its colour.
BitmapFontLabel* createStatusLabel(float labelScale) {
    BitmapFontLabel* label = BitmapFontLabel::create("", "fnt_24.fnt");
    label->setColor(AMOUNT_COLOR);
    label->setScale(0.8f * labelScale);
    return label;
}

}  // namespace

TabFrameLayer* TabFrameLayer::create() {
    return pollen::createWithInit<TabFrameLayer>();
}

TabFrameLayer::~TabFrameLayer() = default;

bool TabFrameLayer::init() {
    if (!Layer::init()) return false;
    // Has to exist before initTab, whose updateTab call walks through it.
    m_tabItems = pollen::Array::create();

    // Comes first because getFrameTop returns 0 without a frame. With the base values the top is
    // 50 + 242 = 292, which puts the title and status row at 279.
    initFrame();
    const pollen::Size screen = Utils::getScreenSize();
    const float labelScale = HNYGameManager::sharedInstance()->getScale();
    const float titleY = getFrameTop() - TITLE_BELOW_TOP;

    BitmapFontLabel* title = BitmapFontLabel::create("", "fnt_24_b_stroke.fnt");
    title->setColor(TITLE_COLOR);
    title->setScale(0.9f * labelScale);
    title->setAnchorPoint(pollen::Vec2(0.f, 0.5f));
    title->setPosition(EDGE_MARGIN, titleY);
    addChild(title, TAG_TITLE, TAG_TITLE);

    // The honey frame is only a starting image for both boxes; updateInfo sets the fitting one
    // before it makes a box visible.
    pollen::Sprite* box1 = pollen::Sprite::createWithSpriteFrameName(FRAME_HONEY);
    box1->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    box1->setPosition(screen.width - EDGE_MARGIN, titleY);
    addChild(box1, TAG_STATUS_BOX_1, TAG_STATUS_BOX_1);

    BitmapFontLabel* label1 = createStatusLabel(labelScale);
    // Taking the box's right-hand anchor makes the amount grow leftwards from a fixed edge, 3
    // points inside the box, so longer numbers don't run out on the right.
    label1->setAnchorPoint(box1->getAnchorPoint());
    label1->setPosition(box1->getPosition() + pollen::Vec2(-LABEL_INSIDE_BOX, 0.f));
    addChild(label1, TAG_STATUS_LABEL_1, TAG_STATUS_LABEL_1);

    pollen::Sprite* box2 = pollen::Sprite::createWithSpriteFrameName(FRAME_HONEY);
    box2->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    // Stands 75 points further left than the first box, its right edge 80 points from the
    // screen's.
    box2->setPosition(screen.width - EDGE_MARGIN - SECOND_BOX_SHIFT, titleY);
    addChild(box2, TAG_STATUS_BOX_2, TAG_STATUS_BOX_2);

    BitmapFontLabel* label2 = createStatusLabel(labelScale);
    label2->setAnchorPoint(box2->getAnchorPoint());
    label2->setPosition(box2->getPosition() + pollen::Vec2(-LABEL_INSIDE_BOX, 0.f));
    addChild(label2, TAG_STATUS_LABEL_2, TAG_STATUS_LABEL_2);

    // Placed beside the first amount right away, so it stands right even before the panel
    // sizes its frame.
    pollen::Sprite* medal = pollen::Sprite::create();
    medal->setScale(0.5f);
    // The label's right edge is 8 points from the screen's, so the medal stands 54 points from it.
    medal->setPosition(label1->getPositionX() - MEDAL_LEFT_OF_LABEL, titleY - 1.f);
    medal->setVisible(false);
    addChild(medal, TAG_MEDAL, TAG_MEDAL);

    initTab();
    // Type 0: every status node hidden until the panel says what to show.
    updateInfo();
    return true;
}

void TabFrameLayer::initFrame() {
    const pollen::Size screen = Utils::getScreenSize();
    // The rectangle marks the part of the image that stretches; the borders around it keep their
    // size when the frame is resized.
    pollen::Scale9Sprite* frame = pollen::Scale9Sprite::createWithSpriteFrameName(
        "game_list_frame.png", pollen::Rect(10, 31, 280, 10));
    frame->setContentSize(pollen::Size(screen.width, BASE_FRAME_HEIGHT));
    // Anchored at the bottom centre, so a new height grows upwards from the fixed bottom edge and
    // a new width spreads to both sides.
    frame->setAnchorPoint(pollen::Vec2(0.5f, 0.f));
    frame->setPosition(Utils::getCenterPos().x, BASE_FRAME_BOTTOM);
    addChild(frame, TAG_FRAME, TAG_FRAME);
}

// Creates the two menus the tabs move between. The close button goes straight into the front menu
// and never into the tab array, so updateTab leaves it where it is.
void TabFrameLayer::initTab() {
    const pollen::Size screen = Utils::getScreenSize();
    const float y = getFrameTop() - TABS_BELOW_TOP_AT_CREATION;

    pollen::MenuItemSprite* close = pollen::MenuItemSprite::create(
        pollen::Sprite::createWithSpriteFrameName("game_list_close_u.png"),
        pollen::Sprite::createWithSpriteFrameName("game_list_close_d.png"),
        pollen::Sprite::createWithSpriteFrameName("game_list_close_unable.png"), this,
        POLLEN_MENU_SELECTOR(TabFrameLayer::onCloseClick));
    close->setTag(TAG_CLOSE_ITEM);
    close->setAnchorPoint(pollen::Vec2(1.f, 0.f));
    close->setPosition(screen.width, y);

    pollen::Menu* back = pollen::Menu::create();
    back->setTouchPriority(MENU_TOUCH_PRIORITY);
    back->setPosition(0.f, 0.f);
    addChild(back, TAG_BACK_MENU, TAG_BACK_MENU);

    pollen::Menu* front = pollen::Menu::create(close, nullptr);
    // Both menus use the same priority, so a tab answers touches at the same level whichever menu
    // holds it.
    front->setTouchPriority(back->getTouchPriority());
    front->setPosition(0.f, 0.f);
    addChild(front, TAG_FRONT_MENU, TAG_FRONT_MENU);

    updateTab();
}

// Adds the part of the height above the anchor to the frame's position. With the anchor at the
// bottom that is the full height; with one in the middle it would be half.
float TabFrameLayer::getFrameTop() {
    pollen::Scale9Sprite* frame = getFrameSprite();
    if (!frame) return 0.f;
    return frame->getPositionY() +
           frame->getContentSize().height * (1.f - frame->getAnchorPoint().y);
}

// Changes states only; the tabs stay in their present menus until updateTab is called.
void TabFrameLayer::resetTab() {
    for (pollen::Ref* object : *m_tabItems)
        static_cast<TabMenuItem*>(object)->setState(TAB_MENU_STATE_UNSELECTED);
}

// Brings each tab's parent in line with its state. Call it after any change of state or any
// addition to the array, since a tab that was only added there has no parent and is not displayed.
void TabFrameLayer::updateTab() {
    pollen::Menu* front = getFrontMenu();
    pollen::Menu* back = getBackMenu();
    if (!front || !back) return;
    for (pollen::Ref* object : *m_tabItems) {
        auto* item = static_cast<TabMenuItem*>(object);
        pollen::Menu* home = item->getState() == TAB_MENU_STATE_SELECTED ? front : back;
        // Tabs already in the right menu are left alone, so repeated calls do no extra work.
        if (item->getParent() == home) continue;
        // The tab array holds the item while it changes menus.
        if (item->getParent()) item->removeFromParentAndCleanup(false);
        home->addChild(item);
    }
}

void TabFrameLayer::setTabMenuItem(TabMenuItem* item) {
    if (item) m_tabItems->addObject(item);
}

// Builds tabs from left to right and puts them on display. The result has one entry per look, in
// the same order, so an index into looks also fits the result. A tab that can't be created leaves
// a null entry there, which callers must expect, but takes no room in the row: with a step of 60
// the next tab gets the place it would have had.
std::vector<TabMenuItem*> TabFrameLayer::addTabRow(const std::vector<TabLook>& looks, float step,
                                                   const pollen::Size& overlay,
                                                   pollen::SEL_MenuHandler onClick) {
    std::vector<TabMenuItem*> tabs;
    pollen::Vec2 position(TAB_ROW_X, getFrameTop() - TAB_ROW_BELOW_TOP);
    for (const TabLook& look : looks) {
        TabMenuItem* tab = TabMenuItem::create(
            pollen::Sprite::createWithSpriteFrameName(look.frame), this, onClick);
        tabs.push_back(tab);
        if (!tab) continue;
        tab->setTag(look.tag);
        tab->setAnchorPoint(pollen::Vec2(0.f, 0.f));
        tab->setPosition(position);
        // The tab has already been pushed, so a size of 1 means the first look, which starts out
        // selected.
        tab->setState(tabs.size() == 1 ? TAB_MENU_STATE_SELECTED : TAB_MENU_STATE_UNSELECTED);
        // Both overlay parts of a tab get the same size, and either may be absent.
        if (pollen::Scale9Sprite* back = tab->getBackSprite()) back->setContentSize(overlay);
        if (pollen::Scale9Sprite* black = tab->getBlackSprite()) black->setContentSize(overlay);
        setTabMenuItem(tab);
        position = position + pollen::Vec2(step, 0.f);
    }
    updateTab();
    return tabs;
}

// Resizes the frame and moves everything that hangs from its top edge; horizontal positions stay
// as they are. At a height of 300 the top becomes 350, the title row 337 and the tabs 346. It
// needs a finished init, as the title, boxes, labels and medal are used without a null check. Tabs
// added later take their height from addTabRow instead.
void TabFrameLayer::setFrameSize(const pollen::Size& size) {
    pollen::Scale9Sprite* frame = getFrameSprite();
    if (!frame) return;
    frame->setContentSize(size);
    const float top = getFrameTop();
    const float titleY = top - TITLE_BELOW_TOP;

    getChildByTag(TAG_TITLE)->setPositionY(titleY);
    getChildByTag(TAG_STATUS_BOX_1)->setPositionY(titleY);
    getChildByTag(TAG_STATUS_BOX_2)->setPositionY(titleY);
    getChildByTag(TAG_STATUS_LABEL_1)->setPositionY(titleY);
    getChildByTag(TAG_STATUS_LABEL_2)->setPositionY(titleY);
    // Covers every item of both menus, the close button included, and replaces the heights set by
    // initTab and addTabRow.
    for (pollen::Menu* menu : {getBackMenu(), getFrontMenu()}) {
        if (!menu) continue;
        for (pollen::Node* item : menu->getChildren()) item->setPositionY(top - TABS_BELOW_TOP);
    }
    getChildByTag(TAG_MEDAL)->setPositionY(titleY - 1.f);
}

// Clears all states, marks the tapped tab and then sorts the tabs into their menus. The order
// matters: resetting after marking would leave no tab selected, and updateTab reads the final
// states.
void TabFrameLayer::onTabClick(pollen::Ref* sender) {
    auto* item = dynamic_cast<TabMenuItem*>(sender);
    if (!item) return;
    resetTab();
    item->setState(TAB_MENU_STATE_SELECTED);
    updateTab();
}

void TabFrameLayer::onCloseClick(pollen::Ref* /*sender*/) {}

pollen::Scale9Sprite* TabFrameLayer::getFrameSprite() {
    return dynamic_cast<pollen::Scale9Sprite*>(getChildByTag(TAG_FRAME));
}

pollen::Menu* TabFrameLayer::getBackMenu() {
    return dynamic_cast<pollen::Menu*>(getChildByTag(TAG_BACK_MENU));
}

pollen::Menu* TabFrameLayer::getFrontMenu() {
    return dynamic_cast<pollen::Menu*>(getChildByTag(TAG_FRONT_MENU));
}

// Searches the front menu rather than the layer, because the close button is a child of that menu.
pollen::MenuItemSprite* TabFrameLayer::getCloseItem() {
    pollen::Menu* front = getFrontMenu();
    return front ? dynamic_cast<pollen::MenuItemSprite*>(front->getChildByTag(TAG_CLOSE_ITEM))
                 : nullptr;
}

// Redraws at once, so callers need no updateInfo of their own after changing the type.
void TabFrameLayer::setInfoType(TabFrameInfoType type) {
    m_infoType = type;
    updateInfo();
}

// Can be called again whenever the amounts may have changed, as it reads them afresh and keeps
// nothing between calls. It does nothing unless all six nodes exist.
void TabFrameLayer::updateInfo() {
    auto* title = static_cast<BitmapFontLabel*>(getChildByTag(TAG_TITLE));
    auto* box1 = static_cast<pollen::Sprite*>(getChildByTag(TAG_STATUS_BOX_1));
    auto* label1 = static_cast<BitmapFontLabel*>(getChildByTag(TAG_STATUS_LABEL_1));
    auto* box2 = static_cast<pollen::Sprite*>(getChildByTag(TAG_STATUS_BOX_2));
    auto* label2 = static_cast<BitmapFontLabel*>(getChildByTag(TAG_STATUS_LABEL_2));
    auto* medal = static_cast<pollen::Sprite*>(getChildByTag(TAG_MEDAL));
    if (!title || !box1 || !label1 || !box2 || !label2 || !medal) return;
    for (pollen::Node* node :
         {static_cast<pollen::Node*>(label1), static_cast<pollen::Node*>(label2),
          static_cast<pollen::Node*>(box1), static_cast<pollen::Node*>(box2),
          static_cast<pollen::Node*>(medal)}) {
        // Everything is hidden first and each case shows only what it needs, so nothing is left
        // over from the previous type. The title isn't hidden and keeps its old text if the new
        // type has none.
        node->setVisible(false);
    }
    const char* titleText = titleFor(m_infoType);
    if (!titleText) return;
    title->setString(titleText);

    HNYGameManager* game = HNYGameManager::sharedInstance();
    switch (m_infoType) {
        case TAB_FRAME_INFO_TYPE_SHOP_HONEY:
        case TAB_FRAME_INFO_TYPE_SHOP_DIAMOND:
        case TAB_FRAME_INFO_TYPE_RECIPE: {
            HNYMoneyInfoEntity* account = m_infoType == TAB_FRAME_INFO_TYPE_SHOP_DIAMOND
                                              ? game->getDiamondEt()
                                              : game->getMoneyEt();
            // Without an account the title is already set, but the boxes stay hidden.
            if (!account) break;
            // Shows what can still be spent: 500 held with 120 reserved appears as 380. An amount
            // of zero or less gets the warning colour.
            const int amount = account->getMoney() - account->getReservedMoney();
            label1->setString(account->getFormattedMoney(amount, false));
            label1->setColor(amount > 0 ? AMOUNT_COLOR : NO_AMOUNT_COLOR);
            label1->setVisible(true);
            box1->setSpriteFrame(m_infoType == TAB_FRAME_INFO_TYPE_SHOP_DIAMOND ? FRAME_DIAMOND
                                                                                : FRAME_HONEY);
            box1->setVisible(true);
            // Only recipes go on to the second box, which shows how many rooms are free.
            if (m_infoType != TAB_FRAME_INFO_TYPE_RECIPE) break;
            HNYCommonInfoEntity* common = game->getCommonEt();
            const int rooms = common ? common->getRoom() : 0;
            // Each entry of the create list takes up one room: 5 rooms with 3 entries leave 2.
            // Without a common record the room count is 0, so the number is zero or negative and
            // takes the warning colour.
            const int freeRooms =
                rooms - static_cast<int>(BeeDataManager::sharedInstance()->getCreateList().size());
            label2->setString(pollen::stringFormat("%d", freeRooms));
            label2->setColor(freeRooms > 0 ? AMOUNT_COLOR : NO_AMOUNT_COLOR);
            label2->setVisible(true);
            box2->setSpriteFrame(FRAME_ROOM);
            box2->setVisible(true);
            break;
        }
        case TAB_FRAME_INFO_TYPE_BOOK_BEE:
        case TAB_FRAME_INFO_TYPE_BOOK_ITEM: {
            const float rate = m_infoType == TAB_FRAME_INFO_TYPE_BOOK_BEE
                                   ? BeeDataManager::sharedInstance()->getCollectRate()
                                   : TreasureDataManager::sharedInstance()->getCollectRate();
            // The two blanks leave room for the percent sign printed on the box.
            label1->setString(pollen::stringFormat("%.0f  ", rate * 100.f));
            label1->setVisible(true);
            box1->setSpriteFrame(FRAME_RATE);
            box1->setVisible(true);
            // The medal goes by the exact rate while the label shows a rounded one: 0.796 reads as
            // 80 but still earns the medal for one half. Below one half the medal stays hidden.
            if (const char* medalFrame = medalFor(rate)) {
                medal->setSpriteFrame(medalFrame);
                medal->setVisible(true);
            }
            break;
        }
        default:
            break;
    }
}
