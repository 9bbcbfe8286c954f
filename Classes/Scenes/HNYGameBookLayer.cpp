/*
 * Presents the book as two scrolling card lists, species and items, that share one place in a
 * tabbed frame. init builds a card per data entry and tags it with the entry's id plus
 * CARD_TAG_BASE, which is how later refreshes and clicks find the entry again. setType picks the
 * list that is visible and touchable, and updateList then refreshes that list's cards, the info
 * bar and the tabs' new badges. Clicking a card asks the scene to open the detail page.
 */
#include "Scenes/HNYGameBookLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"
#include "Parts/BuzzkinMenuItem.h"
#include "Parts/TabMenuItem.h"
#include "Parts/TreasureMenuItem.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/ScrollSprite.h"
#include "Utils/Utils.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/Sprite.h"

namespace {

// The frame heights for a 4-inch and a shorter screen differ by 88 points, the same as the screens
// themselves (568 and 480).
constexpr float FRAME_HEIGHT = 402.f;
constexpr float SHORT_FRAME_HEIGHT = 314.f;
constexpr float LIST_X = 6.f;
constexpr float LIST_ABOVE_BOTTOM = 12.f;
// The list's view is smaller than the frame by these amounts: a frame of 402 points leaves a view
// 362 high, and one of 314 leaves 274.
constexpr float VIEW_INSET_X = 12.f;
constexpr float VIEW_INSET_Y = 40.f;
constexpr float TAB_STEP = 128.f;
constexpr float BADGE_RISE = 10.f;
/// Above the tabs, which stand 3 points below the frame's top edge.
constexpr float BADGE_ABOVE_TOP = 30.f - 3.f;
const pollen::Size TAB_OVERLAY_SIZE(124.f, 31.f);

void playEffect(int id) {
    HNYSoundManager::sharedInstance()->playEff(id);
}

// Turns a clicked card back into its entry id by taking off the base that init added to the tag. A
// sender that is no node gives 0, which the click handlers treat as no entry.
int entryId(pollen::Ref* sender) {
    auto* node = dynamic_cast<pollen::Node*>(sender);
    return node ? node->getTag() - HNYGameBookLayer::CARD_TAG_BASE : 0;
}

}  // namespace

HNYGameBookLayer* HNYGameBookLayer::create() {
    return pollen::createWithInit<HNYGameBookLayer>();
}

HNYGameBookLayer::~HNYGameBookLayer() = default;

bool HNYGameBookLayer::init() {
    if (!TabFrameLayer::init()) return false;
    m_beeItems = pollen::Array::create();
    m_treasureItems = pollen::Array::create();

    const pollen::Size screen = Utils::getScreenSize();
    // Has to come before the lists are added, because addList derives their position and view
    // height from the frame.
    setFrameSize(
        pollen::Size(screen.width, Utils::isScreen4inch() ? FRAME_HEIGHT : SHORT_FRAME_HEIGHT));

    for (const auto& data : BeeDataManager::sharedInstance()->getList()) {
        auto* species = dynamic_cast<BeeDataEntity*>(data.get());
        // Entries of another class are left out, as are those for which no card could be created.
        // Cards are placed by their order in the array, so a skipped entry leaves no hole in the
        // grid.
        if (!species) continue;
        BuzzkinMenuItem* card = BuzzkinMenuItem::create(
            species, this, POLLEN_MENU_SELECTOR(HNYGameBookLayer::onBeeClick));
        if (!card) continue;
        card->setTag(static_cast<int>(species->getId()) + CARD_TAG_BASE);
        m_beeItems->addObject(card);
    }
    if (!addList(TAG_BEE_LIST, m_beeItems.get())) return false;

    for (const auto& data : TreasureDataManager::sharedInstance()->getList()) {
        auto* item = dynamic_cast<TreasureDataEntity*>(data.get());
        if (!item) continue;
        TreasureMenuItem* card = TreasureMenuItem::create(
            item, this, POLLEN_MENU_SELECTOR(HNYGameBookLayer::onItemClick));
        if (!card) continue;
        card->setTag(static_cast<int>(item->getId()) + CARD_TAG_BASE);
        m_treasureItems->addObject(card);
    }
    if (!addList(TAG_TREASURE_LIST, m_treasureItems.get())) return false;

    // Needs both lists in place, since it shows one and switches the other off.
    setType(m_bookType);
    // Hidden until the scene shows it.
    hide();
    return true;
}

