/*
 * Checks the table that links levels to the experience they need. The fixture takes a table from a
 * freshly created record, and the tests compare its rows, its range and both lookups, by level and
 * by experience, with fixed numbers. The last test builds a small table by hand instead, to show
 * how rows are appended and how the walk by experience depends on their order.
 */
#include "Common/HNYCommonInfoEntity.h"
#include "Data/LevelManager.h"
#include "GameTestFixture.h"

namespace {

class LevelManagerTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        m_record = HNYCommonInfoEntity::create();
        // A raw pointer obtained from the record, so m_record is held in a RefPtr for as long as
        // the test uses the table.
        m_table = m_record->getLevelManager();
    }

    pollen::RefPtr<HNYCommonInfoEntity> m_record;
    LevelManager* m_table = nullptr;
};

TEST_F(LevelManagerTest, RecordBuildsNinetyNineRowsInLevelOrder) {
    const auto& rows = m_table->getList();
    ASSERT_EQ(rows.size(), 99u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->getLevel(), static_cast<int>(i) + 1);
        if (i > 0) {
            EXPECT_GT(rows[i]->getExp(), rows[i - 1]->getExp());
        }
    }
    EXPECT_EQ(m_table->getMinLevel(), 1);
    EXPECT_EQ(m_table->getMaxLevel(), 99);
}

TEST_F(LevelManagerTest, CheckpointExperience) {
    const struct {
        int level;
        long exp;
    } cases[] = {{1, 0},        {2, 30},       {3, 180},      {4, 450},
                 {5, 930},      {10, 8580},    {20, 74130},   {30, 256680},
                 {50, 1212780}, {70, 3356880}, {98, 9268380}, {99, 9556500}};
    for (const auto& c : cases) {
        LevelEntity* row = m_table->getLevelEtByLevel(c.level);
        ASSERT_NE(row, nullptr) << "level " << c.level;
        EXPECT_EQ(row->getExp(), c.exp) << "level " << c.level;
    }
}

// Going from level 3 to 4 costs 30 * 9 = 270, which is 450 - 180. The step from 2 to 3 would be
// 120 by the same rule but is 150, so every later threshold lies 30 higher than the plain sum of
// squares.
TEST_F(LevelManagerTest, StepCostsThirtyTimesLevelSquaredExceptTwoToThree) {
    for (int level = 3; level < 99; ++level) {
        const long step = m_table->getLevelEtByLevel(level + 1)->getExp() -
                          m_table->getLevelEtByLevel(level)->getExp();
        EXPECT_EQ(step, 30L * level * level) << "level " << level;
    }
    EXPECT_EQ(m_table->getLevelEtByLevel(3)->getExp() - m_table->getLevelEtByLevel(2)->getExp(),
              150);
}

// Each threshold is tried from both sides: 179 is still level 2 and 180 is level 3. Experience
// beyond the last row stays at level 99.
TEST_F(LevelManagerTest, LevelReachedByExperience) {
    const struct {
        long exp;
        int level;
    } cases[] = {{0, 1},   {29, 1},  {30, 2},       {179, 2},      {180, 3},
                 {449, 3}, {450, 4}, {9556499, 98}, {9556500, 99}, {9999999, 99}};
    for (const auto& c : cases) {
        LevelEntity* row = m_table->getLevelEtByExp(c.exp);
        ASSERT_NE(row, nullptr) << "exp " << c.exp;
        EXPECT_EQ(row->getLevel(), c.level) << "exp " << c.exp;
    }
}

TEST_F(LevelManagerTest, LookupsOutsideTheTableFindNothing) {
    // Level 1 needs 0, so -1 lies below the first row and there is no level to return.
    EXPECT_EQ(m_table->getLevelEtByExp(-1), nullptr);
    EXPECT_EQ(m_table->getLevelEtByLevel(0), nullptr);
    EXPECT_EQ(m_table->getLevelEtByLevel(100), nullptr);
}

TEST_F(LevelManagerTest, NewTableStartsAtLevelOneAndTracksItsRange) {
    LevelManager* table = LevelManager::create();
    ASSERT_EQ(table->getList().size(), 1u);
    EXPECT_EQ(table->getMinLevel(), 1);
    EXPECT_EQ(table->getMaxLevel(), 1);

    table->addLevelEt(nullptr);
    EXPECT_EQ(table->getList().size(), 1u);

    table->addLevelEt(LevelEntity::create(7, 700));
    table->addLevelEt(LevelEntity::create(4, 400));
    EXPECT_EQ(table->getMinLevel(), 1);
    EXPECT_EQ(table->getMaxLevel(), 7);
    // Walks in list order and stops at the first row above: row 4 behind row 7 is never seen.
    EXPECT_EQ(table->getLevelEtByExp(500)->getLevel(), 1);
    // At 700 the walk passes row 7 and goes on to row 4, whose 400 is also reached. The last row
    // passed wins, so the answer is 4.
    EXPECT_EQ(table->getLevelEtByExp(700)->getLevel(), 4);
}

}  // namespace
