/*
 * Shows the player's progress on a card over a dark veil: collection rates with medals, levels,
 * money and play time, plus buttons for posting it. init builds the nodes in a fixed order, as the
 * marks take their heights from the label rows and the hint takes its place from the posting
 * buttons. While the card is shown, a timer started by show calls updateData, which reads the
 * shared managers and writes to the nodes by tag; hide stops that timer. A posting button is
 * turned into its network through the POST_BUTTONS table, and closing goes through the game scene.
 */
#include "Scenes/HNYStatusLayer.h"

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Common/OsUtils.h"
#include "Common/SoundIds.h"
#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"
#include "Scenes/HNYGameScene.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/ActionInterval.h"
#include "core/FileUtils.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Sprite.h"

namespace {

constexpr int VEIL_TOUCH_PRIORITY = -130;
// One apart from the veil's priority, so that the buttons are offered a touch before the veil
// takes it.
constexpr int BUTTON_TOUCH_PRIORITY = -131;
constexpr uint8_t VEIL_ALPHA = 80;
constexpr uint8_t HINT_OPACITY = 204;
constexpr float CLOSE_Y = -148.5f;
// Offset from the card's centre to the rightmost posting button; the others follow to its left.
const pollen::Vec2 FIRST_POST_BUTTON(116.f, 126.f);
constexpr float POST_BUTTON_STEP = 34.f;
constexpr pollen::Color3B WHITE{255, 255, 255};
/// The details beside the values (to the next level, rooms, bonus, pieces): small, but still
/// as large as the prices on the cards.
constexpr float DETAIL_SCALE = 0.8f;
constexpr const char SMALL_FONT[] = "fnt_24.fnt";
constexpr const char LARGE_FONT[] = "fnt_36_stroke.fnt";
/// Levels above these are the top ones.
constexpr int LEVEL_MAX_FROM = 98;
constexpr int NEST_MAX_FROM = 5;
constexpr int GROUND_MAX_FROM = 5;

// One posting button: the tag that identifies it on a tap, the network it posts to, and its two
// sprite frames. addCardAndButtons builds the buttons from this table and onItemClick looks the
// network up in it, so a new network needs just one more row and a tag of its own.
struct PostButton {
    int tag;
    int network;
    const char* normal;
    const char* pressed;
};
// The order of the rows is the order on the card, starting from the right.
const PostButton POST_BUTTONS[] = {
    {HNYStatusLayer::TAG_TWITTER, OsUtils::SNS_TYPE_TWITTER, "game_sns_tw_u.png",
     "game_sns_tw_d.png"},
    {HNYStatusLayer::TAG_FACEBOOK, OsUtils::SNS_TYPE_FACEBOOK, "game_sns_fb_u.png",
     "game_sns_fb_d.png"},
    {HNYStatusLayer::TAG_LINE, OsUtils::SNS_TYPE_LINE, "game_sns_line_u.png",
     "game_sns_line_d.png"},
};

/// The medal frame and scale of a completion rate; null below one half.
const char* medalFor(float rate, float* scale) {
    // Tested from the highest step down, each limit included, so the first match wins: 0.85 fails
    // the first test and gives game_medal_02.png at 0.8. When null is returned, *scale is left
    // untouched.
    if (rate >= 1.f) {
        *scale = 1.f;
        return "game_medal_03.png";
    }
    if (rate >= 0.8f) {
        *scale = 0.8f;
        return "game_medal_02.png";
    }
    if (rate >= 0.5f) {
        *scale = 0.7f;
        return "game_medal_01.png";
    }
    return nullptr;
}

void showMedal(pollen::Node* node, float rate) {
    auto* medal = dynamic_cast<pollen::Sprite*>(node);
    // A missing node, or one that is no sprite, is skipped without a message.
    if (!medal) return;
    float scale = 1.f;
    const char* frame = medalFor(rate, &scale);
    medal->setVisible(frame != nullptr);
    // Below one half the medal is only hidden and keeps its old frame, as there is no new one to
    // set.
    if (!frame) return;
    medal->setSpriteFrame(frame);
    medal->setScale(scale);
}

}  // namespace

HNYStatusLayer* HNYStatusLayer::create() {
    return pollen::createWithInit<HNYStatusLayer>();
}

HNYStatusLayer::~HNYStatusLayer() = default;

