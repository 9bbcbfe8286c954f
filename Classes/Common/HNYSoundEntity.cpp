#include "Common/HNYSoundEntity.h"

HNYSoundEntity* HNYSoundEntity::create() {
    return pollen::createWithInit<HNYSoundEntity>();
}

HNYSoundEntity* HNYSoundEntity::createWithFileName(const std::string& fileName) {
    auto* entity = new HNYSoundEntity();
    if (!entity->initWithFileName(fileName)) {
        delete entity;
        return nullptr;
    }
    entity->autorelease();
    return entity;
}

bool HNYSoundEntity::initWithFileName(const std::string& fileName) {
    m_fileName = fileName;
    return true;
}
