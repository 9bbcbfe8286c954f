/*
 * Counts a displayed amount from one value to another with two timers. updateMoney stores both
 * ends and starts a repeating tick, each onUpdateMoney writes an interpolated amount and what is
 * left, and the last tick replaces the repeating timer with a one-shot one that tells the
 * delegate. Both timers have string keys, so a new count can cancel whichever is pending. The
 * labels are looked up by tag at each use, and a newly set account shows only from the next text
 * written.
 */
#include "Parts/MoneySprite.h"

#include "Common/HNYGameManager.h"
#include "core/LabelBMFont.h"

namespace {

constexpr const char FONT[] = "fnt_total_score.fnt";
constexpr const char COUNT_KEY[] = "MoneySprite.count";
constexpr const char END_KEY[] = "MoneySprite.end";
constexpr float DIFF_RISE = 20.f;

}  // namespace

HNYMoneyInfoEntity* MoneySprite::getAccount() const {
    return m_account ? m_account : HNYGameManager::sharedInstance()->getMoneyEt();
}

// Without an account the plain digits are shown, so the label still gets a text.
std::string MoneySprite::formatMoney(int64_t amount) const {
    HNYMoneyInfoEntity* account = getAccount();
    const int value = static_cast<int>(amount);
    return account ? account->getFormattedMoney(value, true) : std::to_string(value);
}

MoneySprite* MoneySprite::create() {
    return pollen::createWithInit<MoneySprite>();
}

bool MoneySprite::init() {
    if (!pollen::Sprite::init()) return false;
    const float scale = HNYGameManager::sharedInstance()->getScale();

    pollen::LabelBMFont* money = pollen::LabelBMFont::create("", FONT);
    money->setScale(0.8f * scale);
    // The lower right corner is the anchor, so the right edge stays put and longer amounts grow to
    // the left.
    money->setAnchorPoint(pollen::Vec2(1.f, 0.f));
    addChild(money, TAG_MONEY, TAG_MONEY);

    pollen::LabelBMFont* diff = pollen::LabelBMFont::create("", FONT);
    diff->setScale(0.65f * scale);
    diff->setAnchorPoint(pollen::Vec2(1.f, 0.f));
    diff->setPosition(0.f, DIFF_RISE);
    diff->setVisible(false);
    addChild(diff, TAG_DIFF, TAG_DIFF);

    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    // The opening amount is what can be spent: 500 held with 120 reserved starts at 380. Both ends
    // are set to it, so no difference is pending.
    m_fromMoney = honey ? honey->getMoney() - honey->getReservedMoney() : 0;
    m_toMoney = m_fromMoney;
    money->setString(formatMoney(m_fromMoney));
    return true;
}

pollen::LabelBMFont* MoneySprite::getMoneyLabel() const {
    return dynamic_cast<pollen::LabelBMFont*>(getChildByTag(TAG_MONEY));
}

pollen::LabelBMFont* MoneySprite::getDiffLabel() const {
    return dynamic_cast<pollen::LabelBMFont*>(getChildByTag(TAG_DIFF));
}

void MoneySprite::cancelCount() {
    unschedule(COUNT_KEY);
    unschedule(END_KEY);
}

void MoneySprite::scheduleEnd() {
    scheduleOnce([this](float) { onUpdateMoneyEnd(); }, END_DELAY, END_KEY);
}

void MoneySprite::updateMoney(int from, int to) {
    // A count or a pause still under way would otherwise overwrite this one or end it early.
    cancelCount();
    m_step = 0;
    m_fromMoney = from;
    m_toMoney = to;
    pollen::LabelBMFont* money = getMoneyLabel();
    pollen::LabelBMFont* diff = getDiffLabel();

    // Equal amounts need no ticks, but the end is still scheduled: the delegate is told after
    // END_DELAY in this case too, and a caller waiting for it is not left hanging.
    if (to == from) {
        if (money) money->setString(formatMoney(to));
        if (diff) diff->setVisible(false);
        scheduleEnd();
        return;
    }
    if (diff) {
        // An increase after a decrease would otherwise keep the decrease's colour.
        diff->setColor(static_cast<int64_t>(to) - from < 1 ? DECREASE_COLOR : INCREASE_COLOR);
        diff->setVisible(true);
    }
    schedule([this](float) { onUpdateMoney(); }, STEP_INTERVAL, COUNT_KEY);
}

void MoneySprite::onUpdateMoney() {
    // Calls after the last step do nothing, so the end is not scheduled a second time.
    if (m_step >= STEPS) return;
    ++m_step;
    // 64 bits: any two amounts, times 20, stay in range.
    const int64_t d = static_cast<int64_t>(m_toMoney) - m_fromMoney;
    if (pollen::LabelBMFont* money = getMoneyLabel()) {
        // Multiplying before dividing keeps small differences moving: 100 to 200 shows 125 at step
        // 5, and a difference of 7 has advanced by 3 at step 10, where 7 / 20 alone would stay 0.
        // Step 20 lands exactly on the target.
        money->setString(formatMoney(m_fromMoney + d * m_step / STEPS));
    }
    const int64_t rest = d * (STEPS - m_step) / STEPS;
    if (pollen::LabelBMFont* diff = getDiffLabel()) {
        // The division truncates toward zero, so a small difference can empty the text before the
        // last step: for 3, step 13 leaves 21 / 20 = 1 and step 14 leaves 18 / 20 = 0.
        if (rest > 0) {
            diff->setString("+" + formatMoney(rest));
        } else if (rest < 0) {
            diff->setString(formatMoney(rest));
        } else {
            diff->setString("");
        }
    }
    if (m_step >= STEPS) {
        unschedule(COUNT_KEY);
        scheduleEnd();
    }
}

void MoneySprite::onUpdateMoneyEnd() {
    // The pointer is not retained, so a delegate that goes away first must be reset with
    // setDelegate(nullptr).
    if (m_delegate) m_delegate->onUpdateMoneyEnd();
}
