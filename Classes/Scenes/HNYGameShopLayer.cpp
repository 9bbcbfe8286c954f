/*
 * Sells upgrades for honey, extras for diamonds and diamonds for real money, on three tabs that
 * each have their own list of cards. m_type names the open tab, and updateList brings badges,
 * cards and the cover over the list in line with it. A tapped card leads to a question in the
 * money dialog, and a yes goes to buyShop or buyDiaUse, which charge, save and refresh. Store
 * products skip the dialog: buyDiaBuy starts the purchase, and m_isPurchasing stays 1 until the
 * end-of-purchase notification arrives.
 */
#include "Scenes/HNYGameShopLayer.h"

#include <algorithm>
#include <cmath>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Common/PurchaseResultValue.h"
#include "Common/SoundIds.h"
#include "Data/BeeDataManager.h"
#include "Data/DiaBuyDataManager.h"
#include "Data/DiaUseDataManager.h"
#include "Data/ShopDataManager.h"
#include "Parts/DiaBuyMenuItem.h"
#include "Parts/DiaUseMenuItem.h"
#include "Parts/MoneyDialogSprite.h"
#include "Parts/ShopMenuItem.h"
#include "Parts/TabMenuItem.h"
#include "Scenes/HNYGameBgLayer.h"
#include "Scenes/HNYGameInfoLayer.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/ScrollSprite.h"
#include "Utils/Utils.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/NotificationCenter.h"
#include "core/Scale9Sprite.h"
#include "core/Sprite.h"

// Index: Constants, Construction, Tabs and visibility, Refresh and cover, Taps, Purchases.

namespace {

// [SECTION] Constants

constexpr float TALL_FRAME_HEIGHT = 242.f;
// Used when the screen is not the 4-inch one; init picks between the two heights.
constexpr float SHORT_FRAME_HEIGHT = 198.f;
constexpr float VIEW_INSET_X = 12.f;
// Taken off the frame height to get the list's view: 242 - 40 = 202 on the tall screen and 198 -
// 40 = 158 on the short one.
constexpr float VIEW_INSET_Y = 40.f;
constexpr float LIST_X = 6.f;
constexpr float LIST_ABOVE_BOTTOM = 12.f;
constexpr float TAB_STEP = 85.f;
// Height of a new-mark above the centre line of the tabs. addBadge and setFrameSize both use it,
// so a resized frame keeps the marks at the same height over the tabs.
constexpr float BADGE_RISE = 30.f;
const pollen::Size TAB_OVERLAY_SIZE(84.f, 31.f);
const pollen::Rect COVER_CAP_INSETS(3.f, 3.f, 10.f, 10.f);
constexpr pollen::Color3B COVER_DETAIL_COLOR{110, 110, 110};
constexpr float COVER_TITLE_ABOVE_MIDDLE = 10.f;
constexpr float COVER_DETAIL_BELOW_TITLE = 5.f;
constexpr float INDICATOR_ABOVE_TITLE = 35.f;

// Takes exactly two C strings, the entry's name and then its sub name.
const char* const PURCHASE_QUESTION = "[%s(%s)]\nを購入しますか？";

// What one kind of cover shows; showCover leaves out the parts a kind does not have.
struct CoverText {
    const char* title;
    const char* detail;  ///< null: hidden
    bool indicator;
};

// The table is read at cover - 1, so the SHOP_COVER_TYPE values must run from 1 in the order of
// the entries: loading, error, purchasing, restricted. A new kind needs an entry here and a wider
// range check. Values outside the range give null, and showCover then shows nothing.
const CoverText* coverTextFor(int cover) {
    static const CoverText texts[] = {
        {"読み込み中", nullptr, true},
        {"データの読み込みに失敗しました", "インターネットにつながっていない可能性があります。",
         false},
        {"購入中",
         "※購入処理はお時間がかかることがあります。\n"
         "※処理が完了しない場合は、インターネットがつながる場所で\n"
         "　本体の再起動をすることで復帰することができます。",
         true},
        {"データの読み込みに失敗しました", "アプリ内課金が制限されているため、購入できません。",
         false},
    };
    if (cover < SHOP_COVER_TYPE_LOADING || cover > SHOP_COVER_TYPE_RESTRICTED) return nullptr;
    return &texts[cover - 1];
}

void playEffect(int id) {
    HNYSoundManager::sharedInstance()->playEff(id);
}

// Turns a card's tag back into its entry id, so a tag of 1003 gives 3. A sender that is not a node
// gives 0.
int cardId(pollen::Ref* sender) {
    auto* node = dynamic_cast<pollen::Node*>(sender);
    return node ? node->getTag() - HNYGameShopLayer::CARD_TAG_BASE : 0;
}

/// A card for every entry of a catalogue, in its order, tagged with the entry's id + 1000.
template <typename Card, typename Entry, typename Catalogue>
void addCards(Catalogue* catalogue, pollen::Array* cards, pollen::Ref* target,
              pollen::SEL_MenuHandler handler) {
    for (const auto& data : catalogue->getList()) {
        // The cast is unchecked: the caller must name the entry type that the catalogue really
        // holds.
        auto* entry = static_cast<Entry*>(data.get());
        // An entry whose card cannot be made is left out. Cards find their entry by tag and not by
        // position, so such a gap does not shift the others.
        if (Card* card = Card::create(entry, target, handler)) {
            card->setTag(static_cast<int>(entry->getId()) + HNYGameShopLayer::CARD_TAG_BASE);
            cards->addObject(card);
        }
    }
}

}  // namespace

