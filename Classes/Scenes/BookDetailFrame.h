#pragma once
/// What the two book detail views share: a dark veil that swallows every touch behind the
/// view, the background card, the close, next and previous buttons and the number label, the
/// new mark, the handling of the buttons, and the rounding of the status values to the 0..255
/// scale the views show.

#include <functional>

#include "core/Layer.h"
#include "core/Selectors.h"

class BitmapFontLabel;
class DataEntity;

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

/// The comment wraps at this width (points): the width of its box on the card, from the
/// comment's left edge, 115 points left of the centre.
constexpr float BOOK_DETAIL_COMMENT_WIDTH = 234.f;

/// The sound effects of paging and of closing a view.

/// Adds the shared nodes to `view`; every button (the veil too) calls `onClick` on the view.
void addBookDetailFrame(pollen::Layer* view, const char* background,
                        pollen::SEL_MenuHandler onClick);
/// A "fnt_24.fnt" label at `scale` × the label scale, added to `view` at `tag`.
BitmapFontLabel* addBookDetailLabel(pollen::Layer* view, int tag, float scale,
                                    const pollen::Vec2& anchor, const pollen::Vec2& position);
/// The new mark, to the right of the number label, added to `view` at `tag`.
void addBookDetailNewMark(pollen::Layer* view, int tag);
/// The bitmap-font label of `view` at `tag`, or null.
BitmapFontLabel* getBookDetailLabel(const pollen::Layer* view, int tag);
/// Enables the next and previous buttons.
void setBookDetailPaging(pollen::Layer* view, bool hasNext, bool hasPrevious);

/// A click on one of the view's buttons, while a game scene exists: the veil does nothing; next
/// and previous ask `showId` for the id after or before the `shown` entry's (never 0) and play
/// the paging sound when it showed one; the close button plays the closing sound, then `close`.
void handleBookDetailClick(pollen::Ref* sender, const DataEntity* shown,
                           const std::function<bool(unsigned int id)>& showId,
                           const std::function<void()>& close);

/// value / full × 255, rounded up, in whole numbers so that exact values such as 20 / 100 do
/// not round up past 51 through a binary fraction.
int getBookDetailScaledValue(int value, int full);
