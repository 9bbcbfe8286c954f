#pragma once
/// A honey-shop card of the shop panel: the entry's picture, sub-title, price (red when it
/// cannot be paid), new badge, and the lock or not-available mark over a white veil when the
/// card cannot be bought. Laid out in an 80 × 90 box; the nodes are children of the card.

#include "Parts/ShopCardBase.h"

class ShopDataEntity;

class ShopMenuItem : public ShopCardBase {
public:
    static constexpr int TAG_SUB_TITLE = 13;
    static constexpr int TAG_NEW = 14;

    /// Null when the entry is missing.
    static ShopMenuItem* create(ShopDataEntity* entry, pollen::Ref* target,
                                pollen::SEL_MenuHandler selector);
    /// The normal picture of an entry id; "" for an id without one.
    static const char* frameNameForId(unsigned int id);

    using pollen::MenuItemSprite::init;
    bool init(ShopDataEntity* entry, pollen::Ref* target, pollen::SEL_MenuHandler selector) {
        return initWithDataEt(entry, target, selector);
    }
    /// Builds the children and shows the entry without clearing its new flag.
    virtual bool initWithDataEt(ShopDataEntity* entry, pollen::Ref* target,
                                pollen::SEL_MenuHandler selector);
    /// Shows the entry as it stands now and clears its new flag: it has been seen.
    virtual void updateDataEt(ShopDataEntity* entry);

    /// The entry's state when the card last showed it.
    virtual int getState() const { return m_state; }

    pollen::LabelBMFont* getSubTitleLabel() const;

private:
    void showEntry(ShopDataEntity* entry);

    int m_state = 0;
};
