#pragma once
/// The shared look of the list panels: a stretched frame along the bottom, a title, one or two
/// status boxes (money, free rooms or a completion rate with its medal), a close button and
/// tabs on the frame's top edge, the selected one drawn in front of the frame and the others
/// behind it. Holds its registered tabs. Derived panels find the nodes by tag.

#include <vector>

#include "core/Layer.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/RefArray.h"
#include "core/Scale9Sprite.h"

class TabMenuItem;

/// What the status boxes show.
enum TabFrameInfoType : int {
    TAB_FRAME_INFO_TYPE_NONE = 0,
    TAB_FRAME_INFO_TYPE_SHOP_HONEY = 1,
    TAB_FRAME_INFO_TYPE_SHOP_DIAMOND = 2,
    TAB_FRAME_INFO_TYPE_RECIPE = 3,
    TAB_FRAME_INFO_TYPE_BOOK_BEE = 4,
    TAB_FRAME_INFO_TYPE_BOOK_ITEM = 5,
};

class TabFrameLayer : public pollen::Layer {
public:
    static constexpr int TAG_BACK_MENU = 11;
    static constexpr int TAG_FRAME = 12;
    static constexpr int TAG_FRONT_MENU = 13;
    static constexpr int TAG_TITLE = 21;
    static constexpr int TAG_STATUS_BOX_1 = 22;
    static constexpr int TAG_STATUS_LABEL_1 = 23;
    static constexpr int TAG_STATUS_BOX_2 = 24;
    static constexpr int TAG_STATUS_LABEL_2 = 25;
    static constexpr int TAG_MEDAL = 26;
    static constexpr int TAG_CLOSE_ITEM = 0;
    static constexpr int MENU_TOUCH_PRIORITY = -130;

    static TabFrameLayer* create();
    ~TabFrameLayer() override;
    /// Frame (through initFrame), title and status nodes, then the tabs (through initTab).
    bool init() override;
    /// The base frame: 242 points high over the whole width, bottom at y 50.
    virtual void initFrame();
    /// Close button, back and front menus; derived panels add their tabs after calling it.
    virtual void initTab();
    /// Every registered tab unselected.
    virtual void resetTab();
    /// Puts the selected tabs into the front menu and the others into the back menu.
    virtual void updateTab();
    /// Registers a tab; updateTab places it.
    virtual void setTabMenuItem(TabMenuItem* item);
    /// Stretches the frame and moves what hangs on its top edge.
    virtual void setFrameSize(const pollen::Size& size);
    /// Selects the tab that was tapped; anything but a TabMenuItem is ignored.
    virtual void onTabClick(pollen::Ref* sender);
    /// Nothing here; each panel hides itself.
    virtual void onCloseClick(pollen::Ref* sender);
    virtual TabFrameInfoType getInfoType() const { return m_infoType; }
    virtual pollen::Scale9Sprite* getFrameSprite();
    virtual pollen::Menu* getBackMenu();
    virtual pollen::Menu* getFrontMenu();
    virtual pollen::MenuItemSprite* getCloseItem();

    /// Stores the type and refreshes the title and status boxes.
    void setInfoType(TabFrameInfoType type);
    void updateInfo();
    pollen::Array* getTabItems() const { return m_tabItems.get(); }

protected:
    /// The y of the frame's top edge.
    float getFrameTop();

    /// Where a row of tabs starts: at the frame's left, hanging just under its top edge.
    static constexpr float TAB_ROW_X = 2.f;
    static constexpr float TAB_ROW_BELOW_TOP = 3.f;

    struct TabLook {
        int tag;
        const char* frame;
    };
    /// A row of tabs on the frame's top edge, from the left `step` points apart, the first one
    /// selected, each with overlays of `overlay` size, registered and placed by updateTab.
    /// Returns them in the order of `looks` (null where a picture is missing).
    std::vector<TabMenuItem*> addTabRow(const std::vector<TabLook>& looks, float step,
                                        const pollen::Size& overlay,
                                        pollen::SEL_MenuHandler onClick);

private:
    pollen::RefPtr<pollen::Array> m_tabItems;
    TabFrameInfoType m_infoType = TAB_FRAME_INFO_TYPE_NONE;
};
