#pragma once
/// The result of one trip: honey, experience and the items drawn, in draw order.

#include <vector>

#include "Data/BeeTreasure.h"

class BeeCollection : public pollen::Ref {
public:
    using TreasureArr = std::vector<pollen::RefPtr<BeeTreasure>>;

    static BeeCollection* create();
    static BeeCollection* create(int honey, long exp);
    static BeeCollection* create(int honey, long exp, BeeTreasure* treasure);

    virtual bool init();
    virtual int getHoney() const { return m_honey; }
    virtual void setHoney(int honey) { m_honey = honey; }
    virtual long getExp() const { return m_exp; }
    virtual void setExp(long exp) { m_exp = exp; }
    virtual const TreasureArr& getTreasureArr() const { return m_treasureArr; }
    virtual void setTreasureArr(const TreasureArr& treasureArr) { m_treasureArr = treasureArr; }
    /// Appends; a null treasure is ignored.
    virtual void addTreasure(BeeTreasure* treasure);

private:
    int m_honey = 0;
    long m_exp = 0;
    TreasureArr m_treasureArr;
};
