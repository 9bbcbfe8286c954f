#pragma once
/// A store-product card of the shop panel: the product's picture and the price text the store
/// reported; veiled and not tappable until the store has answered for the product.

#include "Parts/CardMenuItem.h"

class BitmapFontLabel;
class DiaBuyDataEntity;

class DiaBuyMenuItem : public CardMenuItem {
public:
    static constexpr int TAG_PRICE = 15;
    static constexpr float WIDTH = 80.f;
    static constexpr float HEIGHT = 90.f;

    /// Null when the entry is missing.
    static DiaBuyMenuItem* create(DiaBuyDataEntity* entry, pollen::Ref* target,
                                  pollen::SEL_MenuHandler selector);

    using pollen::MenuItemSprite::init;
    bool init(DiaBuyDataEntity* entry, pollen::Ref* target, pollen::SEL_MenuHandler selector) {
        return initWithDataEt(entry, target, selector);
    }
    /// The picture is chosen once here, by the product's id.
    virtual bool initWithDataEt(DiaBuyDataEntity* entry, pollen::Ref* target,
                                pollen::SEL_MenuHandler selector);
    virtual void updateDataEt(DiaBuyDataEntity* entry);

    BitmapFontLabel* getPriceLabel() const;
};