// Builds a scrolling grid from the cards and adds it under the given tag. The getters find the
// list by that tag, while init uses the returned pointer just to tell success from failure.
ScrollSprite* HNYGameBookLayer::addList(int tag, pollen::Array* cards) {
    ScrollSprite* list = ScrollSprite::create();
    if (!list) return nullptr;
    pollen::Scale9Sprite* frame = getFrameSprite();
    // The frame's position refers to its anchor, so the part below the anchor is taken off. A
    // frame 402 high at y 240 with a vertical anchor of 0.5 has its bottom at 39, and the list
    // then starts at 51.
    const float frameBottom =
        frame->getPositionY() - frame->getContentSize().height * frame->getAnchorPoint().y;
    const pollen::Size view(Utils::getScreenSize().width - VIEW_INSET_X,
                            frame->getContentSize().height - VIEW_INSET_Y);
    list->setPosition(LIST_X, frameBottom + LIST_ABOVE_BOTTOM);
    list->setViewSize(view);
    // Cards are laid out from y 0 downwards, so the container is offset by the view's height to
    // bring the first row to the top.
    list->setOffsetPosition(pollen::Vec2(0.f, view.height));

    std::vector<pollen::MenuItem*> items;
    int slot = 0;
    for (pollen::Ref* object : *cards) {
        auto* card = static_cast<pollen::MenuItem*>(object);
        card->setAnchorPoint(pollen::Vec2(0.f, 1.f));
        // The slot gives column and row. With 4 cards in a row, slot 5 would land in column 1 of
        // row 1, both counted from 0. The division must stay an integer one, before the cast, or
        // cards would slip down within their row.
        card->setPosition(static_cast<float>(slot % CARDS_PER_ROW) * CARD_STEP_X,
                          -static_cast<float>(slot / CARDS_PER_ROW) * CARD_STEP_Y);
        items.push_back(card);
        ++slot;
    }
    pollen::Menu* menu = pollen::Menu::createWithArray(items);
    // Anchor and position are zeroed so that card positions count directly from the container's
    // origin.
    menu->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    menu->setPosition(0.f, 0.f);
    list->getContainer()->addChild(menu);
    addChild(list, tag, tag);
    refreshContainerSize(list, cards);
    return list;
}

// Makes the container as tall as the cards reach below y 0. If the lowest card ends at -350, the
// height is 350; with no cards it is 0. updateList measures again after refreshing the cards.
void HNYGameBookLayer::refreshContainerSize(ScrollSprite* list, pollen::Array* cards) {
    if (!list) return;
    float lowest = 0.f;
    for (pollen::Ref* object : *cards)
        lowest = std::min(lowest, static_cast<pollen::Node*>(object)->getBoundingBox().getMinY());
    list->setContainerSize(pollen::Size(Utils::getScreenSize().width, std::fabs(lowest)));
}

