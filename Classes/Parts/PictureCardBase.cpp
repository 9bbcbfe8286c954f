/*
 * Supplies the part that picture cards share, in two stages: addPictureChildren creates the tagged
 * nodes once, and showPicture fills them at each refresh. The first must have run before the
 * second, because the nodes are fetched by tag and used without a null check. Showing or hiding
 * the badge and keeping m_state up to date are left to the derived class.
 */
#include "Parts/PictureCardBase.h"

#include "Common/HNYGameManager.h"
#include "Utils/BitmapFontLabel.h"
#include "core/Log.h"

namespace {

constexpr pollen::Color3B WHITE{255, 255, 255};
constexpr pollen::Color3B SILHOUETTE{0, 0, 0};

}  // namespace

void PictureCardBase::addPictureChildren(const std::string& pictureFrame, float pictureY,
                                         float nameY, float numberY) {
    const float labelScale = HNYGameManager::sharedInstance()->getScale();

    pollen::Sprite* picture = pollen::Sprite::createWithSpriteFrameName(pictureFrame);
    picture->setScale(0.45f);
    picture->setPosition(40.f, pictureY);
    addChild(picture, TAG_PICTURE, TAG_PICTURE);

    pollen::LabelBMFont* name = pollen::LabelBMFont::create("", "fnt_24_b_stroke.fnt");
    name->setScale(0.75f * labelScale);
    name->setPosition(40.f, nameY);
    addChild(name, TAG_NAME, TAG_NAME);

    pollen::Sprite* badge = pollen::Sprite::createWithSpriteFrameName("game_new.png");
    badge->setScale(0.6f);
    // The badge takes its place from the name once, at creation: a name at height 44 puts it at
    // 54. Moving the name later does not move the badge.
    badge->setPosition(name->getPosition() + pollen::Vec2(0.f, 10.f));
    addChild(badge, TAG_NEW, TAG_NEW);

    BitmapFontLabel* number = BitmapFontLabel::create("", "fnt_24.fnt");
    number->setColor(WHITE);
    number->setScale(0.8f * labelScale);
    number->setAnchorPoint(pollen::Vec2(0.f, 0.5f));
    number->setPosition(7.5f, numberY);
    addChild(number, TAG_NUMBER, TAG_NUMBER);
}

void PictureCardBase::showPicture(unsigned int id, const std::string& name, bool discovered) {
    // The number is at least two digits wide: 7 gives "07", while 123 stays "123".
    static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_NUMBER))
        ->setString(pollen::stringFormat("%02u", id));
    getNameLabel()->setString(discovered ? name : std::string("？？？"));
    // The colour tints the texture, so black leaves only the outline and one frame serves both
    // looks. White must be set again on discovery to bring the picture back.
    getPictureSprite()->setColor(discovered ? WHITE : SILHOUETTE);
}

pollen::Sprite* PictureCardBase::getPictureSprite() const {
    return static_cast<pollen::Sprite*>(getChildByTag(TAG_PICTURE));
}

pollen::LabelBMFont* PictureCardBase::getNameLabel() const {
    return static_cast<pollen::LabelBMFont*>(getChildByTag(TAG_NAME));
}