bool HNYStatusLayer::init() {
    if (!Layer::init()) return false;
    const pollen::Vec2 c = Utils::getCenterPos();
    addVeil();
    // The slot after the last button added, relative to the card's centre. With three networks the
    // buttons stand at x = 116, 82 and 48, and 14 comes back; the hint's right edge then lies at
    // 14 + 16 = 30, just left of the last button.
    const pollen::Vec2 nextButton = addCardAndButtons(c);
    addRateRows(c);
    addDetailRows(c);
    // Has to follow both row methods: it reads the positions of their labels without checking that
    // they exist.
    addMarks(c);
    // The bubble points at the leftmost posting button from its left.
    addHint(c + nextButton + pollen::Vec2(16, -1));
    // Hidden until the scene shows it.
    hide();
    return true;
}

void HNYStatusLayer::addVeil() {
    // Uses the same callback as the close button. onCloseClick compares the tag, so only an item
    // tagged TAG_CLOSE closes the card, and the veil is there to keep touches from what lies
    // behind.
    pollen::MenuItemSprite* veil = pollen::MenuItemSprite::create(
        pollen::LayerColor::create(pollen::Color4B(0, 0, 0, VEIL_ALPHA)), nullptr, this,
        POLLEN_MENU_SELECTOR(HNYStatusLayer::onCloseClick));
    veil->setTag(TAG_VEIL_ITEM);
    // Anchored and placed at the lower left corner, together with its menu at (0, 0), so that the
    // veil starts at the corner of the screen.
    veil->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    veil->setPosition(0.f, 0.f);
    pollen::Menu* veilMenu = pollen::Menu::create(veil, nullptr);
    veilMenu->setPosition(0.f, 0.f);
    veilMenu->setTouchPriority(VEIL_TOUCH_PRIORITY);
    addChild(veilMenu, 0, TAG_VEIL_MENU);
}

pollen::Vec2 HNYStatusLayer::addCardAndButtons(const pollen::Vec2& c) {
    pollen::Sprite* card = pollen::Sprite::createWithSpriteFrameName("game_status_detail.png");
    card->setPosition(c);
    addChild(card, TAG_CARD, TAG_CARD);

    pollen::MenuItemSprite* close = pollen::MenuItemSprite::create(
        pollen::Sprite::createWithSpriteFrameName("game_book_detail_close_u.png"),
        pollen::Sprite::createWithSpriteFrameName("game_book_detail_close_d.png"), this,
        POLLEN_MENU_SELECTOR(HNYStatusLayer::onCloseClick));
    close->setTag(TAG_CLOSE);
    close->setPosition(0.f, CLOSE_Y);
    pollen::Menu* menu = pollen::Menu::create(close, nullptr);
    // The menu sits at the card's centre, which makes the positions of the close and posting
    // buttons offsets from that centre.
    menu->setPosition(c);
    menu->setTouchPriority(BUTTON_TOUCH_PRIORITY);
    addChild(menu, TAG_MENU, TAG_MENU);

    // The networks the phone offers, right to left from the card's top right corner.
    pollen::Vec2 slot = FIRST_POST_BUTTON;
    for (const PostButton& look : POST_BUTTONS) {
        // Skipped before the slot moves, so a network the phone lacks leaves no gap in the row.
        if (!OsUtils::sharedUtils()->snsEnable(look.network)) continue;
        pollen::MenuItemSprite* button =
            pollen::MenuItemSprite::create(pollen::Sprite::createWithSpriteFrameName(look.normal),
                                           pollen::Sprite::createWithSpriteFrameName(look.pressed),
                                           this, POLLEN_MENU_SELECTOR(HNYStatusLayer::onItemClick));
        button->setTag(look.tag);
        button->setPosition(slot);
        menu->addChild(button, 0, look.tag);
        slot.x -= POST_BUTTON_STEP;
        // Set only here, and read by addHint and updateData. The buttons must therefore be built
        // before the hint.
        m_isSnsEnable = true;
    }
    return slot;
}

// Adds an empty label whose text updateData fills in later. The anchor is the lower right corner,
// so numbers of any length end at the given position and grow to the left. The scale is multiplied
// by the game's own, and the tag also serves as z-order.
BitmapFontLabel* HNYStatusLayer::addStatusLabel(int tag, const char* font, float scale,
                                                const pollen::Vec2& position) {
    BitmapFontLabel* label = BitmapFontLabel::create("", font);
    label->setScale(scale * HNYGameManager::sharedInstance()->getScale());
    label->setAnchorPoint(pollen::Vec2(1.f, 0.f));
    label->setPosition(position);
    addChild(label, tag, tag);
    return label;
}

