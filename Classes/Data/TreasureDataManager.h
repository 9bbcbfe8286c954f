#pragma once
/// The catalogue of the 30 items, built in code on first use; owns the item records and
/// saves and loads the player's progress on them.

#include "Data/DataManager.h"
#include "Data/TreasureDataEntity.h"

class TreasureDataManager : public DataManager {
public:
    static TreasureDataManager* sharedInstance();
    /// Drops the catalogue so the next sharedInstance() builds a fresh one. Tests only.
    static void purgeSharedInstance();

    bool init() override;
    /// Saves every changed item in list order; flushes the store once when asked.
    virtual void saveData(bool flush);
    virtual void loadData();

    /// The item with that id, or null.
    TreasureDataEntity* getDataAtId(unsigned int id) const {
        return static_cast<TreasureDataEntity*>(DataManager::getDataAtId(id));
    }
    /// Number of items found at least once.
    int getCollectCount() const;
    /// Found items over all items, in single precision.
    float getCollectRate() const;

private:
    void addTreasure(unsigned int id, const char* name, int exp, const char* comment);
};
