/*
 * Builds a scrolling panel of species cards and turns taps on them into purchases on the main
 * field. init creates the cards once, each carrying its species id in its tag; after that
 * updateList refreshes, hides and repositions those same cards. A tap goes from the card's tag
 * through onItemClick to buyBee on the field that the scene holds, and then back to updateList,
 * because a purchase changes what the panel has to show. Bulk mode is kept in the shared common
 * record, not here, so the button picture and the purchase loop both read it there.
 */
#include "Scenes/HNYGameRecipeLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/SoundIds.h"
#include "Data/BeeDataManager.h"
#include "Parts/RecipeMenuItem.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Utils/ScrollSprite.h"
#include "Utils/Utils.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/Sprite.h"

namespace {

constexpr float FRAME_HEIGHT = 242.f;
constexpr float SHORT_FRAME_HEIGHT = 198.f;
constexpr float FRAME_BOTTOM = 50.f;
constexpr float LIST_X = 6.f;
constexpr float LIST_ABOVE_BOTTOM = 12.f;
constexpr float VIEW_INSET_X = 12.f;
// Taken off the frame height, these 54 points leave a list view 188 points high in the tall frame
// and 144 in the short one.
constexpr float VIEW_INSET_Y = 40.f + 14.f;
constexpr float TITLE_DROP = 8.f;
constexpr float SECOND_ROW_DROP = 16.f;
constexpr float BULK_RIGHT_MARGIN = 85.f;
constexpr float BULK_RISE = 7.5f;
/// The tutorial step in which the panel must not be closed before a buzzkin is made.
constexpr int TUTORIAL_STEP_MAKE = 2;
/// More buzzkins than this being raised ends the tutorial's making step.
constexpr size_t TUTORIAL_MADE_COUNT = 2;

void playEffect(int id) {
    HNYSoundManager::sharedInstance()->playEff(id);
}

}  // namespace

HNYGameRecipeLayer* HNYGameRecipeLayer::create() {
    return pollen::createWithInit<HNYGameRecipeLayer>();
}

HNYGameRecipeLayer::~HNYGameRecipeLayer() = default;

