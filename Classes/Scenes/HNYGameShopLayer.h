#pragma once
/// The shop panel: three tabs over card grids in scrolling lists (the honey shop, what
/// diamonds buy, and the store's diamond products, the last only on iOS), the confirmation
/// dialog for honey and diamond purchases, and a cover over the product list while store data
/// loads, has failed, is restricted or a store purchase runs. Holds its cards in three arrays;
/// the rest lives in the scene graph.

#include "Scenes/TabFrameLayer.h"
#include "core/RefArray.h"

class MoneyDialogSprite;
class ScrollSprite;
class BitmapFontLabel;

namespace pollen {
class Sprite;
}

/// The tab shown.
enum ShopType {
    SHOP_TYPE_SHOP = 0,
    SHOP_TYPE_DIA_USE = 1,
    SHOP_TYPE_DIA_BUY = 2,
};

/// What the cover over the lists says.
enum ShopCoverType {
    SHOP_COVER_TYPE_NONE = 0,
    SHOP_COVER_TYPE_LOADING = 1,
    SHOP_COVER_TYPE_ERROR = 2,
    SHOP_COVER_TYPE_PURCHASING = 3,
    SHOP_COVER_TYPE_RESTRICTED = 4,
};

/// The store's product-information states, as the device bridge reports them.
enum ShopPurchaseInfoState {
    SHOP_PURCHASE_INFO_STATE_READY = 2,
    SHOP_PURCHASE_INFO_STATE_RESTRICTED = 3,
    SHOP_PURCHASE_INFO_STATE_ERROR = 4,
};

class HNYGameShopLayer : public TabFrameLayer {
public:
    static constexpr int TAG_SHOP_LIST = 100;
    static constexpr int TAG_DIA_USE_LIST = 101;
    static constexpr int TAG_DIA_BUY_LIST = 102;
    static constexpr int TAG_COVER = 200;
    static constexpr int TAG_INDICATOR = 201;
    static constexpr int TAG_COVER_TITLE = 202;
    static constexpr int TAG_COVER_DETAIL = 203;
    static constexpr int TAG_SHOP_NEW = 2001;
    static constexpr int TAG_DIA_USE_NEW = 2002;
    static constexpr int TAG_DIALOG = 3000;
    /// Cards carry their entry's id + this as their tag.
    static constexpr int CARD_TAG_BASE = 1000;
    static constexpr int CARDS_PER_ROW = 4;
    static constexpr float CARD_STEP_X = 74.f;
    static constexpr float CARD_STEP_Y = 88.f;
    static constexpr float INDICATOR_INTERVAL = 0.1f;
    static constexpr float INDICATOR_STEP_DEGREES = 30.f;

    static HNYGameShopLayer* create();
    ~HNYGameShopLayer() override;
    bool init() override;
    /// Observes the store's two notifications while on stage.
    void onEnter() override;
    void onExit() override;
    void initTab() override;
    void setFrameSize(const pollen::Size& size) override;
    void onTabClick(pollen::Ref* sender) override;
    void onCloseClick(pollen::Ref* sender) override;

    virtual void onUpdatePurchaseGetInfoState(pollen::Ref* object);
    /// The store purchase has ended, whatever its result (the game manager credits it).
    virtual void onEndPurchase(pollen::Ref* object);
    virtual void onIndicatorUpdate();
    virtual void onCoverClick(pollen::Ref* sender);
    virtual void onItemClick(pollen::Ref* sender);
    virtual void onDiaBuyClick(pollen::Ref* sender);
    virtual void onDiaUseClick(pollen::Ref* sender);
    virtual void onDialogYesClick();
    /// Reopens on the tab last shown, refreshed.
    virtual void show();
    virtual void hide();
    /// Refreshes the tab badges, the catalogues, the cards of the tab shown and the cover.
    virtual void updateList();
    virtual void showCover(int coverType);
    virtual void hideCover();

    void setType(int type);
    void buyShop(int id);
    void buyDiaUse(int id);
    void buyDiaBuy(int id);
    ScrollSprite* getScrollSprite() const;
    ScrollSprite* getDiaUseSprite() const;
    ScrollSprite* getDiaBuySprite() const;

    int getType() const { return m_type; }
    int getSelectedId() const { return m_selectedId; }
    int getIsPurchasing() const { return m_isPurchasing; }
    pollen::Array* getShopItemList() const { return m_shopItemList.get(); }
    pollen::Array* getDiaBuyItemList() const { return m_diaBuyItemList.get(); }
    pollen::Array* getDiaUseItemList() const { return m_diaUseItemList.get(); }
    MoneyDialogSprite* getMoneyDialog() const;
    pollen::Menu* getCoverMenu() const;
    pollen::Sprite* getIndicator() const;
    BitmapFontLabel* getCoverTitle() const;
    BitmapFontLabel* getCoverDetail() const;

private:
    /// A list at the lists' place, holding one menu of the cards.
    ScrollSprite* addList(int tag, pollen::Array* cards);
    void addBadge(int tag, pollen::Node* tab);

    pollen::RefPtr<pollen::Array> m_shopItemList;
    pollen::RefPtr<pollen::Array> m_diaBuyItemList;
    pollen::RefPtr<pollen::Array> m_diaUseItemList;
    int m_type = SHOP_TYPE_SHOP;
    int m_selectedId = 0;
    int m_isPurchasing = 0;
    pollen::Size m_viewSize;
    pollen::Vec2 m_listPosition;
};
