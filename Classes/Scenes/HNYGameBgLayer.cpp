/*
 * Builds the game's backdrop in two sprite batches with a plain node for the bees added between
 * them, and works out which sky belongs to a time of day. skyStateAt only calculates; its type and
 * opacity are meant for updateSky, which init does not call, so the day sky stays until a caller
 * applies a state. The clouds drift by themselves once init has started them, and updateGround
 * reads the flower field level again at each call.
 */
#include "Scenes/HNYGameBgLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/HNYGameManager.h"
#include "Utils/Utils.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Sprite.h"
#include "core/SpriteBatchNode.h"

namespace {

// Both batches draw from this one picture, so every frame added to them or set later must lie in
// it.
constexpr const char ATLAS_PICTURE[] = "game_parts_1.png";
constexpr unsigned int BACK_BATCH_CAPACITY = 30;
constexpr unsigned int FRONT_BATCH_CAPACITY = 5;
constexpr uint8_t CLOUD_OPACITY = 128;

// Lower and upper sky of each type: the upper one is the sky of the period that follows.
constexpr const char* SKY_FRAMES[3][2] = {
    {"game_bg_sky_01.png", "game_bg_sky_02.png"},
    {"game_bg_sky_02.png", "game_bg_sky_03.png"},
    {"game_bg_sky_03.png", "game_bg_sky_01.png"},
};

constexpr float FLOWER_POSITIONS[HNYGameBgLayer::FLOWER_COUNT][2] = {
    {-2.f, 0.f}, {78.f, 2.f}, {158.f, 2.f}, {238.f, 0.f}};

bool isShortScreen() {
    return Utils::getScreenSize().height <= 480.f;
}

pollen::Sprite* addSprite(pollen::Node* parent, const char* frame, int tag,
                          const pollen::Vec2& position) {
    pollen::Sprite* sprite = pollen::Sprite::createWithSpriteFrameName(frame);
    sprite->setPosition(position);
    // The tag is the z-order too, so the tag values decide what covers what within a batch.
    parent->addChild(sprite, tag, tag);
    return sprite;
}

}  // namespace

SkyState HNYGameBgLayer::skyStateAt(int hour, int minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        pollen::log("HNYGameBgLayer: time of day %d:%d out of range, clamped", hour, minute);
        // Each part is clamped on its own: 24:00 becomes 23:00, not midnight.
        hour = std::clamp(hour, 0, 23);
        minute = std::clamp(minute, 0, 59);
    }
    SkyState state;
    if (hour >= 6 && hour <= 16) {
        state.type = SKY_TYPE_DAY;
    } else if (hour == 17) {
        state.type = SKY_TYPE_EVENING;
    } else {
        // Covers both ends of the day, 18 to 23 and 0 to 5.
        state.type = SKY_TYPE_NIGHT;
    }
    // The last hour of each period fades the next sky in.
    if (hour == 16 || hour == 17 || hour == 5) {
        // Divided as a double, because whole numbers would give 0 for every minute.
        const double f = minute / 60.0;
        // 16:30 gives 127.5, rounded up to 128. The highest value is 251, at minute 59, so it fits
        // the byte; on the hour the type changes and the fade starts again from 0.
        state.opacity = static_cast<unsigned char>(std::ceil(f * 255.0));
        // Rounded up to whole hundredths: one minute past is 1.67 percent and becomes 0.02.
        state.fraction = static_cast<float>(std::ceil(f * 100.0) * 0.01);
    }
    return state;
}

SkyState HNYGameBgLayer::currentSkyState() {
    const std::tm local = pollen::Clock::localTime(pollen::Clock::nowSeconds());
    return skyStateAt(local.tm_hour, local.tm_min);
}

HNYGameBgLayer* HNYGameBgLayer::create() {
    return pollen::createWithInit<HNYGameBgLayer>();
}

bool HNYGameBgLayer::init() {
    if (!pollen::Layer::init()) return false;
    const pollen::Size win = Utils::getScreenSize();
    const pollen::Vec2 center = Utils::getCenterPos();
    const float drop = isShortScreen() ? SHORT_SCREEN_DROP : 0.f;
    m_windowWidth = win.width;

    pollen::SpriteBatchNode* back =
        pollen::SpriteBatchNode::create(ATLAS_PICTURE, BACK_BATCH_CAPACITY);
    addChild(back, TAG_BATCH_BACK, TAG_BATCH_BACK);
    addSprite(back, SKY_FRAMES[SKY_TYPE_DAY][0], TAG_SKY_LOWER, center);
    addSprite(back, SKY_FRAMES[SKY_TYPE_DAY][0], TAG_SKY_UPPER, center);
    // Two clouds one screen width apart, so the second moves into view as the first leaves. They
    // share a tag, which is why startClouds walks the children.
    for (int i = 0; i < 2; ++i) {
        pollen::Sprite* cloud = addSprite(back, "game_bg_cloud.png", TAG_CLOUD,
                                          pollen::Vec2(center.x + win.width * i, center.y));
        cloud->setOpacity(CLOUD_OPACITY);
    }
    addSprite(back, "game_bg_ground.png", TAG_GROUND, center);
    for (int i = 0; i < FLOWER_COUNT; ++i) {
        pollen::Sprite* flower =
            addSprite(back, "game_flower_01.png", TAG_FLOWER_FIRST + i,
                      pollen::Vec2(FLOWER_POSITIONS[i][0], FLOWER_POSITIONS[i][1] - drop));
        flower->setAnchorPoint(pollen::Vec2(0.f, 0.f));
        // Hidden until updateGround, at the end of init, knows the level.
        flower->setVisible(false);
    }

    // A plain node outside both batches, so its children are not tied to the atlas picture.
    addChild(pollen::Node::create(), TAG_BEE_AREA, TAG_BEE_AREA);

    pollen::SpriteBatchNode* front =
        pollen::SpriteBatchNode::create(ATLAS_PICTURE, FRONT_BATCH_CAPACITY);
    addChild(front, TAG_BATCH_FRONT, TAG_BATCH_FRONT);
    addSprite(front, "game_bg_white.png", TAG_WHITE, center);
    const pollen::Vec2 treePosition(0.f, -drop);
    addSprite(front, "game_tree.png", TAG_TREE, treePosition)
        ->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    addSprite(front, "game_tree_branch.png", TAG_BRANCH, treePosition)
        ->setAnchorPoint(pollen::Vec2(0.f, 0.f));
    addSprite(front, "game_pot_01.png", TAG_POT_BACK, pollen::Vec2(34.f, 107.f));

    // Both calls look up sprites by tag, so they have to follow the building above.
    startClouds();
    updateGround();
    return true;
}

