/*
 * Follows one touch at a time across a set of items and activates the item selected when it lifts.
 * touchBegan claims the touch and moves the state from waiting to tracking, touchMoved keeps the
 * selection in step with the finger, and touchEnded, touchCancelled or onExit goes back to
 * waiting. Hit testing depends on the children's order, and so does the layout of the align
 * methods.
 */
#include "core/Menu.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/MenuItem.h"
#include "core/Touch.h"
#include "core/TouchDispatcher.h"

namespace pollen {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createWith<Menu>([&](Menu* menu) { return menu->initWithArray(items); });
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    // Setting the fields is enough, since Layer::onEnter registers from them.
    m_touchEnabled = true;
    m_touchMode = TOUCH_MODE_ONE_BY_ONE;
    m_touchPriority = DEFAULT_TOUCH_PRIORITY;
    m_swallowsTouches = true;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Items at (0, 0) show at the centre of the window until the menu is moved.
    const Size win = Director::getInstance()->getWinSize();
    setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    int z = 0;
    // z advances only for real items: a, null, b get 0 and 1.
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child))
        log("Menu: child of class %s is not a menu item; it takes no touches",
            child->getClassName().c_str());
    Layer::addChild(child, zOrder, tag);
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, m_touchPriority,
                                                                       m_swallowsTouches);
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    // The backward walk meets the frontmost item first only when the children are sorted.
    sortAllChildren();
    const Vec2 location = touch->getLocation();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space lets a plain rectangle from (0, 0) serve for a scaled or
        // moved item too.
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (Rect(0.f, 0.f, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // The state check refuses a second finger while one touch is being followed.
    if (!touch || m_state != MENU_STATE_WAITING || !m_visible || !m_enabled) return false;
    // Hiding an ancestor does not clear this menu's own m_visible, so the whole chain is checked.
    for (Node* ancestor = m_parent; ancestor; ancestor = ancestor->getParent())
        if (!ancestor->isVisible()) return false;
    m_selectedItem = itemForTouch(touch);
    if (!m_selectedItem) return false;
    m_state = MENU_STATE_TRACKING_TOUCH;
    m_selectedItem->selected();
    return true;
}

void Menu::dropSelectionIfGone() {
    if (m_selectedItem && m_selectedItem->getParent() != this) {
        m_selectedItem->unselected();
        m_selectedItem = nullptr;
    }
}

void Menu::touchMoved(Touch* touch) {
    if (!touch || m_state != MENU_STATE_TRACKING_TOUCH) return;
    dropSelectionIfGone();
    MenuItem* item = itemForTouch(touch);
    if (item == m_selectedItem.get()) return;
    if (m_selectedItem) m_selectedItem->unselected();
    // Null when the finger is off the items; tracking goes on, so sliding back selects again.
    m_selectedItem = item;
    if (m_selectedItem) m_selectedItem->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (m_state != MENU_STATE_TRACKING_TOUCH) return;
    // Reset before the callback runs: if that takes the menu off stage, onExit finds no touch left
    // to undo.
    m_state = MENU_STATE_WAITING;
    // There is no new hit test on lifting; the last selection counts, provided it is still in this
    // menu.
    dropSelectionIfGone();
    RefPtr<MenuItem> item = m_selectedItem;
    m_selectedItem = nullptr;
    if (!item) return;
    // The callback may release the menu, which has to last until this call returns.
    RefPtr<Menu> keepMenu(this);
    item->unselected();
    item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    if (m_state != MENU_STATE_TRACKING_TOUCH) return;
    m_state = MENU_STATE_WAITING;
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
}

void Menu::onExit() {
    if (m_state == MENU_STATE_TRACKING_TOUCH) {
        if (m_selectedItem) m_selectedItem->unselected();
        m_selectedItem = nullptr;
        m_state = MENU_STATE_WAITING;
    }
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Two items 40 high with
    // padding 5 give 85, so their centres land at 22.5 and -22.5.
    float height = -padding;
    for (Node* child : m_children)
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height * 0.5f;
    for (Node* child : m_children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0.f, y - h * 0.5f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : m_children)
        width += child->getContentSize().width * child->getScaleX() + padding;
    // Widths 100 and 60 with padding 10 total 170: x starts at -85 and the centres land at -35 and
    // 55.
    float x = -width * 0.5f;
    for (Node* child : m_children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w * 0.5f, 0.f));
        x += w + padding;
    }
}

}  // namespace pollen
