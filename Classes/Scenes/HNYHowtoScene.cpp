/*
 * Wraps one how-to layer in a scene; init fails if the layer cannot be created.
 */
#include "Scenes/HNYHowtoScene.h"

#include "Scenes/HNYHowtoLayer.h"

HNYHowtoScene* HNYHowtoScene::create() {
    return pollen::createWithInit<HNYHowtoScene>();
}

bool HNYHowtoScene::init() {
    if (!pollen::Scene::init()) return false;
    HNYHowtoLayer* layer = HNYHowtoLayer::create();
    if (!layer) return false;
    addChild(layer);
    return true;
}
