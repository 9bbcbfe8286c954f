/*
 * Makes ranges whose ends stay -1 until the caller sets them.
 */
#include "Utils/LabelCustomEntity.h"

LabelCustomEntity* LabelCustomEntity::create() {
    return pollen::createWithInit<LabelCustomEntity>();
}
