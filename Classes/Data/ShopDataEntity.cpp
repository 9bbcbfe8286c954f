/*
 * Builds shop entries through createWithInit, so creation and init() stay together.
 */
#include "Data/ShopDataEntity.h"

ShopDataEntity* ShopDataEntity::create() {
    return pollen::createWithInit<ShopDataEntity>();
}