// [SECTION] Construction

HNYGameShopLayer* HNYGameShopLayer::create() {
    return pollen::createWithInit<HNYGameShopLayer>();
}

// onExit already removes the two observers; this covers a panel destroyed without having left the
// stage.
HNYGameShopLayer::~HNYGameShopLayer() {
    pollen::NotificationCenter::getInstance()->removeAllObservers(this);
}

// Builds everything once: frame measures, lists, cover and dialog. The measures must come first,
// because addList and the cover read m_viewSize and m_listPosition.
bool HNYGameShopLayer::init() {
    if (!TabFrameLayer::init()) return false;
    m_shopItemList = pollen::Array::create();
    m_diaBuyItemList = pollen::Array::create();
    m_diaUseItemList = pollen::Array::create();

    const pollen::Size screen = Utils::getScreenSize();
    const float frameHeight = Utils::isScreen4inch() ? TALL_FRAME_HEIGHT : SHORT_FRAME_HEIGHT;
    setFrameSize(pollen::Size(screen.width, frameHeight));
    pollen::Scale9Sprite* frame = getFrameSprite();
    // The bottom edge follows from position, height and anchor: with an anchor of 0.5 and a height
    // of 242 it lies 121 below the frame's position. It is read after setFrameSize, so the new
    // height counts.
    const float frameBottom =
        frame->getPositionY() - frame->getContentSize().height * frame->getAnchorPoint().y;
    m_viewSize = pollen::Size(screen.width - VIEW_INSET_X, frameHeight - VIEW_INSET_Y);
    m_listPosition = pollen::Vec2(LIST_X, frameBottom + LIST_ABOVE_BOTTOM);
    const float labelScale = HNYGameManager::sharedInstance()->getScale();
    const float centreX = Utils::getCenterPos().x;

    addCards<ShopMenuItem, ShopDataEntity>(ShopDataManager::sharedInstance(), m_shopItemList.get(),
                                           this,
                                           POLLEN_MENU_SELECTOR(HNYGameShopLayer::onItemClick));
    addList(TAG_SHOP_LIST, m_shopItemList.get());

    addCards<DiaBuyMenuItem, DiaBuyDataEntity>(
        DiaBuyDataManager::sharedInstance(), m_diaBuyItemList.get(), this,
        POLLEN_MENU_SELECTOR(HNYGameShopLayer::onDiaBuyClick));
    addList(TAG_DIA_BUY_LIST, m_diaBuyItemList.get());

    // The cover stands over the lists and swallows their taps while it is shown.
    pollen::Scale9Sprite* veil = pollen::Scale9Sprite::createWithSpriteFrameName(
        "game_list_loading_white.png", COVER_CAP_INSETS);
    // Same size and position as the lists, so the veil hides the list area exactly and leaves the
    // tabs and the close button free.
    veil->setContentSize(m_viewSize);
    // The item is there to take the touch; its handler does nothing but log.
    pollen::MenuItemSprite* coverItem = pollen::MenuItemSprite::create(
        veil, nullptr, nullptr, this, POLLEN_MENU_SELECTOR(HNYGameShopLayer::onCoverClick));
    coverItem->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    coverItem->setPosition(m_listPosition);
    pollen::Menu* cover = pollen::Menu::create(coverItem, nullptr);
    cover->setTouchPriority(MENU_TOUCH_PRIORITY);
    cover->setPosition(0.f, 0.f);
    addChild(cover, TAG_COVER, TAG_COVER);

    // The three cover parts are placed from this height. With a view 202 high the title stands 101
    // + 10 = 111 above the frame's bottom edge, the detail hangs down from 106 and the indicator
    // sits at 146.
    const float titleY = frameBottom + m_viewSize.height * 0.5f + COVER_TITLE_ABOVE_MIDDLE;
    BitmapFontLabel* title = BitmapFontLabel::create("", "fnt_24.fnt");
    title->setScale(labelScale);
    title->setAnchorPoint(pollen::Vec2(0.5f, 0.f));
    title->setPosition(centreX, titleY);
    addChild(title, TAG_COVER_TITLE, TAG_COVER_TITLE);

    BitmapFontLabel* detail = BitmapFontLabel::create("", "fnt_24.fnt");
    detail->setColor(COVER_DETAIL_COLOR);
    detail->setScale(0.8f * labelScale);
    detail->setAnchorPoint(pollen::Vec2(0.5f, 1.f));
    detail->setPosition(centreX, titleY - COVER_DETAIL_BELOW_TITLE);
    addChild(detail, TAG_COVER_DETAIL, TAG_COVER_DETAIL);

    pollen::Sprite* indicator =
        pollen::Sprite::createWithSpriteFrameName("game_list_loading_indicator.png");
    indicator->setPosition(centreX, titleY + INDICATOR_ABOVE_TITLE);
    // Turns in steps and not smoothly: after each pause onIndicatorUpdate adds a fixed angle. The
    // action has no end, so hideCover pauses it instead of removing it.
    indicator->runAction(pollen::RepeatForever::create(pollen::Sequence::create(
        pollen::DelayTime::create(INDICATOR_INTERVAL),
        pollen::CallFunc::create(this,
                                 POLLEN_CALLFUNC_SELECTOR(HNYGameShopLayer::onIndicatorUpdate)))));
    addChild(indicator, TAG_INDICATOR, TAG_INDICATOR);
    // Called once all the cover parts exist, since it finds them by tag; the panel thus starts
    // without a cover.
    hideCover();

    addCards<DiaUseMenuItem, DiaUseDataEntity>(
        DiaUseDataManager::sharedInstance(), m_diaUseItemList.get(), this,
        POLLEN_MENU_SELECTOR(HNYGameShopLayer::onDiaUseClick));
    addList(TAG_DIA_USE_LIST, m_diaUseItemList.get());

    MoneyDialogSprite* dialog = MoneyDialogSprite::create();
    // The dialog is required: honey and diamond purchases are confirmed through it, so the panel
    // is not created without it.
    if (!dialog) return false;
    addChild(dialog, TAG_DIALOG, TAG_DIALOG);
    return true;
}

