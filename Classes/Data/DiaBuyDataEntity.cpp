/*
 * Creates products that start enabled, with no price text.
 */
#include "Data/DiaBuyDataEntity.h"

DiaBuyDataEntity* DiaBuyDataEntity::create() {
    return pollen::createWithInit<DiaBuyDataEntity>();
}
