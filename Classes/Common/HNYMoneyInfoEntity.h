#pragma once
/// A currency account (honey "money_", diamonds "dia_"), capped at 9,999,999; every balance
/// change is posted as prefix + "notificationUpdateMoney".

#include <string>

#include "Common/HNYInfoBaseEntity.h"
#include "Common/NotificationNames.h"

constexpr const char DEFAULTS_KEY_MONEY[] = "money";
constexpr const char DEFAULTS_KEY_MONEY_TOTAL[] = "moneyTotal";

class HNYMoneyInfoEntity : public HNYInfoBaseEntity {
public:
    static constexpr int MAX_MONEY = 9999999;

    static HNYMoneyInfoEntity* create(const std::string& prefix, const std::string& unit = "");
    HNYMoneyInfoEntity() = default;
    ~HNYMoneyInfoEntity() override = default;
    bool init(const std::string& prefix, const std::string& unit);

    virtual int getLastChangeMoney() const { return m_lastChangeMoney; }
    virtual void setLastChangeMoney(int value) { m_lastChangeMoney = value; }
    virtual int getMoneyTotal() const { return m_moneyTotal; }
    /// Writes the balance and the total; flushes the store when asked.
    virtual void saveData(bool flush);
    /// Reads the balance and the total, clamped to 0..9,999,999.
    virtual void loadData();

    int getMoney() const { return m_money; }
    int getReservedMoney() const { return m_reservedMoney; }
    /// What can be spent: the balance less the reserved part.
    int getUsableMoney() const { return m_money - m_reservedMoney; }

    bool canUseMoney(int n) const;
    void addMoney(int n);
    /// Spends n when the spendable amount allows it; false changes nothing.
    bool useMoney(int n);
    bool reserveMoney(int n);
    void unreserveMoney(int n);
    /// Takes the reserved amount out of the balance; false when nothing is reserved.
    bool buyReservedMoney();

    std::string getFormattedMoney(int amount, bool withUnit) const;
    std::string getNotificationNameUpdateMoney() const;

private:
    void postUpdate() const;

    int m_reservedMoney = 0;
    int m_money = 0;
    int m_lastChangeMoney = 0;
    int m_moneyTotal = 0;
};
