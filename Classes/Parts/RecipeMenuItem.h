#pragma once
/// A card of the recipe panel: one species' picture (a black silhouette until it is
/// discovered), name, number, honey and item costs (red when not met), the items owned, the
/// bulk count, and the white veil with its mark while the species cannot be made. 80 × 90
/// points; every node is a child of the card.

#include "core/LabelBMFont.h"
#include "core/MenuItem.h"
#include "core/Sprite.h"

class BeeDataEntity;
class BitmapFontLabel;

class RecipeMenuItem : public pollen::MenuItemSprite {
public:
    static constexpr int TAG_PICTURE = 11;
    static constexpr int TAG_NAME = 12;
    static constexpr int TAG_NEW = 13;
    static constexpr int TAG_NUMBER = 14;
    static constexpr int TAG_HONEY = 15;
    static constexpr int TAG_ITEM_ICON = 16;
    static constexpr int TAG_ITEM_NEED = 17;
    static constexpr int TAG_ITEM_OWNED = 18;
    static constexpr int TAG_BULK_COUNT = 19;
    static constexpr int TAG_PRESSED = 101;
    static constexpr int TAG_VEIL = 102;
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

    /// The engine's press and release, then the pressed overlay on / off.
    void selected() override;
    void unselected() override;
    /// The engine's behaviour, then the white veil and its mark exactly while disabled.
    void setEnabled(bool enabled) override;

    /// The species' state when the card last showed it.
    virtual int getState() const { return m_state; }

    pollen::Sprite* getPictureSprite() const;
    pollen::LabelBMFont* getNameLabel() const;
    BitmapFontLabel* getLabel(int tag) const;

private:
    int m_state = 0;
};
