// The fixed design tables of the species and item catalogues, row by row, and the state a
// fresh player starts from.

#include <set>
#include <vector>

#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"
#include "GameTestFixture.h"

namespace {

// One entry of a species' item list, filled by position: {2, 10, 20} is item 2 with percent 10 and
// releaseCnt 20.
struct ItemEntry {
    int id, percent, releaseCnt;
};

// The rows are filled by position, so reordering or inserting a field shifts the values after it,
// often without a compile error because most of the fields are plain integers.
struct SpeciesRow {
    unsigned id;
    const char* name;
    int rare, interval;
    // A recipeItem of 0 stands for a recipe without an item; its recipeItemCount is then 0 too.
    int recipeLevel, recipeHoney, recipeItem, recipeItemCount;
    std::vector<ItemEntry> items;
    // Has its own length, independent of items: species 1 has no items but one percentage, and
    // species 14 has two items and four percentages.
    std::vector<int> percents;
    // The honey value can be negative, as in species 23 with -20, so it must stay signed.
    int statusHoney, statusItem, statusSpeed, statusRuckey;
};

// Rows stand in id order without gaps, because the test pairs row i with list entry i. Species 4
// reads as rarity 1, interval 60, and a recipe of level 6, 70 honey and one of item 1. The
// interval and speed columns move together: 20 goes with 160, 30 with 144, 60 with 96 and 90 with
// 48, so editing one column alone breaks that pattern.
const SpeciesRow kSpeciesRows[] = {
    {1, "コバズキン", 1, 20, 1, 10, 0, 0, {}, {0}, 2, 0, 160, 1},
    {2, "バズキン", 1, 60, 2, 30, 0, 0, {}, {0}, 8, 0, 96, 1},
    {3, "ぷよビィ", 1, 60, 4, 50, 0, 0, {{1, 60, 0}, {2, 10, 20}}, {100, 5}, 9, 37, 96, 1},
    {4, "ウサビィ", 1, 60, 6, 70, 1, 1, {{1, 60, 0}, {2, 20, 0}}, {100, 40}, 10, 57, 96, 2},
    {5, "サラリービィ", 1, 60, 8, 100, 2, 1, {{2, 60, 0}, {3, 20, 0}}, {100, 40}, 11, 57, 96, 2},
    {6, "みずビィ", 1, 60, 10, 150, 3, 1, {{3, 60, 0}, {4, 20, 0}}, {100, 40}, 12, 57, 96, 2},
    {7,
     "レサビィ",
     1,
     60,
     12,
     200,
     4,
     1,
     {{4, 60, 0}, {5, 20, 0}, {6, 10, 20}},
     {100, 40, 10},
     13,
     68,
     96,
     3},
    {8,
     "シノビィ",
     1,
     60,
     14,
     250,
     5,
     1,
     {{5, 60, 0}, {6, 20, 0}, {7, 10, 20}},
     {100, 40, 10},
     14,
     68,
     96,
     3},
    {9,
     "スクールビィ",
     2,
     30,
     16,
     300,
     6,
     1,
     {{6, 60, 0}, {7, 20, 0}, {8, 10, 20}, {16, 5, 50}},
     {100, 40, 30},
     8,
     82,
     144,
     4},
    {10,
     "イヌビィ",
     2,
     60,
     18,
     350,
     7,
     1,
     {{7, 60, 0}, {8, 20, 0}, {9, 10, 20}},
     {100, 40, 20},
     16,
     73,
     96,
     4},
    {11,
     "バケビィ",
     2,
     60,
     20,
     400,
     8,
     1,
     {{8, 60, 0}, {9, 20, 0}, {10, 10, 20}},
     {100, 40, 20},
     17,
     73,
     96,
     4},
    {12,
     "ほそビィ",
     2,
     60,
     22,
     450,
     9,
     1,
     {{9, 60, 0}, {10, 20, 0}, {11, 5, 50}},
     {100, 40, 20},
     18,
     69,
     96,
     4},
    {13,
     "ギャングビィ",
     2,
     60,
     24,
     500,
     10,
     1,
     {{10, 60, 0}, {11, 10, 20}},
     {100, 40, 20},
     19,
     57,
     96,
     4},
    {14,
     "ネコビィ",
     2,
     60,
     100,
     550,
     0,
     0,
     {{10, 20, 0}, {11, 10, 20}},
     {100, 80, 30, 5},
     20,
     32,
     96,
     5},
    {15,
     "オンミョウビィ",
     2,
     60,
     26,
     600,
     11,
     1,
     {{11, 60, 0}, {12, 20, 0}, {14, 10, 20}},
     {100, 60, 20, 3},
     21,
     83,
     96,
     5},
    {16,
     "カッパビィ",
     2,
     60,
     29,
     660,
     12,
     1,
     {{12, 60, 0}, {13, 10, 20}, {15, 5, 50}},
     {100, 50, 20, 3},
     22,
     66,
     96,
     5},
    {17,
     "シロビィ",
     3,
     60,
     32,
     720,
     13,
     1,
     {{13, 60, 0}, {16, 5, 50}},
     {100, 50, 20, 3},
     23,
     57,
     96,
     5},
    {18,
     "ヒツビィ",
     3,
     60,
     35,
     780,
     14,
     1,
     {{14, 60, 0}, {15, 10, 20}, {17, 5, 50}},
     {100, 40, 10},
     24,
     57,
     96,
     5},
    {19,
     "マーメイビィ",
     3,
     60,
     38,
     840,
     15,
     1,
     {{15, 60, 0}, {16, 10, 20}, {18, 5, 50}},
     {100, 40, 10},
     25,
     57,
     96,
     5},
    {20,
     "ハムスビィ",
     3,
     30,
     41,
     920,
     16,
     1,
     {{16, 60, 0}, {15, 20, 0}, {19, 10, 20}, {24, 3, 80}},
     {100, 40, 10, 5},
     14,
     73,
     144,
     6},
    {21,
     "ピエロビィ",
     3,
     60,
     44,
     1000,
     17,
     1,
     {{17, 60, 0}, {18, 20, 0}, {19, 5, 50}},
     {100, 40, 5},
     27,
     62,
     96,
     6},
    {22,
     "パンダビィ",
     3,
     60,
     47,
     1100,
     18,
     1,
     {{18, 60, 0}, {17, 20, 0}, {19, 5, 50}},
     {100, 40, 5},
     28,
     62,
     96,
     6},
    {23,
     "メタルビィ",
     4,
     60,
     50,
     1200,
     19,
     2,
     {{19, 60, 0}, {17, 20, 0}, {18, 10, 20}, {20, 5, 50}},
     {100, 100, 80, 50, 30},
     -20,
     174,
     96,
     6},
    {24,
     "スペースビィ",
     4,
     60,
     53,
     1300,
     20,
     1,
     {{20, 60, 0}, {21, 5, 50}, {22, 3, 80}},
     {100, 40, 10},
     30,
     52,
     96,
     6},
    {25,
     "ぬいぐるビィ",
     4,
     60,
     100,
     1400,
     0,
     0,
     {{20, 20, 0}, {21, 3, 80}},
     {100, 100, 50, 30, 5},
     31,
     33,
     96,
     7},
    {26,
     "でかビィ",
     4,
     60,
     56,
     1500,
     21,
     1,
     {{21, 60, 0}, {22, 10, 20}, {25, 5, 50}},
     {100, 60, 30},
     32,
     72,
     96,
     7},
    {27,
     "ゴリビィ",
     4,
     60,
     59,
     1600,
     22,
     1,
     {{22, 60, 0}, {23, 10, 20}, {26, 5, 50}},
     {90, 60, 20},
     33,
     65,
     96,
     7},
    {28,
     "プリンセビィ",
     4,
     60,
     62,
     1700,
     23,
     1,
     {{23, 60, 0}, {27, 5, 50}, {24, 3, 80}},
     {90, 60, 30},
     34,
     62,
     96,
     7},
    {29,
     "ミクロビィ",
     4,
     30,
     65,
     1800,
     24,
     1,
     {{24, 60, 0}, {23, 10, 20}},
     {100, 60, 20, 10},
     18,
     67,
     144,
     7},
    {30,
     "グリズビィ",
     4,
     60,
     68,
     1900,
     25,
     1,
     {{25, 60, 0}, {26, 5, 50}},
     {90, 60, 20},
     36,
     56,
     96,
     7},
    {31,
     "ナイトビィ",
     5,
     60,
     71,
     2000,
     26,
     1,
     {{26, 60, 0}, {27, 5, 50}},
     {90, 60, 20},
     37,
     56,
     96,
     8},
    {32,
     "ボスビィ",
     5,
     60,
     74,
     2200,
     27,
     1,
     {{27, 60, 0}, {28, 5, 50}},
     {90, 50, 20},
     38,
     53,
     96,
     8},
    {33,
     "ライオビィ",
     5,
     60,
     77,
     2400,
     28,
     1,
     {{28, 60, 0}, {29, 5, 50}},
     {90, 50, 20},
     39,
     53,
     96,
     8},
    {34,
     "ロボビィ",
     5,
     60,
     100,
     2600,
     0,
     0,
     {{28, 10, 20}, {29, 5, 50}},
     {100, 100, 100, 80, 50},
     40,
     32,
     96,
     9},
    {35,
     "ドラビィ",
     5,
     90,
     80,
     2800,
     29,
     2,
     {{29, 60, 0}, {28, 20, 0}, {30, 5, 50}},
     {100, 80, 50, 10},
     61,
     104,
     48,
     8},
    {36,
     "キングビィ",
     5,
     90,
     85,
     3000,
     30,
     2,
     {{30, 20, 0}, {28, 10, 20}, {29, 5, 50}},
     {100, 100, 80, 50, 5},
     63,
     59,
     48,
     9},
};

struct ItemRow {
    unsigned id;
    const char* name;
    int exp;
};

// Also paired by position, so ids run from 1 to 30 without gaps. Up to item 10 exp equals the id;
// after that it pulls ahead, with 12 for item 11 and 61 for item 30.
const ItemRow kItemRows[] = {
    {1, "にんじん", 1},     {2, "ネクタイ", 2},     {3, "ゼリー", 3},   {4, "リンゴ", 4},
    {5, "しゅりけん", 5},   {6, "ぼうし", 6},       {7, "ほね", 7},     {8, "ろうそく", 8},
    {9, "パン", 9},         {10, "サングラス", 10}, {11, "おふだ", 12}, {12, "きゅうり", 13},
    {13, "アイス", 14},     {14, "くさ", 16},       {15, "かい", 17},   {16, "たね", 18},
    {17, "トランプ", 20},   {18, "たけ", 22},       {19, "チョコ", 23}, {20, "ロケット", 26},
    {21, "キャンディ", 30}, {22, "バナナ", 32},     {23, "くつ", 34},   {24, "マカロン", 36},
    {25, "ドーナツ", 38},   {26, "ソード", 40},     {27, "ケーキ", 44}, {28, "にく", 48},
    {29, "たまご", 57},     {30, "おうかん", 61},
};

}  // namespace

