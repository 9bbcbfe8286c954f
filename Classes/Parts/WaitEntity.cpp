/*
 * Creates waiting spots; init has nothing to prepare and cannot fail.
 */
#include "Parts/WaitEntity.h"

WaitEntity* WaitEntity::create() {
    return pollen::createWithInit<WaitEntity>();
}

bool WaitEntity::init() {
    return true;
}
