/*
 * Creates bare records whose id stays 0 until set.
 */
#include "Data/DataEntity.h"

DataEntity* DataEntity::create() {
    return pollen::createWithInit<DataEntity>();
}

bool DataEntity::init() {
    return true;
}
