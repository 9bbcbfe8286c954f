#pragma once
/// A modal dialog: a dark full-screen veil that swallows every touch and a dialog picture that
/// pops in and goes away again. Derived dialogs give the picture its frame and children.

#include "core/Sprite.h"

namespace pollen {
class MenuItemSprite;
}

class DialogSprite : public pollen::Sprite {
public:
    static constexpr int TAG_MENU = 0;
    static constexpr int TAG_BLACK = 1;
    static constexpr int TAG_DIALOG = 2;
    static constexpr int TOUCH_PRIORITY_VEIL = -150;
    static constexpr int TOUCH_PRIORITY_BUTTON = -160;
    static constexpr uint8_t VEIL_ALPHA = 80;

    static DialogSprite* create();
    bool init() override;

    /// Shows the dialog: the picture pops in from 0.8 while the veil fades in.
    virtual void fadeIn();
    /// Hides the picture at once and fades the veil out, then hides the dialog.
    virtual void fadeOut();
    virtual void onFadeInEnd() {}
    virtual void onFadeOutEnd();
    virtual pollen::MenuItemSprite* getBlackMenuItem() const;
    virtual pollen::Sprite* getDialogSprite() const;
    virtual void onBlackTapped(pollen::Ref* sender) {}
    virtual void show();

    /// A closing tap has been handled since the dialog last faded in.
    virtual bool getIsClosing() const { return m_isClosing; }
    virtual void setIsClosing(bool closing) { m_isClosing = closing; }

protected:
    bool m_isClosing = false;
};
