/*
 * Creates item list entries; the two-value form delegates with release count 0, and the full form
 * leaves the brought-home count at its default 0.
 */
#include "Data/BeeTreasureData.h"

BeeTreasureData* BeeTreasureData::create() {
    return pollen::createWithInit<BeeTreasureData>();
}

BeeTreasureData* BeeTreasureData::create(int id, int percent) {
    return create(id, percent, 0);
}

BeeTreasureData* BeeTreasureData::create(int id, int percent, int releaseCnt) {
    BeeTreasureData* data = create();
    if (data) {
        data->setId(id);
        data->setPercent(percent);
        data->setReleaseCnt(releaseCnt);
    }
    return data;
}