// Adds a sprite with a tag that is also its z-order. The caller picks the anchor: the middle for
// medals, which change size, and an edge for badges and the hint.
pollen::Sprite* HNYStatusLayer::addStatusMark(int tag, const char* frame,
                                              const pollen::Vec2& anchor,
                                              const pollen::Vec2& position) {
    pollen::Sprite* mark = pollen::Sprite::createWithSpriteFrameName(frame);
    mark->setAnchorPoint(anchor);
    mark->setPosition(position);
    addChild(mark, tag, tag);
    return mark;
}

void HNYStatusLayer::addRateRows(const pollen::Vec2& c) {
    // The item row and both counts are placed from this label, so moving it moves all four. The
    // counts end at 62 + 57 = 119 from the centre, the rates at 62.
    BitmapFontLabel* beeRate =
        addStatusLabel(TAG_BEE_RATE, LARGE_FONT, 1.f, c + pollen::Vec2(62, 77.5f));
    beeRate->setColor(WHITE);
    addStatusLabel(TAG_BEE_COUNT, SMALL_FONT, 0.7f, beeRate->getPosition() + pollen::Vec2(57, 3));
    BitmapFontLabel* itemRate = addStatusLabel(TAG_ITEM_RATE, LARGE_FONT, 1.f,
                                               beeRate->getPosition() + pollen::Vec2(0, -34));
    itemRate->setColor(WHITE);
    addStatusLabel(TAG_ITEM_COUNT, SMALL_FONT, 0.7f, itemRate->getPosition() + pollen::Vec2(57, 3));
}

void HNYStatusLayer::addDetailRows(const pollen::Vec2& c) {
    // Each value with its detail 45 points to the right, in rows down the card.
    BitmapFontLabel* level =
        addStatusLabel(TAG_LEVEL, SMALL_FONT, 1.f, c + pollen::Vec2(76, 10.5f));
    // Each row is placed from the one above it, so a change to one shifts all the rows below. From
    // the centre, the level, nest, ground and diamond rows lie at y = 10.5, -13.5, -37.5 and
    // -68.5.
    addStatusLabel(TAG_NEXT_EXP, SMALL_FONT, DETAIL_SCALE,
                   level->getPosition() + pollen::Vec2(45, 0));
    BitmapFontLabel* nest = addStatusLabel(TAG_NEST_LEVEL, SMALL_FONT, 1.f,
                                           level->getPosition() + pollen::Vec2(0, -24));
    addStatusLabel(TAG_ROOM, SMALL_FONT, DETAIL_SCALE, nest->getPosition() + pollen::Vec2(45, 0));
    BitmapFontLabel* ground = addStatusLabel(TAG_GROUND_LEVEL, SMALL_FONT, 1.f,
                                             nest->getPosition() + pollen::Vec2(0, -24));
    addStatusLabel(TAG_GROUND_RATE, SMALL_FONT, DETAIL_SCALE,
                   ground->getPosition() + pollen::Vec2(45, 0));
    BitmapFontLabel* diamond =
        addStatusLabel(TAG_DIAMOND, SMALL_FONT, 1.f, ground->getPosition() + pollen::Vec2(0, -31));
    addStatusLabel(TAG_DIAMOND_PIECE, SMALL_FONT, DETAIL_SCALE,
                   diamond->getPosition() + pollen::Vec2(45, 0));
    // Honey and play time have no detail beside them, so they end in the detail column, at x = 76
    // + 45 = 121, with y = -88.5 and -117.5.
    BitmapFontLabel* honey =
        addStatusLabel(TAG_HONEY, SMALL_FONT, 1.f, diamond->getPosition() + pollen::Vec2(45, -20));
    addStatusLabel(TAG_PLAY_TIME, SMALL_FONT, 1.f, honey->getPosition() + pollen::Vec2(0, -29));
}

