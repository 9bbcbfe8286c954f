#pragma once
/// The book's full-screen detail of one species: number, name, rarity, picture, its four
/// status values on a 0..255 scale and trip count, the items it has brought, its recipe and
/// comment, with buttons to page to the species before and after by id. Showing a species
/// clears and stores its new mark. Holds the species shown.

#include "Scenes/BookDetailFrame.h"
#include "core/Layer.h"
#include "core/Ref.h"

class BeeDataEntity;
class BitmapFontLabel;

class HNYGameBookDetailBeeLayer : public pollen::Layer {
public:
    static constexpr int TAG_NAME = 7;
    static constexpr int TAG_STARS = 8;
    static constexpr int TAG_NEW = 9;
    static constexpr int TAG_RECIPE_HONEY = 10;
    static constexpr int TAG_RECIPE_ITEM_NAME = 11;
    static constexpr int TAG_RECIPE_ITEM_ICON = 12;
    static constexpr int TAG_RECIPE_ITEM_COUNT = 13;
    static constexpr int TAG_PICTURE = 14;
    static constexpr int TAG_RARITY_FRAME = 15;
    static constexpr int TAG_COUNT = 16;
    static constexpr int TAG_HONEY = 17;
    static constexpr int TAG_ITEM = 18;
    static constexpr int TAG_SPEED = 19;
    static constexpr int TAG_LUCK = 20;
    static constexpr int TAG_ITEM_ICON = 21;  ///< rows 0..3: 21..24
    static constexpr int TAG_ITEM_NAME = 25;  ///< rows 0..3: 25..28
    static constexpr int TAG_COMMENT = 29;
    static constexpr int ITEM_ROWS = 4;
    /// The status values' full marks, shown as 255.
    static constexpr int HONEY_FULL = 100;
    static constexpr int LUCK_FULL = 64;

    static HNYGameBookDetailBeeLayer* create();
    ~HNYGameBookDetailBeeLayer() override;
    bool init() override;

    virtual BeeDataEntity* getBeeEt() const { return m_beeEt.get(); }
    virtual void setBeeEt(BeeDataEntity* beeEt);
    virtual void show();
    virtual void hide();
    /// Fills the view with the species and clears (and stores) its new mark.
    virtual void updateData(BeeDataEntity* beeEt);

    /// Next (4) and previous (5) page by id, the close button (3) closes, the veil (0) nothing.
    void onItemClick(pollen::Ref* sender);

    BitmapFontLabel* getLabel(int tag) const;

private:
    pollen::RefPtr<BeeDataEntity> m_beeEt;
};
