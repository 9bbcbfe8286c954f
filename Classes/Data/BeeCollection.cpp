/*
 * Builds trip results in layers: each longer create calls the shorter one and adds its own values,
 * passing a failed creation on as null.
 */
#include "Data/BeeCollection.h"

BeeCollection* BeeCollection::create() {
    return pollen::createWithInit<BeeCollection>();
}

BeeCollection* BeeCollection::create(int honey, long exp) {
    BeeCollection* collection = create();
    if (collection) {
        collection->setHoney(honey);
        collection->setExp(exp);
    }
    return collection;
}

BeeCollection* BeeCollection::create(int honey, long exp, BeeTreasure* treasure) {
    BeeCollection* collection = create(honey, exp);
    if (collection) collection->addTreasure(treasure);
    return collection;
}

bool BeeCollection::init() {
    m_treasureArr.clear();
    return true;
}

// Entries are not merged, so an item drawn twice appears twice.
void BeeCollection::addTreasure(BeeTreasure* treasure) {
    if (treasure) m_treasureArr.emplace_back(treasure);
}