// The list, title and status boxes are placed relative to what the base init has set up, so that
// call comes first. updateBulkItem and updateList find their targets by tag and therefore run only
// after the button and the list have been added.
bool HNYGameRecipeLayer::init() {
    if (!TabFrameLayer::init()) return false;
    m_recipeItems = pollen::Array::create();

    const pollen::Size screen = Utils::getScreenSize();
    const float frameHeight = Utils::isScreen4inch() ? FRAME_HEIGHT : SHORT_FRAME_HEIGHT;
    setFrameSize(pollen::Size(screen.width, frameHeight));
    pollen::Scale9Sprite* frame = getFrameSprite();
    // Subtracting the anchor's share of the height gives the lower edge for any anchor. With the
    // bottom anchor set in initFrame that share is zero.
    const float frameBottom =
        frame->getPositionY() - frame->getContentSize().height * frame->getAnchorPoint().y;

    ScrollSprite* list = ScrollSprite::create();
    if (!list) return false;
    const pollen::Size view(screen.width - VIEW_INSET_X, frameHeight - VIEW_INSET_Y);
    list->setPosition(LIST_X, frameBottom + LIST_ABOVE_BOTTOM);
    list->setViewSize(view);
    // Cards are laid out downwards from y 0 into negative values, so the starting offset is the
    // full height of the view.
    list->setOffsetPosition(pollen::Vec2(0.f, view.height));
    addChild(list, TAG_LIST, TAG_LIST);

    for (const auto& data : BeeDataManager::sharedInstance()->getList()) {
        auto* species = dynamic_cast<BeeDataEntity*>(data.get());
        if (!species) continue;
        RecipeMenuItem* card = RecipeMenuItem::create(
            species, this, POLLEN_MENU_SELECTOR(HNYGameRecipeLayer::onItemClick));
        if (!card) continue;
        // Species 3 gets tag 1003; updateList and onItemClick subtract the base again to get back
        // to the species.
        card->setTag(static_cast<int>(species->getId()) + CARD_TAG_BASE);
        card->setAnchorPoint(pollen::Vec2(0.f, 1.f));
        // Inserting at the front reverses the order of the data list, and updateList fills the
        // grid in this reversed order.
        m_recipeItems->insertObject(card, 0);
    }
    std::vector<pollen::MenuItem*> items;
    for (pollen::Ref* object : *m_recipeItems)
        items.push_back(static_cast<pollen::MenuItem*>(object));
    pollen::Menu* menu = pollen::Menu::createWithArray(items);
    menu->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    menu->setPosition(0.f, 0.f);
    list->getContainer()->addChild(menu);

    // Two status rows at the right: honey above, free rooms below.
    pollen::Node* title = getChildByTag(TAG_TITLE);
    // The drop is relative to the current position, so running it a second time would lower the
    // title further.
    title->setPositionY(title->getPositionY() - TITLE_DROP);
    pollen::Node* box1 = getChildByTag(TAG_STATUS_BOX_1);
    pollen::Node* box2 = getChildByTag(TAG_STATUS_BOX_2);
    box2->setPosition(box1->getPosition() + pollen::Vec2(0.f, -SECOND_ROW_DROP));
    getChildByTag(TAG_STATUS_LABEL_2)
        ->setPosition(getChildByTag(TAG_STATUS_LABEL_1)->getPosition() +
                      pollen::Vec2(0.f, -SECOND_ROW_DROP));

    // The "on" picture is only a starting image; updateBulkItem below replaces it according to the
    // stored mode.
    pollen::MenuItemSprite* bulk = pollen::MenuItemSprite::create(
        pollen::Sprite::createWithSpriteFrameName("game_list_frame_bulk_on.png"), nullptr, this,
        POLLEN_MENU_SELECTOR(HNYGameRecipeLayer::onBulkClick));
    bulk->setTag(TAG_BULK_ITEM);
    bulk->setAnchorPoint(pollen::Vec2(1.f, 0.5f));
    bulk->setPosition(screen.width - BULK_RIGHT_MARGIN, box2->getPositionY() + BULK_RISE);
    pollen::Menu* bulkMenu = pollen::Menu::create(bulk, nullptr);
    bulkMenu->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    bulkMenu->setPosition(0.f, 0.f);
    addChild(bulkMenu, TAG_BULK_MENU, TAG_BULK_MENU);
    updateBulkItem();

    updateList();
    // Hidden until the scene shows it.
    hide();
    return true;
}

// Uses the tall height on every screen; init sets the final size afterwards. The inner rectangle
// marks the part of the picture that stretches, so the borders keep their thickness.
void HNYGameRecipeLayer::initFrame() {
    const pollen::Size screen = Utils::getScreenSize();
    pollen::Scale9Sprite* frame = pollen::Scale9Sprite::createWithSpriteFrameName(
        "game_list_frame_02.png", pollen::Rect(10, 45, 280, 10));
    frame->setContentSize(pollen::Size(screen.width, FRAME_HEIGHT));
    frame->setAnchorPoint(pollen::Vec2(0.5f, 0.f));
    frame->setPosition(Utils::getCenterPos().x, FRAME_BOTTOM);
    addChild(frame, TAG_FRAME, TAG_FRAME);
}

void HNYGameRecipeLayer::initTab() {
    TabFrameLayer::initTab();
    updateTab();
}

ScrollSprite* HNYGameRecipeLayer::getScrollSprite() const {
    return dynamic_cast<ScrollSprite*>(getChildByTag(TAG_LIST));
}

pollen::MenuItemSprite* HNYGameRecipeLayer::getBulkItem() const {
    pollen::Node* menu = getChildByTag(TAG_BULK_MENU);
    return menu ? dynamic_cast<pollen::MenuItemSprite*>(menu->getChildByTag(TAG_BULK_ITEM))
                : nullptr;
}

// Does nothing while the button or the player's common record is missing, so the previous picture
// stays.
void HNYGameRecipeLayer::updateBulkItem() {
    pollen::MenuItemSprite* bulk = getBulkItem();
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    if (!bulk || !common) return;
    bulk->setNormalImage(pollen::Sprite::createWithSpriteFrameName(
        common->getIsBulk() ? "game_list_frame_bulk_on.png" : "game_list_frame_bulk_off.png"));
}

