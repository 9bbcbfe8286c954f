#pragma once
/// A species card of the book: picture (a black silhouette until the species is discovered),
/// name, number, new badge and the pressed overlay. 80 × 70 points; every node is a child of
/// the card. The picture and name are refreshed only when the species' state changes.

#include "Parts/PictureCardBase.h"

class BeeDataEntity;

class BuzzkinMenuItem : public PictureCardBase {
public:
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

    virtual bool getIsShown() const { return m_isShown; }

private:
    bool m_isShown = false;
};
