/*
 * Builds one scene in code and hands it to the director: a background, a menu with one button and
 * a square moved by actions. The tap count lives in UserDefault, so it carries on from one run to
 * the next. Going to the background stops the director's animation and coming back starts it
 * again.
 */
#include "EngineDemoApp.h"

#include "core/ActionInterval.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/LayerColor.h"
#include "core/Log.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Scene.h"
#include "core/UserDefault.h"

namespace desktop {

bool EngineDemoApp::applicationDidFinishLaunching() {
    auto* director = pollen::Director::getInstance();
    // Without a view the design size is simply not set, and the scene is still built.
    if (auto* view = director->getOpenGLView())
        view->setDesignResolutionSize(320, 480, pollen::RESOLUTION_POLICY_EXACT_FIT);
    director->setAnimationInterval(1.0 / 60.0);

    auto* scene = pollen::Scene::create();
    scene->addChild(pollen::LayerColor::create({250, 230, 200, 255}), 0, 1);

    auto* button = pollen::MenuItemSprite::create(
        pollen::LayerColor::create({255, 51, 51, 255}, 120, 48),
        pollen::LayerColor::create({110, 110, 110, 255}, 120, 48), nullptr, [](pollen::Ref*) {
            auto* store = pollen::UserDefault::getInstance();
            int taps = store->getIntegerForKey("demo_taps", 0) + 1;
            store->setIntegerForKey("demo_taps", taps);
            // Flushed at each tap, so the count does not depend on a later save.
            store->flush();
            pollen::log("button tapped (%d)", taps);
        });
    button->setTag(1);
    auto* menu = pollen::Menu::create();
    menu->addChild(button);
    menu->setPosition(160, 240);
    scene->addChild(menu, 1, 2);

    auto* square = pollen::LayerColor::create({51, 51, 51, 255}, 20, 20);
    square->setPosition(20, 60);
    // The two moves cancel out: x goes from 20 to 280 and back in two seconds, so repeating them
    // does not make the square drift.
    square->runAction(pollen::RepeatForever::create(pollen::Sequence::create(
        {pollen::MoveBy::create(1.f, {260, 0}), pollen::MoveBy::create(1.f, {-260, 0})})));
    scene->addChild(square, 2, 3);

    director->runWithScene(scene);
    pollen::log("engine demo scene started");
    return true;
}

void EngineDemoApp::applicationDidEnterBackground() {
    pollen::Director::getInstance()->stopAnimation();
    pollen::log("entered background");
}

void EngineDemoApp::applicationWillEnterForeground() {
    pollen::Director::getInstance()->startAnimation();
    pollen::log("entering foreground");
}

}  // namespace desktop
