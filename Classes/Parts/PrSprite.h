#pragma once
/// The promotion buzzkin at the upper left of the home field; a tap on it opens the
/// advertisement wall. Carries one looping skeletal animation.

#include "core/SkeletonNode.h"
#include "core/Sprite.h"

class PrSprite : public pollen::Sprite {
public:
    static constexpr int TAG_SKELETON = 1;

    static PrSprite* create();

    bool init() override;
    pollen::SkeletonNode* getSkeleton() const;
};
