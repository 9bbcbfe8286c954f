#include "Common/HNYMoneyInfoEntity.h"

#include <cstdint>

#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/UserDefault.h"

using pollen::UserDefault;

namespace {

int clampMoney(int64_t value) {
    if (value < 0) return 0;
    if (value > HNYMoneyInfoEntity::MAX_MONEY) return HNYMoneyInfoEntity::MAX_MONEY;
    return static_cast<int>(value);
}

}  // namespace

HNYMoneyInfoEntity* HNYMoneyInfoEntity::create(const std::string& prefix, const std::string& unit) {
    return pollen::createWithInit<HNYMoneyInfoEntity>(prefix, unit);
}

bool HNYMoneyInfoEntity::init(const std::string& prefix, const std::string& unit) {
    m_prefix = prefix;
    m_unit = unit;
    return true;
}

bool HNYMoneyInfoEntity::canUseMoney(int n) const {
    return static_cast<int64_t>(m_money) - m_reservedMoney - n >= 0;
}

void HNYMoneyInfoEntity::addMoney(int n) {
    m_lastChangeMoney = n;
    // 64-bit sums: a large grant must hit the cap, not wrap around.
    m_money = clampMoney(static_cast<int64_t>(m_money) + n);
    m_moneyTotal = clampMoney(static_cast<int64_t>(m_moneyTotal) + n);
    postUpdate();
}

bool HNYMoneyInfoEntity::useMoney(int n) {
    // A negative price would pay the player and slip past the cap.
    if (n < 0) {
        pollen::log("不正な金額です: useMoney(%d)", n);
        return false;
    }
    if (!canUseMoney(n)) return false;
    m_lastChangeMoney = -n;
    m_money -= n;
    postUpdate();
    return true;
}

bool HNYMoneyInfoEntity::reserveMoney(int n) {
    const bool reserved = n >= 0 && canUseMoney(n);
    if (reserved) {
        m_reservedMoney += n;
        postUpdate();
    }
    pollen::log("予約金額が %dG になりました。", m_reservedMoney);
    return reserved;
}

void HNYMoneyInfoEntity::unreserveMoney(int n) {
    m_reservedMoney -= n;
    // Releasing more than was set aside would make more than the balance spendable.
    if (m_reservedMoney < 0) m_reservedMoney = 0;
    postUpdate();
    pollen::log("予約金額が %dG になりました。", m_reservedMoney);
}

bool HNYMoneyInfoEntity::buyReservedMoney() {
    if (m_reservedMoney == 0) return false;
    m_money -= m_reservedMoney;
    postUpdate();
    pollen::log("予約金額 %dG を清算しました。", m_reservedMoney);
    m_reservedMoney = 0;
    return true;
}

std::string HNYMoneyInfoEntity::getFormattedMoney(int amount, bool withUnit) const {
    return pollen::stringFormat("%d%s", amount, withUnit ? m_unit.c_str() : "");
}

std::string HNYMoneyInfoEntity::getNotificationNameUpdateMoney() const {
    return m_prefix + NOTIFICATION_UPDATE_MONEY;
}

void HNYMoneyInfoEntity::postUpdate() const {
    pollen::NotificationCenter::getInstance()->postNotification(getNotificationNameUpdateMoney());
}

void HNYMoneyInfoEntity::saveData(bool flush) {
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey(key(DEFAULTS_KEY_MONEY), m_money);
    store->setIntegerForKey(key(DEFAULTS_KEY_MONEY_TOTAL), m_moneyTotal);
    if (flush) store->flushInBackground();
}

void HNYMoneyInfoEntity::loadData() {
    UserDefault* store = UserDefault::getInstance();
    m_money = clampMoney(store->getIntegerForKey(key(DEFAULTS_KEY_MONEY), m_money));
    m_moneyTotal = clampMoney(store->getIntegerForKey(key(DEFAULTS_KEY_MONEY_TOTAL), m_moneyTotal));
    // The change made before (the starting balance) does not lead to the balance read: the
    // money displays would count it in again.
    m_lastChangeMoney = 0;
}
