/*
 * Keeps catalogue records in insertion order and searches them linearly, so with duplicate ids the
 * one added first wins.
 */
#include "Data/DataManager.h"

bool DataManager::init() {
    m_list.clear();
    return true;
}

DataEntity* DataManager::getDataAtId(unsigned int id) const {
    if (id == 0) return nullptr;
    for (const auto& data : m_list) {
        if (data->getId() == id) return data.get();
    }
    return nullptr;
}

void DataManager::addData(DataEntity* data) {
    if (data) m_list.emplace_back(data);
}
