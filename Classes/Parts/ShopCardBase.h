#pragma once
/// Base of the shop panel's cards for entries bought in the game: an 80 × 90 card with the
/// entry's new badge, price, and the lock or not-available mark over the white veil while the
/// card cannot be bought. Each kind chooses its pictures, its price and when it can be paid.

#include <string>

#include "Parts/CardMenuItem.h"
#include "core/LabelBMFont.h"

class BitmapFontLabel;
class HNYMoneyInfoEntity;
class SaleDataEntity;

class ShopCardBase : public CardMenuItem {
public:
    static constexpr int TAG_PRICE = 15;
    static constexpr int TAG_NONE_MARK = 201;
    static constexpr int TAG_LOCK_MARK = 202;
    static constexpr int TAG_LOCK_TEXT = 203;
    static constexpr float WIDTH = 80.f;
    static constexpr float HEIGHT = 90.f;

    BitmapFontLabel* getPriceLabel() const;
    pollen::LabelBMFont* getLockLabel() const;

protected:
    /// An empty card of WIDTH × HEIGHT; the kind adds its own children, then addSaleChildren.
    bool initSaleCard(pollen::Ref* target, pollen::SEL_MenuHandler selector);
    /// The new badge (child `newTag`), price, overlays, marks and lock text, all marks hidden.
    void addSaleChildren(int newTag);
    /// The entry's picture (`frameName`, "" for none: logged under `cardName`) and new badge;
    /// both marks hidden.
    void showSaleEntry(const SaleDataEntity* entry, const char* frameName, const char* cardName);
    /// What `money` leaves to spend; none without a record or when more is reserved than held.
    static unsigned int spendable(const HNYMoneyInfoEntity* money);
    /// The price in its normal colour, or in red and the card disabled when it cannot be paid.
    void showAffordable(bool affordable);
    /// While disabled: the lock mark with the entry's lock text, else the short-of-money mark
    /// when only the price stood in the way, else the not-available mark.
    void showUnavailableMark(const SaleDataEntity* entry);

private:
    int m_newTag = 0;
    bool m_isShort = false;  ///< this refresh found the card buyable but for its price
};
