#pragma once
/// The store products that sell diamonds for real money. Price texts come from the store at
/// run time; nothing here is stored.

#include <string>

#include "Data/DataManager.h"
#include "Data/DiaBuyDataEntity.h"

class DiaBuyDataManager : public DataManager {
public:
    static DiaBuyDataManager* sharedInstance();
    /// Drops the catalogue so the next sharedInstance() builds a fresh one. Tests only.
    static void purgeSharedInstance();

    bool init() override;
    /// The first product whose id is byte-for-byte equal, or null.
    DiaBuyDataEntity* getDataByProductId(const std::string& productId) const;
    void setAllEnable(bool enable);

    DiaBuyDataEntity* getDataAtId(unsigned int id) const {
        return static_cast<DiaBuyDataEntity*>(DataManager::getDataAtId(id));
    }

private:
    void addProduct(unsigned int id, const char* productId, unsigned int diamond);
};