// Lays the cards out in rows, puts them in one menu and makes the scroll container as high as the
// rows reach. The position of a card comes from its place in the array, its identity from its tag.
ScrollSprite* HNYGameShopLayer::addList(int tag, pollen::Array* cards) {
    ScrollSprite* list = ScrollSprite::create();
    list->setPosition(m_listPosition);
    list->setViewSize(m_viewSize);
    // Cards are laid from y = 0 downwards, so the origin is raised by the height of the view to
    // bring the first row to its top.
    list->setOffsetPosition(pollen::Vec2(0.f, m_viewSize.height));

    std::vector<pollen::MenuItem*> items;
    float lowest = 0.f;
    int index = 0;
    for (pollen::Ref* object : *cards) {
        auto* card = static_cast<pollen::MenuItem*>(object);
        card->setAnchorPoint(pollen::Vec2(0.f, 1.f));
        // The column is the remainder and the row the quotient: the card at index CARDS_PER_ROW
        // opens the second row, at x = 0 and y = -CARD_STEP_Y.
        card->setPosition(static_cast<float>(index % CARDS_PER_ROW) * CARD_STEP_X,
                          -static_cast<float>(index / CARDS_PER_ROW) * CARD_STEP_Y);
        // The anchor is at the card's top left, so its lower edge is its y less its height. The
        // smallest such value, negative or 0, marks the end of the content.
        lowest = std::min(lowest, card->getPositionY() - card->getContentSize().height);
        items.push_back(card);
        ++index;
    }
    pollen::Menu* menu = pollen::Menu::createWithArray(items);
    menu->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    menu->setPosition(0.f, 0.f);
    list->getContainer()->addChild(menu);
    // lowest is turned into a positive height here; an empty list gives 0.
    list->setContainerSize(pollen::Size(Utils::getScreenSize().width, std::fabs(lowest)));
    addChild(list, tag, tag);
    return list;
}

void HNYGameShopLayer::onEnter() {
    TabFrameLayer::onEnter();
    pollen::NotificationCenter* center = pollen::NotificationCenter::getInstance();
    // Hiding the panel does not take it off the stage, so it stays registered: a purchase that
    // ends after the shop was closed still resets m_isPurchasing.
    center->addObserver(this,
                        POLLEN_CALLFUNCO_SELECTOR(HNYGameShopLayer::onUpdatePurchaseGetInfoState),
                        NOTIFICATION_UPDATE_PURCHASE_GETINFO_STATE, nullptr);
    center->addObserver(this, POLLEN_CALLFUNCO_SELECTOR(HNYGameShopLayer::onEndPurchase),
                        NOTIFICATION_END_PURCHASE, nullptr);
    // Entering the stage resumes every action; the indicator turns only while it is shown.
    pollen::Sprite* indicator = getIndicator();
    if (indicator && !indicator->isVisible()) indicator->pauseSchedulerAndActions();
}

