#pragma once
/// The tutorial overlay: one speech bubble (child 0) that the game scene fills with the text
/// of each tutorial step. Hidden until a tutorial starts.

#include "Parts/CommentSprite.h"
#include "core/Layer.h"

class HNYTutorialLayer : public pollen::Layer {
public:
    static constexpr int TAG_COMMENT = 0;

    static HNYTutorialLayer* create();
    bool init() override;
    CommentSprite* getCommentSprite() const;
};
