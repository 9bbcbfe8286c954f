#pragma once
/// The shop's confirmation dialog: the question, the currency icon with the price, yes and no
/// buttons and a counter of the dialog's currency, which counts the account's latest change up
/// to its spendable amount as the dialog opens. Answered at most once per opening: yes runs
/// the remembered callback on its target (not retained: the shop that owns the dialog), no
/// plays the close sound; either way the dialog fades out.

#include <string>

#include "Parts/DialogSprite.h"
#include "Parts/MoneySprite.h"
#include "core/Selectors.h"

class BitmapFontLabel;
class HNYMoneyInfoEntity;

namespace pollen {
class Menu;
}

enum MoneyDialogType {
    MONEY_DIALOG_TYPE_HONEY = 1,
    MONEY_DIALOG_TYPE_DIAMOND = 2,
};

class MoneyDialogSprite : public DialogSprite, public IMoneySprite {
public:
    static constexpr int TAG_MENU = 100;
    static constexpr int TAG_YES = 0;
    static constexpr int TAG_NO = 1;
    static constexpr int TAG_MESSAGE = 101;
    static constexpr int TAG_ICON = 102;
    static constexpr int TAG_PRICE = 103;
    static constexpr int TAG_MONEY = 311;

    static MoneyDialogSprite* create();
    bool init() override;

    /// Fills the dialog and opens it; a type other than honey or diamond shows no icon and no
    /// price.
    virtual void show(const std::string& text, int type, int price, pollen::Ref* target,
                      pollen::SEL_CallFunc callback);
    /// The yes (tag 0) and no (tag 1) buttons.
    virtual void onButtonClick(pollen::Ref* sender);
    /// Counts the honey counter from `from` to `to`.
    virtual void updateMoney(int from, int to);
    /// The counter has finished: the counted account's last change is spent.
    void onUpdateMoneyEnd() override;

    pollen::Menu* getButtonMenu() const;
    BitmapFontLabel* getMessageLabel() const;
    pollen::Sprite* getIconSprite() const;
    BitmapFontLabel* getPriceLabel() const;
    MoneySprite* getMoneySprite() const;

private:
    using DialogSprite::show;
    void showAccount(HNYMoneyInfoEntity* account);

    pollen::Ref* m_target = nullptr;
    pollen::SEL_CallFunc m_callback = nullptr;
    HNYMoneyInfoEntity* m_account = nullptr;  ///< the counted currency; the game manager's
};
