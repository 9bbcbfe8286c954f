#include "Scenes/HNYTopScene.h"

#include "Scenes/HNYTopLayer.h"

#if __has_include("Scenes/HNYGameScene.h")
#include "Scenes/HNYGameScene.h"
#define BUZZKIN_HAS_GAME_SCENE 1
#else
#include "core/Log.h"
#endif

HNYTopScene* HNYTopScene::create() {
    return pollen::createWithInit<HNYTopScene>();
}

bool HNYTopScene::init() {
    if (!pollen::Scene::init()) return false;
    HNYTopLayer* layer = HNYTopLayer::create();
    if (!layer) return false;
    addChild(layer);
    return true;
}

pollen::Scene* HNYTopScene::createGameScene() {
#ifdef BUZZKIN_HAS_GAME_SCENE
    return HNYGameScene::createSharedInstance();
#else
    // Until the game scene is built, an empty scene stands in for it.
    pollen::log("HNYTopScene: the game scene is not built yet");
    return pollen::Scene::create();
#endif
}