void HNYStatusLayer::addMarks(const pollen::Vec2& c) {
    // Gives the height of a label that is already on the layer, so that a mark follows its row
    // when the row is moved. The label must exist, as the result of the lookup isn't checked.
    auto rowY = [this](int tag) { return getChildByTag(tag)->getPositionY(); };
    const pollen::Vec2 centred(0.5f, 0.5f);
    const pollen::Vec2 left(0.f, 0.5f);
    // Centred on its position, so that the smaller scales set by showMedal shrink it in place. The
    // labels are anchored at their bottom edge, and the 12 points lift the medal to the height of
    // the text.
    pollen::Sprite* beeMedal = addStatusMark(TAG_BEE_MEDAL, "game_medal_01.png", centred,
                                             pollen::Vec2(c.x - 28 + 23, rowY(TAG_BEE_RATE) + 12));
    addStatusMark(TAG_ITEM_MEDAL, "game_medal_01.png", centred,
                  pollen::Vec2(beeMedal->getPositionX(), rowY(TAG_ITEM_RATE) + 12));
    // The left edge of the medal column: the medals are centred at c.x - 5, so the badges start at
    // c.x - 28.
    const float maxX = beeMedal->getPositionX() - 23;
    addStatusMark(TAG_LEVEL_MAX, "game_status_detail_max.png", left,
                  pollen::Vec2(maxX, rowY(TAG_LEVEL) + 7));
    addStatusMark(TAG_NEST_MAX, "game_status_detail_max.png", left,
                  pollen::Vec2(maxX, rowY(TAG_NEST_LEVEL) + 7));
    addStatusMark(TAG_GROUND_MAX, "game_status_detail_max.png", left,
                  pollen::Vec2(maxX, rowY(TAG_GROUND_LEVEL) + 7));
}

void HNYStatusLayer::addHint(const pollen::Vec2& position) {
    pollen::Sprite* hint =
        addStatusMark(TAG_HINT, "game_sns_comment_r.png", pollen::Vec2(1.f, 0.5f), position);
    hint->setOpacity(HINT_OPACITY);
    // Decided here by the buttons alone; updateData later adds the condition that today's gift is
    // still open.
    hint->setVisible(m_isSnsEnable);
    const pollen::Vec2 down(0.f, -3.f);
    const pollen::Vec2 up(0.f, 3.f);
    // The moves cancel out, so the bubble returns to its place after each round of 0.8 seconds of
    // bobbing and 8 seconds of rest.
    hint->runAction(pollen::RepeatForever::create(pollen::Sequence::create(
        pollen::MoveBy::create(0.2f, down), pollen::MoveBy::create(0.2f, up),
        pollen::MoveBy::create(0.2f, down), pollen::MoveBy::create(0.2f, up),
        pollen::DelayTime::create(8.f))));
}

BitmapFontLabel* HNYStatusLayer::getLabel(int tag) const {
    // Null when nothing has the tag or the node is no BitmapFontLabel; updateData then skips that
    // value.
    return dynamic_cast<BitmapFontLabel*>(getChildByTag(tag));
}

std::string HNYStatusLayer::getPlayTimeText(long seconds) {
    if (seconds < 0) {
        pollen::log("HNYStatusLayer: negative play time %ld shown as 0", seconds);
        seconds = 0;
    }
    // Hours are neither padded nor limited, while minutes and seconds have two digits. For 3725
    // seconds: 3725 / 3600 = 1, the remaining 125 / 60 = 2, and 3725 % 60 = 5, which gives
    // "1:02:05".
    return pollen::stringFormat("%ld:%02ld:%02ld", seconds / 3600, seconds % 3600 / 60,
                                seconds % 60);
}

void HNYStatusLayer::onUpdateData(float /*dt*/) {
    updateData();
}

void HNYStatusLayer::show() {
    setVisible(true);
    // Only starts the timer and doesn't refresh the values itself: until the timer first fires,
    // the card shows what the last updateData wrote.
    schedule(POLLEN_SCHEDULE_SELECTOR(HNYStatusLayer::onUpdateData), UPDATE_INTERVAL);
}

void HNYStatusLayer::hide() {
    // Without this the hidden card would go on reading the managers and formatting its labels at
    // every interval. init also calls hide, when no timer has been started yet.
    unschedule(POLLEN_SCHEDULE_SELECTOR(HNYStatusLayer::onUpdateData));
    setVisible(false);
}

