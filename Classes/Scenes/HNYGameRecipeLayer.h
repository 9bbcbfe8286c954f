#pragma once
/// The recipe panel: a grid of cards, one per species whose recipe is open, in a scrolling
/// list inside a frame without tabs; a tap makes one buzzkin of the species, or in bulk mode
/// as many as honey, items and free rooms allow. The status boxes show spendable honey and
/// free rooms. Holds its cards (highest species id first); the rest lives in the scene graph.

#include "Scenes/HNYGameScene.h"
#include "Scenes/TabFrameLayer.h"
#include "core/RefArray.h"

class ScrollSprite;

class HNYGameRecipeLayer : public TabFrameLayer {
public:
    static constexpr int TAG_LIST = 100;
    static constexpr int TAG_BULK_MENU = 200;
    static constexpr int TAG_BULK_ITEM = 0;
    /// Cards carry their species id + this as their tag.
    static constexpr int CARD_TAG_BASE = 1000;
    static constexpr int CARDS_PER_ROW = 4;
    static constexpr float CARD_STEP_X = 74.f;
    static constexpr float CARD_STEP_Y = 88.f;

    static HNYGameRecipeLayer* create();
    ~HNYGameRecipeLayer() override;

    bool init() override;
    /// A taller frame picture, with room for the two status rows.
    void initFrame() override;
    void initTab() override;
    /// Sound, hides the panel through the game scene and moves the tutorial on.
    void onCloseClick(pollen::Ref* sender) override;

    /// Makes one buzzkin of the card's species, or in bulk mode as many as can be made.
    virtual void onItemClick(pollen::Ref* sender);
    /// Flips bulk mode and stores it with the player record.
    virtual void onBulkClick(pollen::Ref* sender);
    /// Refreshes every card, then shows the panel and lets the list take touches.
    virtual void show();
    virtual void hide();
    /// Refreshes every card, closes up the grid over the hidden ones and the status boxes.
    virtual void updateList();

    ScrollSprite* getScrollSprite() const;
    /// The bulk button's picture follows the bulk mode.
    void updateBulkItem();
    /// The close button is disabled only while the first tutorial waits for a buzzkin.
    void setTutorialEnable(TutorialType type, int step);
    void resetTutorialEnable();

    pollen::Array* getRecipeItems() const { return m_recipeItems.get(); }
    pollen::MenuItemSprite* getBulkItem() const;

private:
    pollen::RefPtr<pollen::Array> m_recipeItems;
};
