#pragma once
/// Buttons for a Menu. MenuItem holds the enabled and selected states and the callback (a
/// target with a selector, not retained, or a function); MenuItemSprite shows one of three
/// image nodes (normal, selected, disabled), which it owns as children.

#include <functional>

#include "core/Node.h"
#include "core/Selectors.h"

namespace pollen {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    static MenuItem* create(const Callback& callback);
    bool init() override;

    /// The target is not retained: it is the item's owner or an ancestor.
    void setTarget(Ref* target, SEL_MenuHandler selector);
    void setCallback(const Callback& callback);

    /// Calls the callback with this item as the sender, when enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    /// The item's area in its parent's space.
    Rect rect() const;

    bool isShownEnabled() const override { return m_enabled; }

protected:
    Ref* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    Callback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

class MenuItemSprite : public MenuItem {
public:
    /// Missing selected or disabled images fall back to the normal one.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  const Callback& callback);
    /// The normal image is required; the item takes its content size.
    bool initWithImages(Node* normal, Node* selected, Node* disabled);
    /// For derived items' own init: the images and the target with its selector at once.
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                              SEL_MenuHandler selector);

    Node* getNormalImage() const { return m_normalImage; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabledImage; }
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    /// The image on show for the current state.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    std::string getShownFrameName() const override;

private:
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    Node* m_normalImage = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
};

}  // namespace pollen
