#pragma once
/// One tab of a TabFrameLayer: a sprite menu item with a background overlay shown while the tab
/// is not selected (child 101) and a dark overlay shown while the finger is down (child 102).

#include "core/MenuItem.h"
#include "core/Scale9Sprite.h"

enum TabMenuState : int {
    TAB_MENU_STATE_UNSELECTED = 0,
    TAB_MENU_STATE_SELECTED = 1,
};

class TabMenuItem : public pollen::MenuItemSprite {
public:
    static constexpr int TAG_BACK_SPRITE = 101;
    static constexpr int TAG_BLACK_SPRITE = 102;

    /// `image` is the normal image; there is no selected or disabled one. Null on failure.
    static TabMenuItem* create(pollen::Node* image, pollen::Ref* target,
                               pollen::SEL_MenuHandler selector);

    /// Press and release: the engine item's own, then the pressed overlay on / off.
    void selected() override;
    void unselected() override;
    virtual bool initWithSprite(pollen::Node* image, pollen::Ref* target,
                                pollen::SEL_MenuHandler selector);
    virtual TabMenuState getState() const { return m_state; }

    /// The background overlay shows exactly while the tab is unselected.
    void setState(TabMenuState state);
    pollen::Scale9Sprite* getBackSprite() const;
    pollen::Scale9Sprite* getBlackSprite() const;

private:
    TabMenuState m_state = TAB_MENU_STATE_UNSELECTED;
};