// Slots are counted over visible cards only, which leaves no gaps. Slot 5, for example, lands in
// column 1 of row 1, at x 74 and y -88.
void HNYGameRecipeLayer::updateList() {
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    int slot = 0;
    float lowest = 0.f;
    for (pollen::Ref* object : *m_recipeItems) {
        auto* card = static_cast<RecipeMenuItem*>(object);
        BeeDataEntity* species =
            bees->getDataAtId(static_cast<unsigned int>(card->getTag() - CARD_TAG_BASE));
        if (species)
            card->updateDataEt(species);
        else
            card->setVisible(false);
        if (!card->isVisible()) continue;
        card->setPosition(static_cast<float>(slot % CARDS_PER_ROW) * CARD_STEP_X,
                          -static_cast<float>(slot / CARDS_PER_ROW) * CARD_STEP_Y);
        // The lower edge of the lowest card, zero or negative, becomes the scroll height through
        // its absolute value. With no visible card it stays 0 and the container gets no height.
        lowest = std::min(lowest, card->getBoundingBox().getMinY());
        ++slot;
    }
    setInfoType(TAB_FRAME_INFO_TYPE_RECIPE);
    if (ScrollSprite* list = getScrollSprite())
        list->setContainerSize(pollen::Size(Utils::getScreenSize().width, std::fabs(lowest)));
}

void HNYGameRecipeLayer::show() {
    updateList();
    setVisible(true);
    if (ScrollSprite* list = getScrollSprite()) list->setTouchEnabled(true);
}

void HNYGameRecipeLayer::hide() {
    setVisible(false);
    if (ScrollSprite* list = getScrollSprite()) list->setTouchEnabled(false);
}

// Without a common record the tap counts as a single purchase. The list is refreshed even when
// buyBee refuses.
void HNYGameRecipeLayer::onItemClick(pollen::Ref* sender) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    auto* card = dynamic_cast<pollen::Node*>(sender);
    if (!scene || !card) return;
    HNYGameMainLayer* field = scene->getMainLayer();
    if (!field) return;
    const int id = card->getTag() - CARD_TAG_BASE;
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    if (common && common->getIsBulk()) {
        // buyBee refuses as soon as rooms, honey or items run out; no more can be made than
        // the nest has rooms.
        for (int made = 0; made < HNYGameMainLayer::ROOM_COUNT && field->buyBee(id); ++made) {
        }
    } else {
        field->buyBee(id);
    }
    updateList();
    // Looks at the total being raised, not at what this tap made, so the third buzzkin is the one
    // that moves the tutorial on.
    if (BeeDataManager::sharedInstance()->getCreateList().size() > TUTORIAL_MADE_COUNT)
        scene->nextTutorial(TUTORIAL_TYPE_FIRST, 3);
}

void HNYGameRecipeLayer::onBulkClick(pollen::Ref* /*sender*/) {
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    if (!common) return;
    common->setIsBulk(!common->getIsBulk());
    common->saveData(true);
    // Read after the flip, so the sound matches the new mode.
    playEffect(common->getIsBulk() ? SOUND_EFFECT_CONTROL_OPEN : SOUND_EFFECT_CONTROL_CLOSE);
    updateBulkItem();
    updateList();
}

void HNYGameRecipeLayer::onCloseClick(pollen::Ref* sender) {
    TabFrameLayer::onCloseClick(sender);
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    if (!scene) return;
    playEffect(SOUND_EFFECT_CONTROL_CLOSE);
    scene->hideRecipe();
    scene->nextTutorial(TUTORIAL_TYPE_FIRST, 4);
}

// Enabling first means that any other tutorial type or step gives the button back;
// resetTutorialEnable relies on this by passing a type that never matches.
void HNYGameRecipeLayer::setTutorialEnable(TutorialType type, int step) {
    pollen::MenuItemSprite* close = getCloseItem();
    if (!close) return;
    close->setEnabled(true);
    if (type == TUTORIAL_TYPE_FIRST && step == TUTORIAL_STEP_MAKE) close->setEnabled(false);
}

void HNYGameRecipeLayer::resetTutorialEnable() {
    setTutorialEnable(TUTORIAL_TYPE_NONE, 0);
}
