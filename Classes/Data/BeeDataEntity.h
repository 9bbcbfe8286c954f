#pragma once
/// One buzzkin species: fixed design data (recipe, status values, item list, get-percent list)
/// joined with the player's progress on it (state, trips booked, items brought, new marks).

#include <functional>
#include <string>
#include <vector>

#include "Data/BeeCollection.h"
#include "Data/BeeRecipe.h"
#include "Data/BeeTreasureData.h"
#include "Data/DataEntity.h"

enum BeeDataState {
    BEE_DATA_STATE_LOCKED = 0,
    BEE_DATA_STATE_RELEASED = 1,
    BEE_DATA_STATE_COLLECTED = 2,
};

class BeeDataEntity : public DataEntity {
public:
    using TreasureList = std::vector<pollen::RefPtr<BeeTreasureData>>;
    /// A uniform random integer from 0 to n inclusive.
    using RandomSource = std::function<int(int n)>;

    static BeeDataEntity* create();

    bool init() override;
    virtual int getRare() const { return m_rare; }
    virtual void setRare(int rare) { m_rare = rare; }
    virtual bool getIsRecipeNew() const { return m_isRecipeNew; }
    virtual void setIsRecipeNew(bool isRecipeNew) { m_isRecipeNew = isRecipeNew; }
    virtual bool getIsBeeNew() const { return m_isBeeNew; }
    virtual void setIsBeeNew(bool isBeeNew) { m_isBeeNew = isBeeNew; }
    virtual int getStatusHoney() const { return m_statusHoney; }
    virtual void setStatusHoney(int value) { m_statusHoney = value; }
    virtual int getStatusItem() const { return m_statusItem; }
    virtual void setStatusItem(int value) { m_statusItem = value; }
    virtual int getStatusSpeed() const { return m_statusSpeed; }
    virtual void setStatusSpeed(int value) { m_statusSpeed = value; }
    virtual int getStatusRuckey() const { return m_statusRuckey; }
    virtual void setStatusRuckey(int value) { m_statusRuckey = value; }
    /// Seconds from creation until the trip is over.
    virtual int getInterval() const { return m_interval; }
    virtual void setInterval(int interval) { m_interval = interval; }
    virtual const std::string& getComment() const { return m_comment; }
    virtual void setComment(const std::string& comment) { m_comment = comment; }
    virtual BeeRecipe* getRecipe() const { return m_recipe.get(); }
    virtual void setRecipe(BeeRecipe* recipe) { m_recipe = recipe; }
    /// One item draw per entry on every trip.
    virtual const std::vector<int>& getTreasureGetPercentList() const {
        return m_treasureGetPercentList;
    }
    virtual void setTreasureGetPercentList(const std::vector<int>& list) {
        m_treasureGetPercentList = list;
    }
    virtual int getState() const { return m_state; }
    virtual void setState(int state) { m_state = state; }
    virtual const TreasureList& getTreasureList() const { return m_treasureList; }
    virtual void setTreasureList(const TreasureList& list) { m_treasureList = list; }
    /// Trips booked so far.
    virtual int getCount() const { return m_count; }
    virtual void setCount(int count) { m_count = count; }
    virtual bool getIsUpdated() const { return m_isUpdated; }
    virtual void setIsUpdated(bool isUpdated) { m_isUpdated = isUpdated; }

    virtual void addTreasureData(int id, int percent, int releaseCnt);
    /// Books one trip: the trip count, the species' item counts and the item catalogue.
    virtual void addCollection(BeeCollection* collection);
    /// Whether the player's level and items meet the recipe now (honey is checked on creation).
    virtual bool checkRecipe();
    /// The result of one trip, drawn from the engine's random source. Changes no state.
    virtual BeeCollection* getCollection(bool isTired, bool isItemBoost);
    /// The first value is always kept; the others only when above 0.
    virtual void setTreasureGetPersent(int a, int b, int c, int d, int e);
    /// Writes the progress keys only when something changed since the last save.
    virtual void saveData(bool flush);
    virtual void loadData();

    /// The trip rule with the flower-field bonus (0.1 per level above 1) and the random
    /// source given by the caller.
    BeeCollection* getCollection(bool isTired, bool isItemBoost, float groundRate,
                                 const RandomSource& rnd) const;
    /// "beeData_dataList<id>_": the start of every key of this species.
    std::string getKeyStem() const;

private:
    int m_rare = 0;
    bool m_isRecipeNew = false;
    bool m_isBeeNew = false;
    int m_statusHoney = 0;
    int m_statusItem = 0;
    int m_statusSpeed = 0;
    int m_statusRuckey = 0;
    int m_interval = 0;
    std::string m_comment;
    pollen::RefPtr<BeeRecipe> m_recipe;
    std::vector<int> m_treasureGetPercentList;
    int m_state = BEE_DATA_STATE_LOCKED;
    TreasureList m_treasureList;
    int m_count = 0;
    bool m_isUpdated = false;
};