void HNYGameBookLayer::initTab() {
    TabFrameLayer::initTab();
    // The tabs are set up with the BookType values, which onTabClick expects to read back from the
    // clicked tab's tag.
    const std::vector<TabMenuItem*> tabs =
        addTabRow({{BOOK_TYPE_BUZZKIN, "game_list_tab_book_buzzkin_u.png"},
                   {BOOK_TYPE_TREASURE, "game_list_tab_book_item_u.png"}},
                  TAB_STEP, TAB_OVERLAY_SIZE, POLLEN_MENU_SELECTOR(HNYGameBookLayer::onTabClick));

    // Both badges stand half the buzzkin tab's width in from their tab.
    const float halfWidth = tabs[0] ? tabs[0]->getContentSize().width * 0.5f : 0.f;
    const int badgeTags[2] = {TAG_BEE_NEW, TAG_TREASURE_NEW};
    for (int i = 0; i < 2; ++i) {
        pollen::Sprite* badge = pollen::Sprite::createWithSpriteFrameName("game_new.png");
        badge->setScale(0.6f);
        // A missing tab still gets its badge, so later lookups by tag work; it just isn't
        // positioned next to a tab.
        if (tabs[i])
            badge->setPosition(tabs[i]->getPosition() + pollen::Vec2(halfWidth, BADGE_RISE));
        badge->setVisible(false);
        addChild(badge, badgeTags[i], badgeTags[i]);
    }
}

// Moves the badges along with the frame's top edge and leaves their x alone. Badges that do not
// exist yet are skipped, so the size may be set before the tabs are built.
void HNYGameBookLayer::setFrameSize(const pollen::Size& size) {
    TabFrameLayer::setFrameSize(size);
    const float y = getFrameTop() + BADGE_ABOVE_TOP;
    for (int tag : {TAG_BEE_NEW, TAG_TREASURE_NEW})
        if (pollen::Node* badge = getChildByTag(tag)) badge->setPositionY(y);
}

// Null until init has added the list, so callers check the result.
ScrollSprite* HNYGameBookLayer::getBeeScrollSprite() const {
    return dynamic_cast<ScrollSprite*>(getChildByTag(TAG_BEE_LIST));
}

ScrollSprite* HNYGameBookLayer::getTreasureScrollSprite() const {
    return dynamic_cast<ScrollSprite*>(getChildByTag(TAG_TREASURE_LIST));
}

// Switches lists without refreshing their contents; updateList has to follow for that. An unknown
// type is logged and the current list stays.
void HNYGameBookLayer::setType(BookType type) {
    if (type != BOOK_TYPE_BUZZKIN && type != BOOK_TYPE_TREASURE) {
        pollen::log("HNYGameBookLayer: unknown list %d ignored", static_cast<int>(type));
        return;
    }
    m_bookType = type;
    const std::pair<ScrollSprite*, BookType> lists[] = {
        {getBeeScrollSprite(), BOOK_TYPE_BUZZKIN}, {getTreasureScrollSprite(), BOOK_TYPE_TREASURE}};
    for (const auto& [list, listType] : lists) {
        if (!list) continue;
        list->setVisible(listType == type);
        // The two lists overlap, so the hidden one must not take touches meant for the visible
        // one.
        list->setTouchEnabled(listType == type);
    }
}

void HNYGameBookLayer::onTabClick(pollen::Ref* sender) {
    TabFrameLayer::onTabClick(sender);
    auto* tab = dynamic_cast<pollen::Node*>(sender);
    const int tag = tab ? tab->getTag() : -1;
    // The type is set first because updateList works on m_bookType. A sender with some other tag
    // changes no list, though the sound still plays.
    if (tag == BOOK_TYPE_BUZZKIN || tag == BOOK_TYPE_TREASURE) {
        setType(static_cast<BookType>(tag));
        updateList();
    }
    playEffect(SOUND_EFFECT_CONTROL_OPEN);
}

