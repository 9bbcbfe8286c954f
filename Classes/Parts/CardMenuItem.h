#pragma once
/// Base of the panels' cards: a menu item of a fixed size in points whose normal image the card
/// chooses, with a dark overlay (child TAG_PRESSED) shown while the finger is down and, on cards
/// that have one, a white veil (child TAG_VEIL) shown exactly while disabled.

#include "core/MenuItem.h"
#include "core/Sprite.h"

/// Why a veiled card cannot be taken, each with a mark of its own over the veil.
enum CardMark {
    CARD_MARK_UNAVAILABLE,  ///< never again: at its top, or already had (a crossed circle)
    CARD_MARK_NO_ROOM,      ///< no free room in the nest
    CARD_MARK_SHORT,        ///< not enough honey, diamonds or items
};

class CardMenuItem : public pollen::MenuItemSprite {
public:
    static constexpr int TAG_PRESSED = 101;
    static constexpr int TAG_VEIL = 102;

    /// The picture of a mark.
    static const char* markFrameName(CardMark mark);

    /// The engine's press and release, then the pressed overlay on / off.
    void selected() override;
    void unselected() override;
    /// The engine's behaviour, then the white veil (where there is one) exactly while disabled.
    void setEnabled(bool enabled) override;

protected:
    /// Takes `image` as the normal image and keeps the card at `size` from then on.
    bool initCard(pollen::Node* image, pollen::Ref* target, pollen::SEL_MenuHandler selector,
                  const pollen::Size& size);
    /// A new normal image from the atlas; the card keeps its size.
    void setCardImage(const std::string& frameName);
    /// A hidden full-card overlay from the atlas, anchored at the card's origin.
    pollen::Sprite* addOverlay(const char* frameName, int tag);

private:
    pollen::Size m_cardSize;
};
