/*
 * Creates diamond-priced entries whose price is 0 until set.
 */
#include "Data/DiaUseDataEntity.h"

DiaUseDataEntity* DiaUseDataEntity::create() {
    return pollen::createWithInit<DiaUseDataEntity>();
}