// Meant to run once for each set of clouds: a second call would add another drift to the same
// sprites and move them twice as fast.
void HNYGameBgLayer::startClouds() {
    pollen::Node* back = getChildByTag(TAG_BATCH_BACK);
    if (!back) return;
    for (pollen::Node* child : back->getChildren()) {
        if (child->getTag() != TAG_CLOUD) continue;
        auto* drift = pollen::Sequence::create(
            pollen::MoveBy::create(CLOUD_DRIFT_SECONDS, pollen::Vec2(-m_windowWidth, 0.f)),
            pollen::CallFuncN::create(this,
                                      POLLEN_CALLFUNCN_SELECTOR(HNYGameBgLayer::onCloudUpdate)));
        child->runAction(pollen::RepeatForever::create(drift));
    }
}

void HNYGameBgLayer::onCloudUpdate(pollen::Node* cloud) {
    // Moves the cloud back by the width it drifted. On a 320 wide screen the clouds go from 160
    // and 480 to -160 and 160, then return to 160 and 480, so a cloud stands at 160 before and
    // after and the jump is not seen.
    if (cloud) cloud->setPositionX(cloud->getPositionX() + m_windowWidth);
}

// Returns null when the batch or the child is missing; the getters pass that on through
// dynamic_cast.
pollen::Node* HNYGameBgLayer::batchChild(int batchTag, int tag) const {
    pollen::Node* batch = getChildByTag(batchTag);
    return batch ? batch->getChildByTag(tag) : nullptr;
}

pollen::Node* HNYGameBgLayer::getBeeAreaSpr() const {
    return getChildByTag(TAG_BEE_AREA);
}

pollen::Sprite* HNYGameBgLayer::getSkyLowerSpr() const {
    return dynamic_cast<pollen::Sprite*>(batchChild(TAG_BATCH_BACK, TAG_SKY_LOWER));
}

pollen::Sprite* HNYGameBgLayer::getSkyUpperSpr() const {
    return dynamic_cast<pollen::Sprite*>(batchChild(TAG_BATCH_BACK, TAG_SKY_UPPER));
}

pollen::Sprite* HNYGameBgLayer::getFlowerSpr(int index) const {
    // Without the range check, an index outside the flowers could reach another sprite's tag.
    if (index < 0 || index >= FLOWER_COUNT) return nullptr;
    return dynamic_cast<pollen::Sprite*>(batchChild(TAG_BATCH_BACK, TAG_FLOWER_FIRST + index));
}

void HNYGameBgLayer::updateSky(int type, unsigned char opacity) {
    if (type < SKY_TYPE_DAY || type > SKY_TYPE_NIGHT) {
        pollen::log("HNYGameBgLayer: unknown sky type %d", type);
        return;
    }
    pollen::Sprite* lower = getSkyLowerSpr();
    pollen::Sprite* upper = getSkyUpperSpr();
    // Both sprites are checked before either changes, so the two skies cannot end up from
    // different types.
    if (!lower || !upper) return;
    lower->setSpriteFrame(SKY_FRAMES[type][0]);
    upper->setSpriteFrame(SKY_FRAMES[type][1]);
    upper->setOpacity(opacity);
}

void HNYGameBgLayer::updateGround() {
    HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
    // Without a record the level counts as 1, which shows no flowers.
    int level = common ? common->getGroundLevel() : 1;
    if (level > MAX_GROUND_LEVEL) {
        // A damaged save must not ask for flowers that were never drawn.
        pollen::log("HNYGameBgLayer: flower field level %d above %d, shown as %d", level,
                    MAX_GROUND_LEVEL, MAX_GROUND_LEVEL);
        level = MAX_GROUND_LEVEL;
    }
    const bool shown = level >= 2;
    // Frames start one level late: level 2 uses game_flower_01.png and level 3 uses
    // game_flower_02.png. At level 1 the name would end in 00, but it is not used because shown is
    // false.
    const std::string frame = pollen::stringFormat("game_flower_%02d.png", level - 1);
    for (int i = 0; i < FLOWER_COUNT; ++i) {
        pollen::Sprite* flower = getFlowerSpr(i);
        if (!flower) continue;
        if (shown) flower->setSpriteFrame(frame);
        flower->setVisible(shown);
    }
}
