/*
 * Reads the window size once, when the scene is initialised, so the director must know it by then.
 */
#include "core/Scene.h"

#include "core/Director.h"

namespace pollen {

Scene* Scene::create() {
    return createWithInit<Scene>();
}

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace pollen
