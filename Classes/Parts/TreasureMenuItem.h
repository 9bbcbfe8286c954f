#pragma once
/// An item card of the book: picture (a black silhouette until the item is found), name,
/// number, count held, new badge and the pressed overlay. 80 × 70 points; every node is a
/// child of the card. The picture and name are refreshed only when the item's state changes.

#include "Parts/PictureCardBase.h"

class TreasureDataEntity;

class TreasureMenuItem : public PictureCardBase {
public:
    static constexpr int TAG_COUNT = 16;
    static constexpr float WIDTH = 80.f;
    static constexpr float HEIGHT = 70.f;

    /// Null when the item is missing.
    static TreasureMenuItem* create(TreasureDataEntity* entity, pollen::Ref* target,
                                    pollen::SEL_MenuHandler selector);

    using pollen::MenuItemSprite::init;
    bool init(TreasureDataEntity* entity, pollen::Ref* target, pollen::SEL_MenuHandler selector) {
        return initWithDataEt(entity, target, selector);
    }
    virtual bool initWithDataEt(TreasureDataEntity* entity, pollen::Ref* target,
                                pollen::SEL_MenuHandler selector);
    /// The badge and count always; the picture, name and card image when the state changed.
    virtual void updateDataEt(TreasureDataEntity* entity);

    virtual bool getIsShown() const { return m_isShown; }

private:
    bool m_isShown = false;
};