void HNYStatusLayer::updateData() {
    HNYGameManager* game = HNYGameManager::sharedInstance();
    HNYCommonInfoEntity* common = game->getCommonEt();
    HNYMoneyInfoEntity* honey = game->getMoneyEt();
    HNYMoneyInfoEntity* diamond = game->getDiamondEt();
    // All three are needed below. If one is missing, nothing is changed and the card keeps its
    // earlier values.
    if (!common || !honey || !diamond) return;
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    TreasureDataManager* items = TreasureDataManager::sharedInstance();
    const float beeRate = bees->getCollectRate();
    const float itemRate = items->getCollectRate();

    // Writes one label by tag and ignores a tag without a label, so one missing label doesn't stop
    // the others.
    auto set = [this](int tag, const std::string& text) {
        if (BitmapFontLabel* label = getLabel(tag)) label->setString(text);
    };
    set(TAG_BEE_RATE, pollen::stringFormat("%.0f%%", beeRate * 100.f));
    set(TAG_BEE_COUNT, pollen::stringFormat("%d / %d", bees->getCollectCount(),
                                            static_cast<int>(bees->getList().size())));
    set(TAG_ITEM_RATE, pollen::stringFormat("%.0f%%", itemRate * 100.f));
    set(TAG_ITEM_COUNT, pollen::stringFormat("%d / %d", items->getCollectCount(),
                                             static_cast<int>(items->getList().size())));
    set(TAG_LEVEL, pollen::stringFormat("%d", common->getLevel()));
    set(TAG_NEXT_EXP, pollen::stringFormat("%ld", static_cast<long>(common->getNextLevelExp())));
    set(TAG_NEST_LEVEL, pollen::stringFormat("%d", common->getNestLevel()));
    set(TAG_ROOM, pollen::stringFormat("%d", common->getRoom()));
    set(TAG_GROUND_LEVEL, pollen::stringFormat("%d", common->getGroundLevel()));
    set(TAG_GROUND_RATE, pollen::stringFormat("+%.0f%%", common->getGroundLevelPlusRate() * 100.f));
    set(TAG_DIAMOND,
        pollen::stringFormat("%d / %d", diamond->getUsableMoney(), diamond->getMoneyTotal()));
    set(TAG_DIAMOND_PIECE, pollen::stringFormat("%d", common->getDiamondPiece()));
    set(TAG_HONEY,
        pollen::stringFormat("%d / %d", honey->getUsableMoney(), honey->getMoneyTotal()));
    set(TAG_PLAY_TIME, getPlayTimeText(common->getPlaySec()));

    // Takes the exact rate, not the rounded percentage on the label: 0.996 is printed as 100% but
    // gets the second medal, as the top one needs a full 1.
    showMedal(getChildByTag(TAG_BEE_MEDAL), beeRate);
    showMedal(getChildByTag(TAG_ITEM_MEDAL), itemRate);
    // The comparison excludes the limit itself, so the badges appear from level 99, nest level 6
    // and ground level 6. These lookups aren't checked for null and rely on init having added the
    // marks.
    getChildByTag(TAG_LEVEL_MAX)->setVisible(common->getLevel() > LEVEL_MAX_FROM);
    getChildByTag(TAG_NEST_MAX)->setVisible(common->getNestLevel() > NEST_MAX_FROM);
    getChildByTag(TAG_GROUND_MAX)->setVisible(common->getGroundLevel() > GROUND_MAX_FROM);
    // Evaluated at each refresh, so the bubble disappears while the card is open once the gift is
    // no longer there.
    getChildByTag(TAG_HINT)->setVisible(m_isSnsEnable && common->isDailySnsPresent());
}

void HNYStatusLayer::onItemClick(pollen::Ref* sender) {
    auto* button = dynamic_cast<pollen::Node*>(sender);
    if (!button) return;
    // Zero stands for "not found", so this works as long as no network in the table has the value
    // 0.
    int network = 0;
    for (const PostButton& look : POST_BUTTONS)
        if (look.tag == button->getTag()) network = look.network;
    if (network == 0) {
        pollen::log("HNYStatusLayer: no network for button %d", button->getTag());
        return;
    }
    HNYGameManager* game = HNYGameManager::sharedInstance();
    game->saveAllData();
    // Hidden before the screenshot is requested. A later updateData shows it again if the gift is
    // still open.
    getChildByTag(TAG_HINT)->setVisible(false);
    std::string folder = pollen::FileUtils::getInstance()->getWritablePath();
    // Adds the separator only where the path lacks one, so the file name is joined correctly
    // either way; the empty check comes first because back() must not be called on an empty
    // string.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string imagePath = folder + OsUtils::sharedUtils()->saveScreenShot();
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CONTROL_OPEN);
    OsUtils::sharedUtils()->postSns(network, game->getSnsComment(true, ""), imagePath);
}

void HNYStatusLayer::onCloseClick(pollen::Ref* sender) {
    HNYGameScene* scene = HNYGameScene::sharedInstance();
    auto* button = dynamic_cast<pollen::Node*>(sender);
    // The veil's item arrives here as well, so the tag has to be compared before anything is
    // closed.
    if (!scene || !button || button->getTag() != TAG_CLOSE) return;
    HNYSoundManager::sharedInstance()->playEff(SOUND_EFFECT_CONTROL_CLOSE);
    // Asks the scene to close the card instead of calling hide directly, so the scene takes part
    // in each closing.
    scene->hideStatus();
}
