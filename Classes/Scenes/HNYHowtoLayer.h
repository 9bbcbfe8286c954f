#pragma once
/// The how-to screen: one picture, and either a start button into the game (on the way from
/// the first start) or a button back to the title (opened from the title's how-to button).

#include "Scenes/HNYBaseLayer.h"
#include "core/Types.h"

class HNYHowtoLayer : public HNYBaseLayer {
public:
    enum ChildTag {
        TAG_BACKGROUND = 1,
        TAG_MENU = 2,
    };
    /// Items of the menu (TAG_MENU).
    enum ItemTag {
        TAG_START_BUTTON = 1,
        TAG_TOP_BUTTON = 2,
    };

    static HNYHowtoLayer* create();
    bool init() override;

    void onStartTapped(pollen::Ref* sender);
    void onTopTapped(pollen::Ref* sender);

    bool getIsLeaving() const { return m_isLeaving; }

private:
    bool m_isLeaving = false;
    pollen::Vec2 m_centerPos;
};
