#pragma once
/// A card of the recipe panel: one species' picture (a black silhouette until it is
/// discovered), name, number, honey and item costs (red when not met), the items owned, the
/// bulk count, and the white veil with its mark while the species cannot be made. 80 × 90
/// points; every node is a child of the card.

#include "Parts/PictureCardBase.h"

class BeeDataEntity;
class BitmapFontLabel;

class RecipeMenuItem : public PictureCardBase {
public:
    static constexpr int TAG_HONEY = 15;
    static constexpr int TAG_ITEM_ICON = 16;
    static constexpr int TAG_ITEM_NEED = 17;
    static constexpr int TAG_ITEM_OWNED = 18;
    static constexpr int TAG_BULK_COUNT = 19;
    static constexpr int TAG_NONE_MARK = 201;
    static constexpr float WIDTH = 80.f;
    static constexpr float HEIGHT = 90.f;

    /// Null when the species is missing.
    static RecipeMenuItem* create(BeeDataEntity* entity, pollen::Ref* target,
                                  pollen::SEL_MenuHandler selector);

    using pollen::MenuItemSprite::init;
    bool init(BeeDataEntity* entity, pollen::Ref* target, pollen::SEL_MenuHandler selector) {
        return initWithDataEt(entity, target, selector);
    }
    virtual bool initWithDataEt(BeeDataEntity* entity, pollen::Ref* target,
                                pollen::SEL_MenuHandler selector);
    /// Shows the species as it stands now: hidden while its recipe is locked, otherwise its
    /// costs against the honey, items and free rooms the player has.
    virtual void updateDataEt(BeeDataEntity* entity);

    /// The engine's behaviour, then the white veil and its mark exactly while disabled.
    void setEnabled(bool enabled) override;

    BitmapFontLabel* getLabel(int tag) const;
};
