/*
 * Creates an empty boost record whose start and length begin at 0.
 */
#include "Common/TimeEntity.h"

TimeEntity* TimeEntity::create() {
    return pollen::createWithInit<TimeEntity>();
}