void HNYGameShopLayer::onExit() {
    pollen::NotificationCenter* center = pollen::NotificationCenter::getInstance();
    center->removeObserver(this, NOTIFICATION_UPDATE_PURCHASE_GETINFO_STATE);
    center->removeObserver(this, NOTIFICATION_END_PURCHASE);
    TabFrameLayer::onExit();
}

// [SECTION] Tabs and visibility

void HNYGameShopLayer::initTab() {
    TabFrameLayer::initTab();
    // The result is indexed by tab type below, so these entries and the SHOP_TYPE values have to
    // stay in step.
    const std::vector<TabMenuItem*> tabs =
        addTabRow({{SHOP_TYPE_SHOP, "game_list_tab_shop_equip_u.png"},
                   {SHOP_TYPE_DIA_USE, "game_list_tab_shop_diamond_use_u.png"},
                   {SHOP_TYPE_DIA_BUY, "game_list_tab_shop_diamond_buy_u.png"}},
                  TAB_STEP, TAB_OVERLAY_SIZE, POLLEN_MENU_SELECTOR(HNYGameShopLayer::onTabClick));
    // Diamonds are sold through the store only on iOS.
    if (tabs[SHOP_TYPE_DIA_BUY])
        tabs[SHOP_TYPE_DIA_BUY]->setVisible(OsUtils::sharedUtils()->isIos());
    // Only these two tabs carry a new-mark; updateList decides when each is visible.
    addBadge(TAG_SHOP_NEW, tabs[SHOP_TYPE_SHOP]);
    addBadge(TAG_DIA_USE_NEW, tabs[SHOP_TYPE_DIA_USE]);
}

// The badge is a child of the panel and not of the tab, so it copies the tab's position and
// setFrameSize has to move it later. Without a tab it is still added, hidden, and can be found by
// its tag.
void HNYGameShopLayer::addBadge(int tag, pollen::Node* tab) {
    pollen::Sprite* badge = pollen::Sprite::createWithSpriteFrameName("game_new.png");
    badge->setScale(0.6f);
    if (tab) {
        badge->setPosition(tab->getPosition() +
                           pollen::Vec2(tab->getContentSize().width * 0.5f, BADGE_RISE));
    }
    badge->setVisible(false);
    addChild(badge, tag, tag);
}

void HNYGameShopLayer::setFrameSize(const pollen::Size& size) {
    TabFrameLayer::setFrameSize(size);
    // Read after the base class has applied the new size. Only the height is corrected, as the
    // badges keep their x, and a badge that is not there yet is skipped.
    const float y = getFrameTop() - TAB_ROW_BELOW_TOP + BADGE_RISE;
    for (int tag : {TAG_SHOP_NEW, TAG_DIA_USE_NEW})
        if (pollen::Node* badge = getChildByTag(tag)) badge->setPositionY(y);
}

// Sets which list is seen and touched, but refreshes no card; callers follow it with updateList.
void HNYGameShopLayer::setType(int type) {
    if (type < SHOP_TYPE_SHOP || type > SHOP_TYPE_DIA_BUY) {
        pollen::log("HNYGameShopLayer: unknown tab %d; the honey shop is shown", type);
        type = SHOP_TYPE_SHOP;
    }
    m_type = type;
    const std::pair<ScrollSprite*, int> lists[] = {{getScrollSprite(), SHOP_TYPE_SHOP},
                                                   {getDiaUseSprite(), SHOP_TYPE_DIA_USE},
                                                   {getDiaBuySprite(), SHOP_TYPE_DIA_BUY}};
    for (const auto& [list, listType] : lists) {
        if (!list) continue;
        list->setVisible(listType == type);
        // Touch is switched together with visibility, so that a hidden list does not react to
        // drags meant for the one on top.
        list->setTouchEnabled(listType == type);
    }
}

void HNYGameShopLayer::show() {
    // Needed even though the tab has not changed: hide() switched touch off for all three lists,
    // and this gives it back to the open one.
    setType(m_type);
    updateList();
    setVisible(true);
}

// Touch is switched off on each list as well, since setVisible is called on the panel and not on
// the lists themselves. m_type is kept, so the shop opens again on the same tab.
void HNYGameShopLayer::hide() {
    setVisible(false);
    for (ScrollSprite* list : {getScrollSprite(), getDiaUseSprite(), getDiaBuySprite()})
        if (list) list->setTouchEnabled(false);
}

