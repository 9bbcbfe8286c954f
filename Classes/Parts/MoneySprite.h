#pragma once
/// An animated money counter: counts from an old to a new amount in 20 steps of 0.03 s with
/// the difference still to go shown above it, then tells its delegate after a 0.7 s pause.
/// It counts honey unless given another account.

#include <cstdint>
#include <string>

#include "core/Sprite.h"

class HNYMoneyInfoEntity;

namespace pollen {
class LabelBMFont;
}

/// Told when a MoneySprite has finished counting.
class IMoneySprite {
public:
    virtual ~IMoneySprite() = default;
    virtual void onUpdateMoneyEnd() = 0;
};

class MoneySprite : public pollen::Sprite {
public:
    static constexpr int TAG_MONEY = 1;
    static constexpr int TAG_DIFF = 2;
    static constexpr int STEPS = 20;
    static constexpr float STEP_INTERVAL = 0.03f;
    static constexpr float END_DELAY = 0.7f;
    static constexpr pollen::Color3B DECREASE_COLOR{255, 50, 100};
    static constexpr pollen::Color3B INCREASE_COLOR{255, 255, 255};

    static MoneySprite* create();
    bool init() override;

    /// Not owned; may be null.
    virtual IMoneySprite* getDelegate() const { return m_delegate; }
    virtual void setDelegate(IMoneySprite* delegate) { m_delegate = delegate; }
    /// Starts counting from `from` to `to` (any count under way is dropped).
    virtual void updateMoney(int from, int to);
    /// The account whose unit the amounts are written with (not owned: the game manager's
    /// accounts live as long as the process); null means honey.
    void setAccount(HNYMoneyInfoEntity* account) { m_account = account; }
    HNYMoneyInfoEntity* getAccount() const;
    /// One step of the count.
    virtual void onUpdateMoney();
    virtual void onUpdateMoneyEnd();

    int getFromMoney() const { return m_fromMoney; }
    int getToMoney() const { return m_toMoney; }
    int getStep() const { return m_step; }
    pollen::LabelBMFont* getMoneyLabel() const;
    pollen::LabelBMFont* getDiffLabel() const;

private:
    void cancelCount();
    void scheduleEnd();
    std::string formatMoney(int64_t amount) const;

    int m_toMoney = 0;
    int m_fromMoney = 0;
    int m_step = 0;
    IMoneySprite* m_delegate = nullptr;
    HNYMoneyInfoEntity* m_account = nullptr;
};
