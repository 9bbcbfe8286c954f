#pragma once
/// A diamond-use card of the shop panel: the entry's picture, diamond price (red when it
/// cannot be paid), new badge, and the lock or not-available mark over a white veil when the
/// card cannot be bought; a secret recipe whose species is already released is not available.

#include "Parts/ShopCardBase.h"

class DiaUseDataEntity;

class DiaUseMenuItem : public ShopCardBase {
public:
    static constexpr int TAG_NEW = 13;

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

private:
    void showEntry(DiaUseDataEntity* entry);
};