// Refreshes just the list on show. Without the common data it returns at once, leaving cards and
// badges as they are.
void HNYGameBookLayer::updateList() {
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    if (!common) return;
    // The badges are set from the flags before the open tab's flag is cleared below. The badge
    // therefore stays up for this pass and goes away at the next update.
    if (pollen::Node* badge = getChildByTag(TAG_BEE_NEW))
        badge->setVisible(common->getIsTabBeeNew());
    if (pollen::Node* badge = getChildByTag(TAG_TREASURE_NEW))
        badge->setVisible(common->getIsTabTreasureNew());

    if (m_bookType == BOOK_TYPE_BUZZKIN) {
        BeeDataManager* bees = BeeDataManager::sharedInstance();
        for (pollen::Ref* object : *m_beeItems) {
            auto* card = static_cast<BuzzkinMenuItem*>(object);
            // The id comes from the tag, and the entity is looked up afresh; a card whose entry is
            // gone keeps its last contents.
            const int id = card->getTag() - CARD_TAG_BASE;
            if (BeeDataEntity* species = id > 0 ? bees->getDataAtId(id) : nullptr)
                card->updateDataEt(species);
        }
        refreshContainerSize(getBeeScrollSprite(), m_beeItems.get());
        setInfoType(TAB_FRAME_INFO_TYPE_BOOK_BEE);
        // Only the tab being viewed loses its flag, so the other tab's badge stays until that list
        // is opened. The data is saved only on a change.
        if (common->getIsTabBeeNew()) {
            common->setIsTabBeeNew(false);
            common->saveData(true);
        }
    } else if (m_bookType == BOOK_TYPE_TREASURE) {
        TreasureDataManager* items = TreasureDataManager::sharedInstance();
        for (pollen::Ref* object : *m_treasureItems) {
            auto* card = static_cast<TreasureMenuItem*>(object);
            const int id = card->getTag() - CARD_TAG_BASE;
            if (TreasureDataEntity* item = id > 0 ? items->getDataAtId(id) : nullptr)
                card->updateDataEt(item);
        }
        refreshContainerSize(getTreasureScrollSprite(), m_treasureItems.get());
        setInfoType(TAB_FRAME_INFO_TYPE_BOOK_ITEM);
        // Same rule as for the species list: viewing the items counts as having seen what was new.
        if (common->getIsTabTreasureNew()) {
            common->setIsTabTreasureNew(false);
            common->saveData(true);
        }
    }
}

// Without a scene, a valid id or matching data, the click does nothing and makes no sound.
void HNYGameBookLayer::onBeeClick(pollen::Ref* sender) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    if (!scene) return;
    const int id = entryId(sender);
    BeeDataEntity* species = id > 0 ? BeeDataManager::sharedInstance()->getDataAtId(id) : nullptr;
    if (!species) return;
    playEffect(SOUND_EFFECT_CONTROL_OPEN);
    scene->showBookDetail(species);
    // Comes after the detail page is opened, because filling that page clears the species' new
    // mark and the card has to pick up the change.
    updateList();
}

void HNYGameBookLayer::onItemClick(pollen::Ref* sender) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    if (!scene) return;
    const int id = entryId(sender);
    TreasureDataEntity* item =
        id > 0 ? TreasureDataManager::sharedInstance()->getDataAtId(id) : nullptr;
    if (!item) return;
    playEffect(SOUND_EFFECT_CONTROL_OPEN);
    scene->showBookDetailItem(item);
    // The item's new mark is likewise cleared by its detail page, so the cards are refreshed
    // afterwards.
    updateList();
}

void HNYGameBookLayer::onCloseClick(pollen::Ref* sender) {
    TabFrameLayer::onCloseClick(sender);
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    if (!scene) return;
    playEffect(SOUND_EFFECT_CONTROL_CLOSE);
    scene->hideBook();
}

// Reopens the book on the list last used. setType gives that list back the touches that hide took
// away, and the contents are refreshed before the layer becomes visible.
void HNYGameBookLayer::show() {
    setType(m_bookType);
    updateList();
    setVisible(true);
}

// Touches are switched off for both lists separately from visibility, so a closed book does not
// scroll under the player's finger.
void HNYGameBookLayer::hide() {
    setVisible(false);
    for (ScrollSprite* list : {getBeeScrollSprite(), getTreasureScrollSprite()})
        if (list) list->setTouchEnabled(false);
}
