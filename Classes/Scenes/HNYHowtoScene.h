#pragma once
/// The how-to scene: holds one HNYHowtoLayer.

#include "core/Scene.h"

class HNYHowtoScene : public pollen::Scene {
public:
    static HNYHowtoScene* create();
    bool init() override;
};
