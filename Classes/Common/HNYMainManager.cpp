/*
 * Forwards to the two managers' own sharedInstance(), so it holds no state and owns neither
 * object.
 */
#include "Common/HNYMainManager.h"

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"

HNYGameManager* HNYMainManager::getGameManager() {
    return HNYGameManager::sharedInstance();
}

HNYSoundManager* HNYMainManager::getSoundManager() {
    return HNYSoundManager::sharedInstance();
}
