/*
 * Builds the title scene around one title layer, failing if that layer can't be made, and fetches
 * the shared game scene for the start buttons.
 */
#include "Scenes/HNYTopScene.h"

#include "Scenes/HNYGameScene.h"
#include "Scenes/HNYTopLayer.h"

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
    return HNYGameScene::createSharedInstance();
}
