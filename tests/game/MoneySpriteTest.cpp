// The honey counter: its 20 steps, the difference still to go, its colours and the pause
// before the delegate is told.

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "Parts/MoneySprite.h"
#include "core/LabelBMFont.h"

namespace {

// Counts the calls instead of noting just that one came, so that a second, unwanted call is
// noticed.
class CountingDelegate : public IMoneySprite {
public:
    void onUpdateMoneyEnd() override { ++calls; }
    int calls = 0;
};

class MoneySpriteTest : public DialogFixture {
protected:
    // Puts each counter on a newly started stage, so that running frames advances its count. All
    // counters report to the fixture's one delegate, so a test that uses several must reset calls
    // itself.
    MoneySprite* addCounter() {
        pollen::Scene* stage = startStage();
        MoneySprite* money = MoneySprite::create();
        stage->addChild(money);
        money->setDelegate(&m_delegate);
        return money;
    }

    /// Runs frames until the count has taken all its steps, noting each new pair of texts.
    void recordCount(MoneySprite* money, std::vector<std::string>& amounts,
                     std::vector<std::string>& diffs) {
        // The limit of 200 frames ends the loop even if the count never advances; the callers then
        // see too few entries. Texts are noted just when the step number changes, because several
        // frames can pass within one step.
        for (int i = 0; i < 200 && money->getStep() < MoneySprite::STEPS; ++i) {
            const int before = money->getStep();
            frame();
            if (money->getStep() != before) {
                amounts.push_back(money->getMoneyLabel()->getString());
                diffs.push_back(money->getDiffLabel()->getString());
            }
        }
    }