// Adds no set-up of its own, so the cases see the catalogues just as the base fixture leaves them,
// before any play has changed a record.
class CatalogueTablesTest : public GameTestFixture {};

TEST_F(CatalogueTablesTest, EverySpeciesMatchesItsRow) {
    const auto& list = BeeDataManager::sharedInstance()->getList();
    // A fatal check, because the loop indexes the table by list position and would run past its
    // end if the list were longer.
    ASSERT_EQ(list.size(), std::size(kSpeciesRows));
    // Collects the comment texts; a set drops duplicates, so its size at the end tells whether
    // they all differ.
    std::set<std::string> comments;
    for (size_t i = 0; i < list.size(); ++i) {
        const SpeciesRow& row = kSpeciesRows[i];
        SCOPED_TRACE(testing::Message() << "species " << row.id);
        // The list is typed on a more general record, so the entry is cast to reach the species'
        // own getters. The cast isn't checked at run time.
        auto* bee = static_cast<BeeDataEntity*>(list[i].get());
        EXPECT_EQ(bee->getId(), row.id) << "display order is id order";
        EXPECT_EQ(bee->getName(), row.name);
        EXPECT_EQ(bee->getRare(), row.rare);
        EXPECT_EQ(bee->getInterval(), row.interval);
        // Fatal because the recipe is dereferenced on the next lines.
        ASSERT_NE(bee->getRecipe(), nullptr);
        EXPECT_EQ(bee->getRecipe()->getLevel(), row.recipeLevel);
        EXPECT_EQ(bee->getRecipe()->getHoney(), row.recipeHoney);
        BeeTreasure* needed = bee->getRecipe()->getTreasure();
        // The table's 0 corresponds to a null pointer in the record, not to an item with id 0, so
        // code that reads a recipe has to test for null first. Species 1 takes this branch;
        // species 4 takes the other with item 1, count 1.
        if (row.recipeItem == 0) {
            EXPECT_EQ(needed, nullptr);
        } else {
            ASSERT_NE(needed, nullptr);
            EXPECT_EQ(needed->getId(), row.recipeItem);
            EXPECT_EQ(needed->getCount(), row.recipeItemCount);
        }
        // Compares the whole vector, so order and length count as well as the values.
        EXPECT_EQ(bee->getTreasureGetPercentList(), row.percents);
        const auto& items = bee->getTreasureList();
        // The sizes must agree before the loop below indexes both lists with the same k.
        ASSERT_EQ(items.size(), row.items.size());
        for (size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(items[k]->getId(), row.items[k].id);
            EXPECT_EQ(items[k]->getPercent(), row.items[k].percent);
            EXPECT_EQ(items[k]->getReleaseCnt(), row.items[k].releaseCnt);
            // The record keeps how many of each item a species has brought; for a fresh player
            // that is 0 throughout.
            EXPECT_EQ(items[k]->getCount(), 0);
            // Ties the two catalogues together: an id in a species' list must exist among the
            // items. Adding an entry with id 31 would fail here until such an item is added.
            EXPECT_NE(TreasureDataManager::sharedInstance()->getDataAtId(row.items[k].id), nullptr);
        }
        EXPECT_EQ(bee->getStatusHoney(), row.statusHoney);
        EXPECT_EQ(bee->getStatusItem(), row.statusItem);
        EXPECT_EQ(bee->getStatusSpeed(), row.statusSpeed);
        EXPECT_EQ(bee->getStatusRuckey(), row.statusRuckey);
        EXPECT_FALSE(bee->getComment().empty());
        comments.insert(bee->getComment());
        // The first species is collected from the start and the others are locked. Its count is
        // still 0, so being collected doesn't imply having any.
        EXPECT_EQ(bee->getState(), row.id == 1 ? BEE_DATA_STATE_COLLECTED : BEE_DATA_STATE_LOCKED);
        EXPECT_EQ(bee->getCount(), 0);
        EXPECT_FALSE(bee->getIsRecipeNew());
        EXPECT_FALSE(bee->getIsBeeNew());
        EXPECT_FALSE(bee->getIsUpdated());
    }
    // Two species sharing one comment would leave the set at 35 against 36.
    EXPECT_EQ(comments.size(), list.size()) << "each species has a line of its own";
    EXPECT_EQ(BeeDataManager::sharedInstance()->getDataAtId(1)->getComment(),
              "ちいさくて、すばしっこい。");
    EXPECT_TRUE(BeeDataManager::sharedInstance()->getCreateList().empty());
}

