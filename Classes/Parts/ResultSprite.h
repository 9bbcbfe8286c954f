#pragma once
/// The small pop-up that rises over a collected buzzkin with the honey, experience and item
/// icons of its trip, then removes itself (after 1.3 s).

#include "core/Sprite.h"

class BeeCollection;

namespace pollen {
class LabelBMFont;
class SpriteBatchNode;
}  // namespace pollen

class ResultSprite : public pollen::Sprite {
public:
    static constexpr int TAG_HONEY = 0;
    static constexpr int TAG_EXP = 1;
    static constexpr int TAG_ITEMS = 2;
    static constexpr float ITEM_STEP = 12.f;

    /// Null for a null collection.
    static ResultSprite* create(BeeCollection* collection);
    using pollen::Sprite::init;
    virtual bool init(BeeCollection* collection);
    /// Rises, then removes itself.
    virtual void show();
    virtual void onShowEnd();

    pollen::LabelBMFont* getHoneyLabel() const;
    pollen::LabelBMFont* getExpLabel() const;
    pollen::SpriteBatchNode* getItemBatch() const;
};
