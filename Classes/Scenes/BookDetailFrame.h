#pragma once
/// What the two book detail views share: a dark veil that swallows every touch behind the
/// view, the background card, the close, next and previous buttons and the number label, and
/// the rounding of the status values to the 0..255 scale the views show.

#include "core/Layer.h"
#include "core/Selectors.h"

class BitmapFontLabel;

/// Tags and z-orders of the shared nodes; the buttons are children of the button menu.
enum BookDetailTag : int {
    BOOK_DETAIL_TAG_VEIL_MENU = 0,
    BOOK_DETAIL_TAG_VEIL_ITEM = 0,
    BOOK_DETAIL_TAG_BACKGROUND = 1,
    BOOK_DETAIL_TAG_MENU = 2,
    BOOK_DETAIL_TAG_CLOSE = 3,
    BOOK_DETAIL_TAG_NEXT = 4,
    BOOK_DETAIL_TAG_PREVIOUS = 5,
    BOOK_DETAIL_TAG_NUMBER = 6,
};

/// Adds the shared nodes to `view`; every button (the veil too) calls `onClick` on the view.
void addBookDetailFrame(pollen::Layer* view, const char* background,
                        pollen::SEL_MenuHandler onClick);
/// A "fnt_24.fnt" label at `scale` × the label scale, added to `view` at `tag`.
BitmapFontLabel* addBookDetailLabel(pollen::Layer* view, int tag, float scale,
                                    const pollen::Vec2& anchor, const pollen::Vec2& position);
/// Enables the next and previous buttons.
void setBookDetailPaging(pollen::Layer* view, bool hasNext, bool hasPrevious);

/// value / full × 255, rounded up, in whole numbers so that exact values such as 20 / 100 do
/// not round up past 51 through a binary fraction.
int getBookDetailScaledValue(int value, int full);
