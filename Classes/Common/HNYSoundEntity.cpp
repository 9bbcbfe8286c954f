/*
 * Builds sound rows through the engine's creation helpers; a row made from a file name keeps id 0
 * until setId is called.
 */
#include "Common/HNYSoundEntity.h"

HNYSoundEntity* HNYSoundEntity::create() {
    return pollen::createWithInit<HNYSoundEntity>();
}

HNYSoundEntity* HNYSoundEntity::createWithFileName(const std::string& fileName) {
    return pollen::createWith<HNYSoundEntity>(
        [&](HNYSoundEntity* made) { return made->initWithFileName(fileName); });
}

bool HNYSoundEntity::initWithFileName(const std::string& fileName) {
    m_fileName = fileName;
    return true;
}