void HNYGameShopLayer::onTabClick(pollen::Ref* sender) {
    TabFrameLayer::onTabClick(sender);
    auto* item = dynamic_cast<pollen::Node*>(sender);
    // A sender that is not a node gets -1, which the range check below turns away along with other
    // foreign tags.
    const int tag = item ? item->getTag() : -1;
    if (tag >= SHOP_TYPE_SHOP && tag <= SHOP_TYPE_DIA_BUY) {
        // The tab must be set first, because updateList chooses the cards to refresh from m_type.
        setType(tag);
        updateList();
    }
    playEffect(SOUND_EFFECT_CONTROL_OPEN);
}

void HNYGameShopLayer::onCloseClick(pollen::Ref* sender) {
    TabFrameLayer::onCloseClick(sender);
    // Outside a game there is no shared scene, and the tap then ends with what the base class
    // does.
    if (!HNYGameScene::sharedInstance()) return;
    playEffect(SOUND_EFFECT_CONTROL_CLOSE);
    HNYGameScene::sharedInstance()->hideShop();
    // A scene that does not hold this panel cannot hide it; the shop closes all the same.
    if (isVisible()) hide();
}

// [SECTION] Refresh and cover

void HNYGameShopLayer::updateList() {
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    // The badges are drawn from the marks before the open tab's own mark is cleared further down.
    // A new-mark is therefore still seen on the visit that clears it and goes at the next refresh.
    if (pollen::Node* badge = getChildByTag(TAG_SHOP_NEW))
        badge->setVisible(common && common->getIsTabShopNew());
    if (pollen::Node* badge = getChildByTag(TAG_DIA_USE_NEW))
        badge->setVisible(common && common->getIsTabDiaUseNew());

    const int storeState = OsUtils::sharedUtils()->getPurchaseGetinfoState();
    // Removed on every refresh, whatever the tab; only the diamond store branch may put a cover
    // back. Changing to another tab thus uncovers its list.
    hideCover();
    ShopDataManager* shop = ShopDataManager::sharedInstance();
    DiaUseDataManager* diaUse = DiaUseDataManager::sharedInstance();
    // Both catalogues are brought up to date before any card reads them, even though only the open
    // tab's cards are redrawn.
    shop->updateState();
    diaUse->updateState();

    switch (m_type) {
        case SHOP_TYPE_SHOP:
            for (pollen::Ref* object : *m_shopItemList) {
                auto* card = static_cast<ShopMenuItem*>(object);
                // The tag leads from the card back to its entry; a card whose entry is not found
                // keeps what it shows.
                if (ShopDataEntity* entry = shop->getDataAtId(card->getTag() - CARD_TAG_BASE))
                    card->updateDataEt(entry);
            }
            setInfoType(TAB_FRAME_INFO_TYPE_SHOP_HONEY);
            if (common && common->getIsTabShopNew()) {
                common->setIsTabShopNew(false);
                common->saveData(true);
            }
            break;
        case SHOP_TYPE_DIA_USE:
            for (pollen::Ref* object : *m_diaUseItemList) {
                auto* card = static_cast<DiaUseMenuItem*>(object);
                if (DiaUseDataEntity* entry = diaUse->getDataAtId(card->getTag() - CARD_TAG_BASE))
                    card->updateDataEt(entry);
            }
            setInfoType(TAB_FRAME_INFO_TYPE_SHOP_DIAMOND);
            if (common && common->getIsTabDiaUseNew()) {
                common->setIsTabDiaUseNew(false);
                common->saveData(true);
            }
            break;
        case SHOP_TYPE_DIA_BUY: {
            DiaBuyDataManager* products = DiaBuyDataManager::sharedInstance();
            for (pollen::Ref* object : *m_diaBuyItemList) {
                auto* card = static_cast<DiaBuyMenuItem*>(object);
                if (DiaBuyDataEntity* entry = products->getDataAtId(card->getTag() - CARD_TAG_BASE))
                    card->updateDataEt(entry);
            }
            // The order decides when several reasons hold: a running purchase wins over a store
            // error. A state other than ready, error or restricted counts as still loading, and
            // ready leaves the products uncovered.
            if (m_isPurchasing == 1) {
                showCover(SHOP_COVER_TYPE_PURCHASING);
            } else if (storeState == SHOP_PURCHASE_INFO_STATE_ERROR) {
                showCover(SHOP_COVER_TYPE_ERROR);
            } else if (storeState == SHOP_PURCHASE_INFO_STATE_RESTRICTED) {
                showCover(SHOP_COVER_TYPE_RESTRICTED);
            } else if (storeState != SHOP_PURCHASE_INFO_STATE_READY) {
                showCover(SHOP_COVER_TYPE_LOADING);
            }
            setInfoType(TAB_FRAME_INFO_TYPE_SHOP_DIAMOND);
            break;
        }
        default:
            break;
    }
}