TEST_F(CatalogueTablesTest, EveryItemMatchesItsRow) {
    const auto& list = TreasureDataManager::sharedInstance()->getList();
    // As with the species, the size is settled first, because the table is indexed by list
    // position.
    ASSERT_EQ(list.size(), std::size(kItemRows));
    std::set<std::string> comments;
    for (size_t i = 0; i < list.size(); ++i) {
        const ItemRow& row = kItemRows[i];
        SCOPED_TRACE(testing::Message() << "item " << row.id);
        auto* item = static_cast<TreasureDataEntity*>(list[i].get());
        EXPECT_EQ(item->getId(), row.id);
        EXPECT_EQ(item->getName(), row.name);
        EXPECT_EQ(item->getExp(), row.exp);
        EXPECT_FALSE(item->getComment().empty());
        comments.insert(item->getComment());
        // No item counts as found at the start, not even the first, unlike species 1.
        EXPECT_EQ(item->getState(), TREASURE_DATA_STATE_NONE);
        // Current and total counts are kept separately, since using items lowers only the first,
        // so both have to start at 0.
        EXPECT_EQ(item->getCount(), 0u);
        EXPECT_EQ(item->getTotalCount(), 0u);
        EXPECT_FALSE(item->getIsNew());
    }
    // Equal sizes mean 30 different comments, since a repeated one is stored only once.
    EXPECT_EQ(comments.size(), list.size());
    EXPECT_EQ(TreasureDataManager::sharedInstance()->getDataAtId(1)->getComment(),
              "よくみかける野菜。");
}

