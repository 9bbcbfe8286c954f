#pragma once
/// The book: one card for every species and one for every item, discovered or not, in two
/// tabbed scrolling lists; the status box shows the completion of the list shown with its
/// medal, and badges over the tabs mark new entries until the tab has been viewed. A tap on a
/// card opens that entry's detail view. Holds its cards in two arrays, in catalogue order.

#include "Scenes/TabFrameLayer.h"
#include "core/RefArray.h"

class ScrollSprite;

/// The list shown.
enum BookType : int {
    BOOK_TYPE_BUZZKIN = 0,
    BOOK_TYPE_TREASURE = 1,
};

class HNYGameBookLayer : public TabFrameLayer {
public:
    static constexpr int TAG_BEE_LIST = 101;
    static constexpr int TAG_TREASURE_LIST = 102;
    static constexpr int TAG_BEE_NEW = 2001;
    static constexpr int TAG_TREASURE_NEW = 2002;
    /// Cards carry their entry's id + this as their tag.
    static constexpr int CARD_TAG_BASE = 1000;
    static constexpr int CARDS_PER_ROW = 4;
    static constexpr float CARD_STEP_X = 74.f;
    static constexpr float CARD_STEP_Y = 70.f;

    static HNYGameBookLayer* create();
    ~HNYGameBookLayer() override;

    bool init() override;
    /// The two tabs and the badges over them.
    void initTab() override;
    /// Also keeps the badges on the frame's top edge.
    void setFrameSize(const pollen::Size& size) override;
    /// Selects the tab, switches the list and refreshes it; always with sound.
    void onTabClick(pollen::Ref* sender) override;
    void onCloseClick(pollen::Ref* sender) override;

    /// An item card: opens the item's detail view.
    virtual void onItemClick(pollen::Ref* sender);
    /// A species card: opens the species' detail view.
    virtual void onBeeClick(pollen::Ref* sender);
    /// Reopens on the list last shown, refreshed.
    virtual void show();
    virtual void hide();
    /// Badges from the player's tab flags, the cards of the list shown, then that tab's flag
    /// cleared and stored: its badge goes at the next refresh.
    virtual void updateList();

    ScrollSprite* getBeeScrollSprite() const;
    ScrollSprite* getTreasureScrollSprite() const;
    /// Shows the list of that type and lets only it take touches; other values are ignored.
    void setType(BookType type);
    BookType getType() const { return m_bookType; }

    pollen::Array* getBeeItems() const { return m_beeItems.get(); }
    pollen::Array* getTreasureItems() const { return m_treasureItems.get(); }

private:
    /// A list inside the frame holding one menu of the cards, laid out in the grid.
    ScrollSprite* addList(int tag, pollen::Array* cards);
    static void refreshContainerSize(ScrollSprite* list, pollen::Array* cards);

    pollen::RefPtr<pollen::Array> m_beeItems;
    pollen::RefPtr<pollen::Array> m_treasureItems;
    BookType m_bookType = BOOK_TYPE_BUZZKIN;
};