void HNYGameShopLayer::showCover(int coverType) {
    // Starts from a clean cover, as a kind sets only the parts it has. Going from error to
    // loading, for example, the error's detail line would otherwise stay on view, since loading
    // has none.
    hideCover();
    const CoverText* text = coverTextFor(coverType);
    if (!text) return;
    if (pollen::Menu* cover = getCoverMenu()) {
        cover->setVisible(true);
        cover->setTouchEnabled(true);
    }
    if (BitmapFontLabel* title = getCoverTitle()) {
        title->setString(text->title);
        title->setVisible(true);
    }
    if (BitmapFontLabel* detail = getCoverDetail(); detail && text->detail) {
        detail->setString(text->detail);
        detail->setVisible(true);
    }
    if (pollen::Sprite* indicator = getIndicator(); indicator && text->indicator) {
        indicator->setVisible(true);
        // hideCover paused the turning action, so making the sprite visible is not enough to set
        // it moving.
        indicator->resumeSchedulerAndActions();
    }
}

// Safe to call when nothing is shown. Touch goes off with visibility so that the cover stops
// taking taps meant for the cards.
void HNYGameShopLayer::hideCover() {
    if (pollen::Menu* cover = getCoverMenu()) {
        cover->setVisible(false);
        cover->setTouchEnabled(false);
    }
    if (pollen::Sprite* indicator = getIndicator()) {
        indicator->setVisible(false);
        indicator->pauseSchedulerAndActions();
    }
    if (pollen::Node* title = getCoverTitle()) title->setVisible(false);
    if (pollen::Node* detail = getCoverDetail()) detail->setVisible(false);
}

void HNYGameShopLayer::onIndicatorUpdate() {
    if (pollen::Sprite* indicator = getIndicator())
        indicator->setRotation(indicator->getRotation() + INDICATOR_STEP_DEGREES);
}

// The new store state is not taken from the notification; updateList asks the device bridge for
// it.
void HNYGameShopLayer::onUpdatePurchaseGetInfoState(pollen::Ref* /*object*/) {
    updateList();
}

void HNYGameShopLayer::onEndPurchase(pollen::Ref* /*object*/) {
    // Cleared before the refresh, or updateList would put the purchasing cover straight back. The
    // notification's object is ignored, so any outcome ends the wait.
    m_isPurchasing = 0;
    updateList();
}

// [SECTION] Taps

void HNYGameShopLayer::onCoverClick(pollen::Ref* /*sender*/) {
    pollen::log("HNYGameShopLayer: the cover was tapped");
}

void HNYGameShopLayer::onItemClick(pollen::Ref* sender) {
    const int id = cardId(sender);
    ShopDataEntity* entry = ShopDataManager::sharedInstance()->getDataAtId(id);
    if (!entry) {
        pollen::log("HNYGameShopLayer: no honey-shop entry %d", id);
        return;
    }
    // The reward entry costs nothing here and so opens no purchase question.
    if (entry->getId() == SHOP_ID_REWARD) {
        // The honey it earns comes back later through the device bridge.
        OsUtils::sharedUtils()->showRewardView();
    } else if (MoneyDialogSprite* dialog = getMoneyDialog()) {
        // The dialog's callback takes no argument, so the chosen id waits in this member until
        // onDialogYesClick reads it.
        m_selectedId = id;
        dialog->show(pollen::stringFormat(PURCHASE_QUESTION, entry->getName().c_str(),
                                          entry->getSubName().c_str()),
                     MONEY_DIALOG_TYPE_HONEY, static_cast<int>(entry->getHoney()), this,
                     POLLEN_CALLFUNC_SELECTOR(HNYGameShopLayer::onDialogYesClick));
    }
    playEffect(SOUND_EFFECT_CONTROL_OPEN);
}

void HNYGameShopLayer::onDiaUseClick(pollen::Ref* sender) {
    const int id = cardId(sender);
    DiaUseDataEntity* entry = DiaUseDataManager::sharedInstance()->getDataAtId(id);
    if (!entry) {
        pollen::log("HNYGameShopLayer: no diamond-use entry %d", id);
        return;
    }
    // Shares m_selectedId with the honey shop; the open tab tells onDialogYesClick which catalogue
    // the id belongs to.
    m_selectedId = id;
    if (MoneyDialogSprite* dialog = getMoneyDialog()) {
        dialog->show(pollen::stringFormat(PURCHASE_QUESTION, entry->getName().c_str(),
                                          entry->getSubName().c_str()),
                     MONEY_DIALOG_TYPE_DIAMOND, static_cast<int>(entry->getDiamond()), this,
                     POLLEN_CALLFUNC_SELECTOR(HNYGameShopLayer::onDialogYesClick));
    }
    playEffect(SOUND_EFFECT_CONTROL_OPEN);
}

