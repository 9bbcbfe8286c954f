#pragma once
/// A diamond-use card of the shop panel: the entry's picture, diamond price (red when it
/// cannot be paid), new badge, and the lock or not-available mark over a white veil when the
/// card cannot be bought; a secret recipe whose species is already released is not available.

#include "core/LabelBMFont.h"
#include "core/MenuItem.h"
#include "core/Sprite.h"

class BitmapFontLabel;
class DiaUseDataEntity;

class DiaUseMenuItem : public pollen::MenuItemSprite {
public:
    static constexpr int TAG_NEW = 13;
    static constexpr int TAG_PRICE = 15;
    static constexpr int TAG_PRESSED = 101;
    static constexpr int TAG_VEIL = 102;
    static constexpr int TAG_NONE_MARK = 201;
    static constexpr int TAG_LOCK_MARK = 202;
    static constexpr int TAG_LOCK_TEXT = 203;
    static constexpr float WIDTH = 80.f;
    static constexpr float HEIGHT = 90.f;

    /// Null when the entry is missing.
    static DiaUseMenuItem* create(DiaUseDataEntity* entry, pollen::Ref* target,
                                  pollen::SEL_MenuHandler selector);
    /// The normal picture of an entry id; "" for an id without one.
    static const char* frameNameForId(unsigned int id);
    /// The species a secret recipe entry releases (14, 25, 34), or 0 for any other entry.
    static unsigned int recipeSpeciesForId(unsigned int id);

    using pollen::MenuItemSprite::init;
    bool init(DiaUseDataEntity* entry, pollen::Ref* target, pollen::SEL_MenuHandler selector) {
        return initWithDataEt(entry, target, selector);
    }
    /// Builds the children and shows the entry without clearing its new flag.
    virtual bool initWithDataEt(DiaUseDataEntity* entry, pollen::Ref* target,
                                pollen::SEL_MenuHandler selector);
    /// Shows the entry as it stands now and clears its new flag: it has been seen.
    virtual void updateDataEt(DiaUseDataEntity* entry);

    void selected() override;
    void unselected() override;
    /// The engine's behaviour, then the white veil exactly while disabled.
    void setEnabled(bool enabled) override;

    BitmapFontLabel* getPriceLabel() const;
    pollen::LabelBMFont* getLockLabel() const;

private:
    void showEntry(DiaUseDataEntity* entry);
};
