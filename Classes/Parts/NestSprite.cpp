/*
 * Builds the nest by adding only the pieces of levels not drawn yet, all in one batch node.
 * updateNest walks from the level after m_lastLevel to the capped target, so repeating a level
 * adds nothing. setLastLevel moves only the counter: raising it makes updateNest skip the pieces
 * of those levels.
 */
#include "Parts/NestSprite.h"

#include <algorithm>

#include "core/ActionEase.h"
#include "core/ActionInterval.h"
#include "core/Log.h"
#include "core/Sprite.h"

NestSprite* NestSprite::create() {
    return pollen::createWithInit<NestSprite>();
}

bool NestSprite::init() {
    // Starting from level 0, at most seven pieces are added, one for each of levels 1 to 5 and two
    // for level 6, so ten is enough.
    return initWithFile("game_parts_1.png", 10);
}

bool NestSprite::updateNest(int level) {
    const int target = std::min(level, MAX_LEVEL);
    bool added = false;
    for (int n = m_lastLevel + 1; n <= target; ++n) {
        // The top level consists of two pieces: going from 4 to 6 adds game_home_05, then
        // game_home_06_1 and game_home_06_2.
        if (n < MAX_LEVEL) {
            addChild(pollen::Sprite::createWithSpriteFrameName(
                pollen::stringFormat("game_home_%02d.png", n)));
        } else {
            addChild(pollen::Sprite::createWithSpriteFrameName(
                pollen::stringFormat("game_home_%02d_1.png", n)));
            addChild(pollen::Sprite::createWithSpriteFrameName(
                pollen::stringFormat("game_home_%02d_2.png", n)));
        }
        added = true;
    }
    if (added) {
        // A pop still running would go on changing the scale alongside the new one.
        stopAllActions();
        setScale(0.99f);
        runAction(pollen::Sequence::create(
            pollen::EaseSineOut::create(pollen::ScaleTo::create(0.1f, 1.05f)),
            pollen::EaseSineIn::create(pollen::ScaleTo::create(0.04f, 1.0f))));
    }
    // The highest level drawn: a lower level (damaged data) must not make the pieces be
    // stacked a second time later.
    m_lastLevel = std::max(m_lastLevel, target);
    return added;
}
