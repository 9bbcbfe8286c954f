#pragma once
/// The catalogue of the 36 buzzkin species, built in code on first use, and the raising list
/// of the buzzkins being raised. Saves and loads the player's progress on both.

#include <vector>

#include "Data/BeeCreateEntity.h"
#include "Data/BeeDataEntity.h"
#include "Data/DataManager.h"
#include "Utils/StoreKey.h"

class BeeDataManager : public DataManager {
public:
    using CreateList = std::vector<pollen::RefPtr<BeeCreateEntity>>;

    static BeeDataManager* sharedInstance();
    /// Drops the catalogue and its raising list so the next sharedInstance() builds fresh
    /// ones. Tests only.
    static void purgeSharedInstance();

    bool init() override;
    /// The buzzkins being raised, in creation order.
    virtual CreateList& getCreateList() { return m_createList; }
    virtual void setCreateList(const CreateList& createList) { m_createList = createList; }
    /// Same as saveData(true, true, flush).
    virtual void saveData(bool flush);
    /// Raising list (renumbered from position 0), changed species, then one flush when asked.
    virtual void saveData(bool saveCreateList, bool saveSpecies, bool flush);
    virtual void loadData();

    /// The species with that id, or null.
    BeeDataEntity* getDataAtId(unsigned int id) const {
        return static_cast<BeeDataEntity*>(DataManager::getDataAtId(id));
    }
    /// Appends a record to the raising list (null is ignored).
    void addCreateEntity(BeeCreateEntity* entity);
    /// Takes a record out of the raising list; false when it was not in it.
    bool removeCreateEntity(BeeCreateEntity* entity);

    /// Releases every locked species whose recipe is met now; true when any was released.
    bool updateState();
    /// Number of species that have come home at least once.
    int getCollectCount() const;
    /// Species come home over all species, in single precision.
    float getCollectRate() const;

private:
    CreateList m_createList;
    StoreKey m_saveKey;
};
