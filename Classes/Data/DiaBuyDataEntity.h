#pragma once
/// One store product that sells diamonds. Its name stays empty: the shop shows a picture
/// chosen by the product id.

#include <string>

#include "Data/DataEntity.h"

class DiaBuyDataEntity : public DataEntity {
public:
    static DiaBuyDataEntity* create();

    bool init() override { return DataEntity::init(); }
    virtual bool getEnable() const { return m_enable; }
    virtual void setEnable(bool enable) { m_enable = enable; }
    virtual const std::string& getProductId() const { return m_productId; }
    virtual void setProductId(const std::string& productId) { m_productId = productId; }
    /// Diamonds credited by one purchase.
    virtual unsigned int getDiamond() const { return m_diamond; }
    virtual void setDiamond(unsigned int diamond) { m_diamond = diamond; }
    /// The localized price text the store reported; empty until then.
    virtual const std::string& getMoneyStr() const { return m_moneyStr; }
    virtual void setMoneyStr(const std::string& moneyStr) { m_moneyStr = moneyStr; }

private:
    bool m_enable = true;
    std::string m_moneyStr;
    unsigned int m_diamond = 0;
    std::string m_productId;
};
