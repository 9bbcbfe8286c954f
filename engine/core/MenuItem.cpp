/*
 * Keeps the state of a menu entry and runs its handlers, and in the sprite variant shows the image
 * that fits that state. The owner calls selected and unselected as the finger moves and activate
 * when it lifts. MenuItemSprite holds up to three images as children; each change of state or
 * image ends in updateImagesVisibility, which shows the one getShownImage picks and hides the
 * others.
 */
#include "core/MenuItem.h"

#include "core/Log.h"

namespace pollen {

// --- MenuItem --------------------------------------------------------------------------------

MenuItem* MenuItem::create() {
    return createWithInit<MenuItem>();
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    MenuItem* item = create();
    if (item) item->setTarget(target, selector);
    return item;
}

MenuItem* MenuItem::create(const Callback& callback) {
    MenuItem* item = create();
    if (item) item->setCallback(callback);
    return item;
}

bool MenuItem::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    m_target = target;
    m_selector = selector;
}

void MenuItem::setCallback(const Callback& callback) {
    m_callback = callback;
}

void MenuItem::activate() {
    // A disabled item ignores the call, so callers need not check first.
    if (!m_enabled) return;
    // The callback may remove this item (or its whole menu).
    RefPtr<MenuItem> keep(this);
    // The two kinds of handler are independent: with both set, both run, the selector first.
    if (m_target && m_selector) (m_target->*m_selector)(this);
    if (m_callback) m_callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

// The item's box in its parent's space, without scale or rotation. A 100 by 40 item at (200, 50)
// with a centred anchor gives an origin of (150, 30).
Rect MenuItem::rect() const {
    const Vec2 anchor = getAnchorPointInPoints();
    return Rect(m_position.x - anchor.x, m_position.y - anchor.y, m_contentSize.width,
                m_contentSize.height);
}

// --- MenuItemSprite --------------------------------------------------------------------------

namespace {

MenuItemSprite* makeSpriteItem(Node* normal, Node* selected, Node* disabled) {
    return createWith<MenuItemSprite>(
        [&](MenuItemSprite* item) { return item->initWithImages(normal, selected, disabled); });
}

}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return makeSpriteItem(normal, selected, disabled);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target,
                                       SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    MenuItemSprite* item = makeSpriteItem(normal, selected, disabled);
    if (item) item->setTarget(target, selector);
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    MenuItemSprite* item = makeSpriteItem(normal, selected, disabled);
    if (item) item->setCallback(callback);
    return item;
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled) {
    if (!MenuItem::init()) return false;
    // The normal image is the fallback for every state and gives the item its size, so creation
    // fails without it.
    if (!normal) {
        log("MenuItemSprite: no normal image");
        return false;
    }
    // Fading a button fades whichever image it shows.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    if (!initWithImages(normal, selected, disabled)) return false;
    setTarget(target, selector);
    return true;
}

// Swaps the child held in one of the three image slots. The slot is a reference to the member
// itself, so assigning it updates the item; a null image just empties it.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    // Without this, setting the same image again would reach the parent check below and be logged
    // as an error.
    if (image == slot) return;
    // Refused before the old image is removed, so the slot stays as it was.
    if (image && image->getParent()) {
        log("MenuItemSprite: image already has a parent; ignored");
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // With its corner on the item's origin, the image fills the box from (0, 0) that hit
        // testing uses.
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2(0.f, 0.f));
        addChild(image, zOrder);
    }
    // Needed after each swap: a new image may have to be hidden, or the normal one shown again
    // once its replacement is gone.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        log("MenuItemSprite: a menu item needs a normal image; kept the old one");
        return;
    }
    replaceImage(m_normalImage, image, 0);
    // replaceImage may have refused the image; comparing the slot shows whether it was taken, so a
    // refused one cannot change the item's size.
    if (m_normalImage == image) setContentSize(image->getContentSize());
}

// Null is allowed here: a pressed item then keeps showing its normal image. Only the normal image
// sets the content size.
void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, 0);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabledImage, image, 0);
}

// Disabled wins over selected: an item that is both shows its disabled image or, lacking one, the
// normal image, never the selected one.
Node* MenuItemSprite::getShownImage() const {
    if (!m_enabled && m_disabledImage) return m_disabledImage;
    if (m_enabled && m_selected && m_selectedImage) return m_selectedImage;
    return m_normalImage;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getShownImage();
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because getShownImage reads the flag it sets; the other way round
    // the item would show its previous state.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // Same order as in selected: the flag first, then the images. The selected flag is left alone,
    // so enabling a still selected item brings its selected image back.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Passes the question on to the image now shown, so the answer changes with the item's state.
std::string MenuItemSprite::getShownFrameName() const {
    Node* shown = getShownImage();
    return shown ? shown->getShownFrameName() : std::string();
}

}  // namespace pollen
