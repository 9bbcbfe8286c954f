/*
 * Builds the diamond products once, on the first sharedInstance() call, and hands out the same
 * manager until it is purged. init() fills the list through addProduct(), so the records in it are
 * DiaBuyDataEntity objects, which the static casts below rely on.
 */
#include "Data/DiaBuyDataManager.h"

namespace {
DiaBuyDataManager* s_sharedInstance = nullptr;
}

DiaBuyDataManager* DiaBuyDataManager::sharedInstance() {
    if (!s_sharedInstance) {
        auto* manager = new DiaBuyDataManager();
        if (!manager->init()) {
            manager->release();
            return nullptr;
        }
        // Stored only after init() succeeded, so a failed build leaves the pointer null and the
        // next call tries again.
        s_sharedInstance = manager;
    }
    return s_sharedInstance;
}

void DiaBuyDataManager::purgeSharedInstance() {
    if (s_sharedInstance) s_sharedInstance->release();
    s_sharedInstance = nullptr;
}

bool DiaBuyDataManager::init() {
    if (!DataManager::init()) return false;
    addProduct(1, "vo.zorava.buzzkin.charge1", 5);
    addProduct(2, "vo.zorava.buzzkin.charge2", 30);
    addProduct(3, "vo.zorava.buzzkin.charge3", 70);
    addProduct(4, "vo.zorava.buzzkin.charge4", 160);
    return true;
}

void DiaBuyDataManager::addProduct(unsigned int id, const char* productId, unsigned int diamond) {
    DiaBuyDataEntity* product = DiaBuyDataEntity::create();
    if (!product) return;
    product->setId(id);
    product->setProductId(productId);
    product->setDiamond(diamond);
    // The list's RefPtr keeps the product alive after this function returns.
    addData(product);
}

DiaBuyDataEntity* DiaBuyDataManager::getDataByProductId(const std::string& productId) const {
    for (const auto& data : m_list) {
        auto* product = static_cast<DiaBuyDataEntity*>(data.get());
        if (product->getProductId() == productId) return product;
    }
    return nullptr;
}

void DiaBuyDataManager::setAllEnable(bool enable) {
    for (const auto& data : m_list) static_cast<DiaBuyDataEntity*>(data.get())->setEnable(enable);
}
