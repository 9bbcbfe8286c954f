#pragma once
/// The title scene: holds one HNYTopLayer. Every return to the title makes a new one.

#include "core/Scene.h"

class HNYTopScene : public pollen::Scene {
public:
    static HNYTopScene* create();
    bool init() override;

    /// The scene the start buttons lead to: the shared game scene.
    static pollen::Scene* createGameScene();
};
