/*
 * Provides the shared frame of the modal dialogs: a veil in a menu of its own, an empty card
 * sprite above it, and the animations that open and close both. init leaves the dialog hidden,
 * show hands over to fadeIn, and fadeOut ends in onFadeOutEnd, which hides the whole node. Derived
 * classes find the card through getDialogSprite and use m_isClosing to answer one tap per opening.
 */
#include "Parts/DialogSprite.h"

#include "Utils/Utils.h"
#include "core/ActionEase.h"
#include "core/ActionInstant.h"
#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Menu.h"
#include "core/MenuItem.h"

namespace {
constexpr float POP_START_SCALE = 0.8f;
constexpr float POP_DURATION = 0.15f;
constexpr float FADE_DURATION = 0.1f;
}  // namespace

DialogSprite* DialogSprite::create() {
    return pollen::createWithInit<DialogSprite>();
}

bool DialogSprite::init() {
    if (!pollen::Sprite::init()) return false;
    m_isClosing = false;

    const pollen::Size win = pollen::Director::getInstance()->getWinSize();
    pollen::LayerColor* veil =
        pollen::LayerColor::create(pollen::Color4B(0, 0, 0, VEIL_ALPHA), win.width, win.height);
    pollen::MenuItemSprite* veilItem = pollen::MenuItemSprite::create(
        veil, nullptr, this, POLLEN_MENU_SELECTOR(DialogSprite::onBlackTapped));
    if (!veilItem) return false;
    veilItem->setPosition(win.width * 0.5f, win.height * 0.5f);
    pollen::Menu* menu = pollen::Menu::create();
    menu->setPosition(0.f, 0.f);
    // Derived dialogs give their button menus -160 against the veil's -150, so that the veil does
    // not take the taps meant for buttons.
    menu->setTouchPriority(TOUCH_PRIORITY_VEIL);
    menu->addChild(veilItem, 0, TAG_BLACK);
    addChild(menu, TAG_MENU, TAG_MENU);

    pollen::Sprite* dialog = pollen::Sprite::create();
    dialog->setPosition(Utils::getCenterPos());
    // The card and everything on it fade in together.
    dialog->setCascadeOpacityEnabled(true);
    addChild(dialog, TAG_DIALOG, TAG_DIALOG);

    // Stays hidden until fadeIn, so a dialog can be built ahead and opened later.
    setVisible(false);
    return true;
}

pollen::MenuItemSprite* DialogSprite::getBlackMenuItem() const {
    pollen::Node* menu = getChildByTag(TAG_MENU);
    return menu ? dynamic_cast<pollen::MenuItemSprite*>(menu->getChildByTag(TAG_BLACK)) : nullptr;
}

pollen::Sprite* DialogSprite::getDialogSprite() const {
    return dynamic_cast<pollen::Sprite*>(getChildByTag(TAG_DIALOG));
}

void DialogSprite::show() {
    fadeIn();
}

void DialogSprite::fadeIn() {
    setVisible(true);
    // Each opening accepts a closing tap again.
    m_isClosing = false;
    if (pollen::Sprite* dialog = getDialogSprite()) {
        // Reopening may interrupt an earlier pop, so scale and opacity restart from fixed values
        // instead of wherever that animation stopped.
        dialog->stopAllActions();
        dialog->setVisible(true);
        dialog->setScale(POP_START_SCALE);
        dialog->setOpacity(0);
        dialog->runAction(pollen::Sequence::create(
            pollen::Spawn::create(
                pollen::EaseBackOut::create(pollen::ScaleTo::create(POP_DURATION, 1.f)),
                pollen::FadeIn::create(FADE_DURATION)),
            pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(DialogSprite::onFadeInEnd))));
    }
    if (pollen::MenuItemSprite* veil = getBlackMenuItem()) {
        // Also cancels the end callback of a fade-out still running, which would otherwise hide
        // the dialog just reopened.
        veil->stopAllActions();
        veil->setOpacity(0);
        veil->runAction(pollen::FadeIn::create(FADE_DURATION));
    }
}

void DialogSprite::fadeOut() {
    if (pollen::Sprite* dialog = getDialogSprite()) {
        dialog->stopAllActions();
        // The card vanishes at once; only the veil takes the 0.1 seconds to fade.
        dialog->setVisible(false);
    }
    pollen::MenuItemSprite* veil = getBlackMenuItem();
    if (!veil) {
        // With no veil to run the sequence, the end step is called directly, so the dialog still
        // gets hidden.
        onFadeOutEnd();
        return;
    }
    veil->stopAllActions();
    veil->runAction(pollen::Sequence::create(
        pollen::FadeOut::create(FADE_DURATION),
        pollen::CallFunc::create(this, POLLEN_CALLFUNC_SELECTOR(DialogSprite::onFadeOutEnd))));
}

void DialogSprite::onFadeOutEnd() {
    setVisible(false);
}
