#pragma once
/// The daily login gift: a card of ten stamps (the days of the cycle so far), the gift's
/// picture and text, and an OK button. A tap on the veil or the button closes it once.

#include "Parts/DialogSprite.h"

class BitmapFontLabel;

enum PresentType : int {
    PRESENT_TYPE_NONE = 0,
    PRESENT_TYPE_DIAMOND_1 = 1,
    PRESENT_TYPE_DIAMOND_2 = 2,
    PRESENT_TYPE_DIAMOND_PIECE_1 = 3,
    PRESENT_TYPE_DIAMOND_PIECE_2 = 4,
};

class GiftDialogSprite : public DialogSprite {
public:
    static constexpr int STAMP_COUNT = 10;
    static constexpr int TAG_STAMP = 100;  ///< stamp i has tag 100 + i
    static constexpr int TAG_GIFT_PICTURE = 10;
    static constexpr int TAG_GIFT_TEXT = 11;
    static constexpr int TAG_OK_MENU = 311;
    static constexpr int TAG_OK_BUTTON = 312;

    /// The picture frame and text of a gift type; null for an unknown type.
    static const char* getPresentFrameName(int type);
    static const char* getPresentText(int type);

    static GiftDialogSprite* create();
    bool init() override;
    void onFadeInEnd() override {}
    void onBlackTapped(pollen::Ref* sender) override;

    /// Sound of the day's stamp landing.
    virtual void onShowSound();
    /// The OK button.
    virtual void onPopupTapped(pollen::Ref* sender);
    /// Opens the dialog for `day` (1 to 10) of the cycle with that day's gift.
    virtual void show(int day, PresentType type);
    using DialogSprite::show;

    pollen::Sprite* getStamp(int index) const;
    pollen::Sprite* getGiftPicture() const;
    BitmapFontLabel* getGiftText() const;

private:
    void close();
};
