#pragma once
/// The book's full-screen detail of one item: number, name, picture, the amount held, the
/// total ever found, the experience it gives and its comment, with buttons to page to the
/// item before and after by id. Showing an item clears and stores its new mark. Holds the
/// item shown.

#include "Scenes/BookDetailFrame.h"
#include "core/Layer.h"
#include "core/Ref.h"

class TreasureDataEntity;
class BitmapFontLabel;

class HNYGameBookDetailItemLayer : public pollen::Layer {
public:
    static constexpr int TAG_NAME = 7;
    static constexpr int TAG_NEW = 8;
    static constexpr int TAG_PICTURE = 12;
    static constexpr int TAG_COUNT = 13;
    static constexpr int TAG_TOTAL_COUNT = 14;
    static constexpr int TAG_EXP = 15;
    static constexpr int TAG_COMMENT = 16;

    static HNYGameBookDetailItemLayer* create();
    ~HNYGameBookDetailItemLayer() override;
    bool init() override;

    virtual TreasureDataEntity* gettreEt() const { return m_treEt.get(); }
    virtual void settreEt(TreasureDataEntity* treEt);
    virtual void show();
    virtual void hide();
    /// Fills the view with the item and clears (and stores) its new mark.
    virtual void updateData(TreasureDataEntity* treEt);

    /// Next (4) and previous (5) page by id, the close button (3) closes, the veil (0) nothing.
    void onItemClick(pollen::Ref* sender);

    BitmapFontLabel* getLabel(int tag) const;

private:
    pollen::RefPtr<TreasureDataEntity> m_treEt;
};