void HNYGameShopLayer::onDiaBuyClick(pollen::Ref* sender) {
    // No question is asked first and m_selectedId is not used: the tap goes straight to the store
    // purchase.
    buyDiaBuy(cardId(sender));
    playEffect(SOUND_EFFECT_CONTROL_OPEN);
}

void HNYGameShopLayer::onDialogYesClick() {
    // An id means something only together with its tab, as the two catalogues number their entries
    // separately. The diamond store never gets here, because its cards do not open the dialog.
    switch (m_type) {
        case SHOP_TYPE_SHOP:
            buyShop(m_selectedId);
            break;
        case SHOP_TYPE_DIA_USE:
            buyDiaUse(m_selectedId);
            break;
        default:
            break;
    }
}

// [SECTION] Purchases

void HNYGameShopLayer::buyShop(int id) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    ShopDataEntity* entry = ShopDataManager::sharedInstance()->getDataAtId(id);
    HNYGameManager* game = HNYGameManager::sharedInstance();
    HNYMoneyInfoEntity* honey = game->getMoneyEt();
    HNYMoneyInfoEntity* diamonds = game->getDiamondEt();
    HNYCommonInfoEntity* common = game->getCommonEt();
    // Everything a purchase may touch is checked before any money moves. The home field and the
    // bar are not part of this: without them the purchase goes through and only their refresh is
    // skipped.
    if (!scene || !entry || !honey || !diamonds || !common) {
        pollen::log("HNYGameShopLayer: honey-shop purchase %d ignored", id);
        return;
    }
    const int price = static_cast<int>(entry->getHoney());
    HNYGameMainLayer* main = scene->getMainLayer();
    HNYGameInfoLayer* info = scene->getInfoLayer();

    switch (entry->getId()) {
        case SHOP_ID_ROOM:
            // The order of the three tests matters. If canUseMoney says no, no room is added; if
            // addRoom says no, no honey is taken. The nest and ground branches follow the same
            // pattern.
            if (honey->canUseMoney(price) && common->addRoom() && honey->useMoney(price)) {
                // What was bought is saved before the money record; saveData gets false until the
                // last call of the group, which gets true. The other purchases here do the same.
                common->saveData(false);
                honey->saveData(true);
                if (main) main->updateRooms(true);
                if (info) info->updateRooms();
                playEffect(SOUND_EFFECT_ROOM);
            }
            break;
        case SHOP_ID_NEST:
            if (honey->canUseMoney(price) && common->addNestLevel() && honey->useMoney(price)) {
                common->saveData(false);
                honey->saveData(true);
                if (main) main->updateNest();
                playEffect(SOUND_EFFECT_NEST);
            }
            break;
        case SHOP_ID_GROUND:
            if (honey->canUseMoney(price) && common->addGroundLevel() && honey->useMoney(price)) {
                common->saveData(false);
                honey->saveData(true);
                if (auto* bg = dynamic_cast<HNYGameBgLayer*>(scene->getBgLayer()))
                    bg->updateGround();
            }
            break;
        case SHOP_ID_DIAMOND:
            // Adding a diamond has no condition of its own, so useMoney alone decides, without the
            // test beforehand that the upgrades need.
            if (honey->useMoney(price)) {
                diamonds->addMoney(1);
                diamonds->saveData(false);
                honey->saveData(true);
            }
            break;
        default:
            break;
    }
    playEffect(SOUND_EFFECT_HONEY);
    // A purchase can change what the other entries offer, so states and cards are worked out
    // again.
    updateList();
}

