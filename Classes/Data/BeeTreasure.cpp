/*
 * Creates item amounts; the two-value form sets its fields only on a created object and otherwise
 * returns null.
 */
#include "Data/BeeTreasure.h"

BeeTreasure* BeeTreasure::create() {
    return pollen::createWithInit<BeeTreasure>();
}

BeeTreasure* BeeTreasure::create(int id, int count) {
    BeeTreasure* treasure = create();
    if (treasure) {
        treasure->setId(id);
        treasure->setCount(count);
    }
    return treasure;
}
