#pragma once
/// A speech bubble with a text and a pointer under the sprite's origin; it bobs up and down
/// until it is given a new text or removed.

#include "core/Sprite.h"

class BitmapFontLabel;

namespace pollen {
class Scale9Sprite;
}

/// Where the text stands against the sprite's origin.
enum CommentAlign {
    COMMENT_ALIGN_CENTER = 0,
    COMMENT_ALIGN_LEFT = 1,   ///< starts at the origin
    COMMENT_ALIGN_RIGHT = 2,  ///< ends at the origin
};

enum CommentBody {
    COMMENT_BODY_POINT = 0,
    COMMENT_BODY_NO_POINT = 1,  ///< the bubble without its pointer
};

class CommentSprite : public pollen::Sprite {
public:
    static constexpr int TAG_BUBBLE = 0;
    static constexpr int TAG_POINT = 1;
    static constexpr int TAG_TEXT = 2;
    /// Bubble on each side of the text.
    static constexpr float PADDING = 12.f;
    static constexpr float TEXT_RISE = 9.f;
    static constexpr float POINT_Y = 4.f;

    static CommentSprite* create();
    bool init() override;
    /// Takes plain ints too (`align` a CommentAlign, `body` a CommentBody); null text is empty.
    virtual void setString(const char* text, int align, int body);

    pollen::Scale9Sprite* getBubble() const;
    pollen::Sprite* getPoint() const;
    BitmapFontLabel* getTextLabel() const;
};