// The diamond counterpart of buyShop, with the same checks up front; here diamonds are charged and
// honey, time or a recipe is given.
void HNYGameShopLayer::buyDiaUse(int id) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    DiaUseDataEntity* entry = DiaUseDataManager::sharedInstance()->getDataAtId(id);
    HNYGameManager* game = HNYGameManager::sharedInstance();
    HNYMoneyInfoEntity* honey = game->getMoneyEt();
    HNYMoneyInfoEntity* diamonds = game->getDiamondEt();
    HNYCommonInfoEntity* common = game->getCommonEt();
    if (!scene || !entry || !honey || !diamonds || !common) {
        pollen::log("HNYGameShopLayer: diamond purchase %d ignored", id);
        return;
    }
    const int price = static_cast<int>(entry->getDiamond());
    HNYGameInfoLayer* info = scene->getInfoLayer();

    switch (entry->getId()) {
        case DIA_USE_ID_HONEY_500:
        case DIA_USE_ID_HONEY_5500:
            if (diamonds->useMoney(price)) {
                // The amounts are fixed here and not read from the catalogue entry, so a change to
                // either entry's honey must be made here too.
                honey->addMoney(entry->getId() == DIA_USE_ID_HONEY_500 ? 500 : 5500);
                honey->saveData(false);
                diamonds->saveData(true);
            }
            break;
        case DIA_USE_ID_SPEED:
        case DIA_USE_ID_ITEM:
        case DIA_USE_ID_ENERGY:
            if (diamonds->useMoney(price)) {
                // Payment and saving are shared by the three time extras; only the record's
                // counter and the amount differ, 12 for energy and 1 for the other two.
                if (entry->getId() == DIA_USE_ID_SPEED) common->addTimeSpeed(1);
                if (entry->getId() == DIA_USE_ID_ITEM) common->addTimeItem(1);
                if (entry->getId() == DIA_USE_ID_ENERGY) common->addTimeEnergy(12);
                common->saveData(false);
                diamonds->saveData(true);
                if (info) info->updateTime();
            }
            break;
        case DIA_USE_ID_RECIPE_14:
        case DIA_USE_ID_RECIPE_25:
        case DIA_USE_ID_RECIPE_34: {
            BeeDataEntity* species = BeeDataManager::sharedInstance()->getDataAtId(
                DiaUseMenuItem::recipeSpeciesForId(entry->getId()));
            // A recipe already known is not sold again.
            if (!species || species->getState() != BEE_DATA_STATE_LOCKED) break;
            // Charged only after the lock test, so a known recipe costs nothing, and the species
            // is changed only after the payment has gone through.
            if (!diamonds->useMoney(price)) break;
            // No longer locked from here on, so the test above turns away a second purchase of the
            // same recipe.
            species->setState(BEE_DATA_STATE_RELEASED);
            species->setIsRecipeNew(true);
            species->setIsUpdated(true);
            // Lights the mark on the recipe button; HNYGameScene::showRecipe clears it when the
            // panel is opened.
            common->setIsMenuRecipeNew(true);
            species->saveData(false);
            common->saveData(false);
            diamonds->saveData(true);
            if (info) info->updateRecipeNew(true);
            break;
        }
        default:
            break;
    }
    playEffect(SOUND_EFFECT_DIAMOND);
    updateList();
}

// Starts a store purchase and returns at once. No diamonds are added here; the panel merely waits
// for onEndPurchase.
void HNYGameShopLayer::buyDiaBuy(int id) {
    DiaBuyDataEntity* product = DiaBuyDataManager::sharedInstance()->getDataAtId(id);
    if (!product) {
        pollen::log("HNYGameShopLayer: no store product %d", id);
        return;
    }
    // One store purchase at a time: until onEndPurchase sets the flag back to 0, further taps are
    // logged and dropped.
    if (m_isPurchasing == 1) {
        pollen::log("HNYGameShopLayer: a store purchase is already running; %s ignored",
                    product->getProductId().c_str());
        return;
    }
    OsUtils::sharedUtils()->startPurchase(product->getProductId());
    m_isPurchasing = 1;
    // With the flag at 1 this puts the purchasing cover over the products, which also keeps their
    // cards from being tapped.
    updateList();
}

// Children are found by tag here and in the getters below. The result is null until init has added
// the child, so callers test it.
ScrollSprite* HNYGameShopLayer::getScrollSprite() const {
    return dynamic_cast<ScrollSprite*>(getChildByTag(TAG_SHOP_LIST));
}

ScrollSprite* HNYGameShopLayer::getDiaUseSprite() const {
    return dynamic_cast<ScrollSprite*>(getChildByTag(TAG_DIA_USE_LIST));
}

ScrollSprite* HNYGameShopLayer::getDiaBuySprite() const {
    return dynamic_cast<ScrollSprite*>(getChildByTag(TAG_DIA_BUY_LIST));
}

MoneyDialogSprite* HNYGameShopLayer::getMoneyDialog() const {
    return dynamic_cast<MoneyDialogSprite*>(getChildByTag(TAG_DIALOG));
}

pollen::Menu* HNYGameShopLayer::getCoverMenu() const {
    return dynamic_cast<pollen::Menu*>(getChildByTag(TAG_COVER));
}

pollen::Sprite* HNYGameShopLayer::getIndicator() const {
    return dynamic_cast<pollen::Sprite*>(getChildByTag(TAG_INDICATOR));
}

BitmapFontLabel* HNYGameShopLayer::getCoverTitle() const {
    return dynamic_cast<BitmapFontLabel*>(getChildByTag(TAG_COVER_TITLE));
}

BitmapFontLabel* HNYGameShopLayer::getCoverDetail() const {
    return dynamic_cast<BitmapFontLabel*>(getChildByTag(TAG_COVER_DETAIL));
}
