/*
 * Creates touch samples; init sets nothing, leaving time and position to the setters.
 */
#include "Parts/HNYTouchEntity.h"

HNYTouchEntity* HNYTouchEntity::create() {
    return pollen::createWithInit<HNYTouchEntity>();
}

bool HNYTouchEntity::init() {
    return true;
}