// Valid ids are 1 to 36 for species and 1 to 30 for items. The values just outside, 0, 37 and 31,
// must give null rather than a neighbour, and the last valid ids are looked up as well, so an
// off-by-one at the upper end shows whichever way it goes. Callers can use null to tell that an id
// is unknown.
TEST_F(CatalogueTablesTest, LookupByIdFindsNothingForZeroOrUnknownIds) {
    BeeDataManager* bees = BeeDataManager::sharedInstance();
    TreasureDataManager* items = TreasureDataManager::sharedInstance();
    EXPECT_EQ(bees->getDataAtId(0), nullptr);
    EXPECT_EQ(bees->getDataAtId(37), nullptr);
    EXPECT_EQ(bees->getDataAtId(36)->getName(), "キングビィ");
    EXPECT_EQ(items->getDataAtId(0), nullptr);
    EXPECT_EQ(items->getDataAtId(31), nullptr);
    EXPECT_EQ(items->getDataAtId(30)->getName(), "おうかん");
}

TEST_F(CatalogueTablesTest, NewSpeciesRecordDrawsOnceAtFullChance) {
    BeeDataEntity* bee = BeeDataEntity::create();
    // A new record starts with a single entry of 100, before any table row has been applied to it.
    EXPECT_EQ(bee->getTreasureGetPercentList(), std::vector<int>{100});
    EXPECT_TRUE(bee->getTreasureList().empty());
    // The first value is kept even at 0, while a later 0 or negative value is dropped and the rest
    // close up: 0, 5, 0, -3, 7 becomes {0, 5, 7}, with 7 moving from fifth to third place. The
    // kept leading 0 is how species 1 and 2 can have the list {0}, and the dropping is what lets
    // rows have lists of different lengths.
    bee->setTreasureGetPersent(0, 5, 0, -3, 7);
    EXPECT_EQ(bee->getTreasureGetPercentList(), (std::vector<int>{0, 5, 7}));
}
