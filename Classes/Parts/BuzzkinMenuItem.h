#pragma once
/// A species card of the book: picture (a black silhouette until the species is discovered),
/// name, number, new badge and the pressed overlay. 80 × 70 points; every node is a child of
/// the card. The picture and name are refreshed only when the species' state changes.

#include "core/LabelBMFont.h"
#include "core/MenuItem.h"
#include "core/Sprite.h"

class BeeDataEntity;
class BitmapFontLabel;

class BuzzkinMenuItem : public pollen::MenuItemSprite {
public:
    static constexpr int TAG_PICTURE = 11;
    static constexpr int TAG_NAME = 12;
    static constexpr int TAG_NEW = 13;
    static constexpr int TAG_NUMBER = 14;
    static constexpr int TAG_PRESSED = 101;
    static constexpr float WIDTH = 80.f;
    static constexpr float HEIGHT = 70.f;

    /// Null when the species is missing.
    static BuzzkinMenuItem* create(BeeDataEntity* entity, pollen::Ref* target,
                                   pollen::SEL_MenuHandler selector);

    using pollen::MenuItemSprite::init;
    bool init(BeeDataEntity* entity, pollen::Ref* target, pollen::SEL_MenuHandler selector) {
        return initWithDataEt(entity, target, selector);
    }
    virtual bool initWithDataEt(BeeDataEntity* entity, pollen::Ref* target,
                                pollen::SEL_MenuHandler selector);
    /// The badge always; the picture, name and card image when the state changed.
    virtual void updateDataEt(BeeDataEntity* entity);

    void selected() override;
    void unselected() override;

    virtual bool getIsShown() const { return m_isShown; }
    /// The species' state when the card last drew its picture.
    virtual int getState() const { return m_state; }

    pollen::Sprite* getPictureSprite() const;

private:
    bool m_isShown = false;
    int m_state = 0;
};
