#pragma once
/// A layer of MenuItems that takes single touches at its priority (ordinary menus −128) and
/// swallows those that land on an item: press selects the item under the finger, moving off
/// and back unselects and reselects, lifting activates. Opacity and colour cascade to items.

#include <vector>

#include "core/Layer.h"
#include "core/MenuItem.h"

namespace pollen {

class Menu : public Layer {
public:
    static constexpr int DEFAULT_TOUCH_PRIORITY = -128;
    static constexpr float DEFAULT_PADDING = 5.f;

    static Menu* create();
    /// Items in order; null entries are skipped (so `create(a, b, nullptr)` works).
    template <typename... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);

    /// A disabled menu takes no touches; its items keep their own state.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    /// The item under the finger while a touch is followed, or null.
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }
    bool isTracking() const { return m_state == MENU_STATE_TRACKING_TOUCH; }

    /// Stacks the items top to bottom (left to right), centred on the menu's origin.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(DEFAULT_PADDING); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(DEFAULT_PADDING); }
    void alignItemsHorizontallyWithPadding(float padding);

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

protected:
    enum State { MENU_STATE_WAITING, MENU_STATE_TRACKING_TOUCH };
    /// The topmost visible, enabled item under the touch, or null.
    MenuItem* itemForTouch(Touch* touch);
    /// Forgets the selected item when it has been taken out of the menu meanwhile.
    void dropSelectionIfGone();

    State m_state = MENU_STATE_WAITING;
    /// Held: a list may be rebuilt under the finger.
    RefPtr<MenuItem> m_selectedItem;
    bool m_enabled = true;
};

}  // namespace pollen