    CountingDelegate m_delegate;
};

// The counter shows what can be spent, not the whole balance: 1000 - 250 reserved = 750.
TEST_F(MoneySpriteTest, StartsWithTheSpendableHoney) {
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    honey->addMoney(800);  // 1000 in all
    ASSERT_TRUE(honey->reserveMoney(250));
    MoneySprite* money = MoneySprite::create();
    EXPECT_EQ(money->getMoneyLabel()->getString(), "750");
    EXPECT_FALSE(money->getDiffLabel()->isVisible());
    EXPECT_FLOAT_EQ(money->getDiffLabel()->getPositionY(), 20.f);
}

TEST_F(MoneySpriteTest, CountsInTwentyStepsWithTheRestAbove) {
    struct Case {
        int from;
        int to;
        std::vector<std::string> firstAmounts;  // the first three steps
        std::vector<std::string> firstDiffs;
        pollen::Color3B colour;
    };
    // Each step moves a twentieth of the difference: from 1000 to 700 that is -15, so step 1 reads
    // 985 with -285 to go. For 7 to 3 the change after step 1 is -4 * 1 / 20 = 0 and the rest is
    // -4 * 19 / 20 = -3. The two are cut off separately, so 7 and -3 need not add up to the
    // target.
    const Case cases[] = {
        {1000, 700, {"985", "970", "955"}, {"-285", "-270", "-255"}, {255, 50, 100}},
        {0, 200, {"10", "20", "30"}, {"+190", "+180", "+170"}, {255, 255, 255}},
        // Integer steps truncate toward zero.
        {7, 3, {"7", "7", "7"}, {"-3", "-3", "-3"}, {255, 50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        m_delegate.calls = 0;
        MoneySprite* money = addCounter();
        money->updateMoney(c.from, c.to);
        EXPECT_TRUE(money->getDiffLabel()->isVisible());
        // The colour follows the direction: white for a gain, {255, 50, 100} for a loss.
        EXPECT_EQ(money->getDiffLabel()->getColor(), c.colour);

        std::vector<std::string> amounts, diffs;
        recordCount(money, amounts, diffs);
        ASSERT_EQ(amounts.size(), 20u);
        for (size_t i = 0; i < c.firstAmounts.size(); ++i) {
            EXPECT_EQ(amounts[i], c.firstAmounts[i]) << "step " << i + 1;
            EXPECT_EQ(diffs[i], c.firstDiffs[i]) << "step " << i + 1;
        }
        // However much the steps truncate, the last one must land exactly on the target, and the
        // difference then becomes empty text rather than "0".
        EXPECT_EQ(amounts.back(), std::to_string(c.to));
        EXPECT_EQ(diffs.back(), "");

        // The delegate hears of it after the pause, once.
        run(0.6);
        EXPECT_EQ(m_delegate.calls, 0);
        run(0.15);
        // The call comes between 0.6 and 0.75 s after the last step. The further second shows that
        // it is not repeated.
        EXPECT_EQ(m_delegate.calls, 1);
        run(1.0);
        EXPECT_EQ(m_delegate.calls, 1);
        EXPECT_EQ(money->getStep(), 20);
    }
}

// Checks all 20 steps, where the table above looks at the first three and the last. Amount and
// rest move by the same 15, so at each step they add up to 700.
TEST_F(MoneySpriteTest, TheFullDecreaseReadsDownToTheNewAmount) {
    MoneySprite* money = addCounter();
    money->updateMoney(1000, 700);
    std::vector<std::string> amounts, diffs;
    recordCount(money, amounts, diffs);
    ASSERT_EQ(amounts.size(), 20u);
    for (int step = 1; step <= 20; ++step) {
        EXPECT_EQ(amounts[step - 1], std::to_string(1000 - 15 * step));
        const int rest = -300 + 15 * step;
        EXPECT_EQ(diffs[step - 1], rest == 0 ? "" : std::to_string(rest));
    }
}

// With nothing to count, the amount is set at once and the step stays at 0, but the delegate is
// still told after the pause. Code that waits for the end of a count therefore needs no special
// case for equal amounts.
TEST_F(MoneySpriteTest, NoChangeSkipsTheCountAndEndsAfterThePause) {
    MoneySprite* money = addCounter();
    money->updateMoney(500, 500);
    EXPECT_EQ(money->getMoneyLabel()->getString(), "500");
    EXPECT_FALSE(money->getDiffLabel()->isVisible());
    run(0.65);
    EXPECT_EQ(m_delegate.calls, 0);
    EXPECT_EQ(money->getStep(), 0);
    run(0.1);
    EXPECT_EQ(m_delegate.calls, 1);
}

// The second call starts again from its own amounts: 200 / 20 = 10, so the first text is 110. All
// 20 steps are taken, the colour of the loss gives way to white, and the abandoned count never
// reports, which leaves one call in total.
TEST_F(MoneySpriteTest, ANewCountReplacesTheOneUnderWay) {
    MoneySprite* money = addCounter();
    money->updateMoney(1000, 700);
    run(0.1);
    money->updateMoney(100, 300);
    EXPECT_EQ(money->getDiffLabel()->getColor(), pollen::Color3B(255, 255, 255));
    std::vector<std::string> amounts, diffs;
    recordCount(money, amounts, diffs);
    ASSERT_EQ(amounts.size(), 20u);
    EXPECT_EQ(amounts.front(), "110");
    EXPECT_EQ(amounts.back(), "300");
    run(1.0);
    EXPECT_EQ(m_delegate.calls, 1);
    EXPECT_EQ(money->getMoneyLabel()->getString(), "300");
}

// The delegate is optional: without one the count still reaches its final amount.
TEST_F(MoneySpriteTest, WithoutDelegateTheCountSimplyFinishes) {
    MoneySprite* money = addCounter();
    money->setDelegate(nullptr);
    EXPECT_EQ(money->getDelegate(), nullptr);
    money->updateMoney(0, 40);
    run(2.0);
    EXPECT_EQ(money->getMoneyLabel()->getString(), "40");
    EXPECT_EQ(m_delegate.calls, 0);
}

}  // namespace
