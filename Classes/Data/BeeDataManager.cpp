/*
 * Keeps the catalogue of species and the list of buzzkins being raised. init builds the species
 * from a fixed table; loadData then lays the saved progress over them and rebuilds the raising
 * list, checking each record against the catalogue, which therefore has to exist first.
 * updateState opens recipes whose conditions are now met and marks those species as changed, so
 * that the next saveData writes them. Raising records are stored by list position, species by id.
 */
#include "Data/BeeDataManager.h"

#include <algorithm>

#include "Data/MsgManager.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace {

const char* const DEF_KEY_PREFIX = "beeData_";
const char* const DEF_KEY_CREATE_LIST_CNT = "createListCnt";
const char* const DEF_KEY_CREATE_LIST = "createList%d_";

// Every raising record holds one of the nest's 20 rooms, so a save never has more; a larger
// stored count is damage and must not make the launch read (or place) more than that.
constexpr int MAX_STORED_CREATE_LIST = 20;

// Holds the reference that came with new; purgeSharedInstance gives it back.
BeeDataManager* s_sharedInstance = nullptr;

// One possible item of a species. Order matters, because a draw stacks the percents from first to
// last. In the table they add up to 95 at the highest, so even a full draw can come back empty.
struct ItemRow {
    int id;
    int percent;
    int releaseCnt;
};

// One line of the species table. Species 4, for example, opens at level 6 with one piece of item 1
// in stock, and its recipe honey is 70. The ids become part of the save keys and of the raising
// records, so renumbering a row would attach a player's progress to another species.
struct SpeciesRow {
    unsigned int id;
    const char* name;
    int rare;
    int interval;
    int recipeLevel;
    int recipeHoney;
    int recipeItemId;  // 0: the recipe consumes no item
    int recipeItemCount;
    std::vector<ItemRow> items;
    // Values left out in a row are filled with 0, which setTreasureGetPersent drops after the
    // first place: {100, 40} means two draws.
    int percents[5];
    // Added to the recipe honey when a trip is worked out, and may be negative: species 23 has
    // -20, so without bonus or tiredness it brings 1180 to 1186 of its 1200.
    int statusHoney;
    int statusItem;
    int statusSpeed;
    int statusRuckey;
    const char* comment;
};

// Levels 100 (species 14, 25, 34) are above the top player level: only the secret recipes
// bought with diamonds release them.
const SpeciesRow SPECIES[] = {
    // clang-format off
    // id, name, rare, interval (s), recipe: level, honey, item id, item count;
    // items brought {item id, %, release count}, get-percent list (one draw each), status:
    // honey, item, speed, luck; comment
    {1,  "コバズキン",     1, 20, 1,   10,   0,  0, {},                                                    {0},                     2,   0,   160, 1, "ちいさくて、すばしっこい。"},
    {2,  "バズキン",       1, 60, 2,   30,   0,  0, {},                                                    {0},                     8,   0,   96,  1, "みんなのなかま。きょうもせっせとはたらく。"},
    {3,  "ぷよビィ",       1, 60, 4,   50,   0,  0, {{1, 60, 0}, {2, 10, 20}},                             {100, 5},                9,   37,  96,  1, "ぷよぷよのからだで、ぽよんとはずむ。"},
    {4,  "ウサビィ",       1, 60, 6,   70,   1,  1, {{1, 60, 0}, {2, 20, 0}},                              {100, 40},               10,  57,  96,  2, "ながい耳がじまん。にんじんに目がない。"},
    {5,  "サラリービィ",   1, 60, 8,   100,  2,  1, {{2, 60, 0}, {3, 20, 0}},                              {100, 40},               11,  57,  96,  2, "きょうもまじめに、お花畑へ出勤。"},
    {6,  "みずビィ",       1, 60, 10,  150,  3,  1, {{3, 60, 0}, {4, 20, 0}},                              {100, 40},               12,  57,  96,  2, "からだがひんやり。夏はひっぱりだこ。"},
    {7,  "レサビィ",       1, 60, 12,  200,  4,  1, {{4, 60, 0}, {5, 20, 0}, {6, 10, 20}},                 {100, 40, 10},           13,  68,  96,  3, "しっぽがふさふさ。木のぼりがとくい。"},
    {8,  "シノビィ",       1, 60, 14,  250,  5,  1, {{5, 60, 0}, {6, 20, 0}, {7, 10, 20}},                 {100, 40, 10},           14,  68,  96,  3, "音もなくとんで、いつのまにか帰ってくる。"},
    {9,  "スクールビィ",   2, 30, 16,  300,  6,  1, {{6, 60, 0}, {7, 20, 0}, {8, 10, 20}, {16, 5, 50}},    {100, 40, 30},           8,   82,  144, 4, "かばんをしょって、元気にとうこう。"},
    {10, "イヌビィ",       2, 60, 18,  350,  7,  1, {{7, 60, 0}, {8, 20, 0}, {9, 10, 20}},                 {100, 40, 20},           16,  73,  96,  4, "しっぽをふって、おかえりをまっている。"},
    {11, "バケビィ",       2, 60, 20,  400,  8,  1, {{8, 60, 0}, {9, 20, 0}, {10, 10, 20}},                {100, 40, 20},           17,  73,  96,  4, "夜になると、ちょっぴりこわい。"},
    {12, "ほそビィ",       2, 60, 22,  450,  9,  1, {{9, 60, 0}, {10, 20, 0}, {11, 5, 50}},                {100, 40, 20},           18,  69,  96,  4, "せまいすきまも、すいすいとおりぬける。"},
    {13, "ギャングビィ",   2, 60, 24,  500,  10, 1, {{10, 60, 0}, {11, 10, 20}},                           {100, 40, 20},           19,  57,  96,  4, "こわもてだけど、じつはやさしい。"},
    {14, "ネコビィ",       2, 60, 100, 550,  0,  0, {{10, 20, 0}, {11, 10, 20}},                           {100, 80, 30, 5},        20,  32,  96,  5, "きまぐれで、ふらっとどこかへ行ってしまう。"},
    {15, "オンミョウビィ", 2, 60, 26,  600,  11, 1, {{11, 60, 0}, {12, 20, 0}, {14, 10, 20}},              {100, 60, 20, 3},        21,  83,  96,  5, "おふだのちからで、花のありかをうらなう。"},
    {16, "カッパビィ",     2, 60, 29,  660,  12, 1, {{12, 60, 0}, {13, 10, 20}, {15, 5, 50}},              {100, 50, 20, 3},        22,  66,  96,  5, "あたまのお皿がかわくと、元気がなくなる。"},
    {17, "シロビィ",       3, 60, 32,  720,  13, 1, {{13, 60, 0}, {16, 5, 50}},                            {100, 50, 20, 3},        23,  57,  96,  5, "まっしろなからだは、よごれしらず。"},
    {18, "ヒツビィ",       3, 60, 35,  780,  14, 1, {{14, 60, 0}, {15, 10, 20}, {17, 5, 50}},              {100, 40, 10},           24,  57,  96,  5, "もこもこの毛で、みんなをねむくさせる。"},
    {19, "マーメイビィ",   3, 60, 38,  840,  15, 1, {{15, 60, 0}, {16, 10, 20}, {18, 5, 50}},              {100, 40, 10},           25,  57,  96,  5, "海からやってきた、うたのじょうずなバズキン。"},
    {20, "ハムスビィ",     3, 30, 41,  920,  16, 1, {{16, 60, 0}, {15, 20, 0}, {19, 10, 20}, {24, 3, 80}}, {100, 40, 10, 5},        14,  73,  144, 6, "ほっぺにたねをいっぱいつめこむ。"},
    {21, "ピエロビィ",     3, 60, 44,  1000, 17, 1, {{17, 60, 0}, {18, 20, 0}, {19, 5, 50}},               {100, 40, 5},            27,  62,  96,  6, "いつもにこにこ、みんなをわらわせる。"},
    {22, "パンダビィ",     3, 60, 47,  1100, 18, 1, {{18, 60, 0}, {17, 20, 0}, {19, 5, 50}},               {100, 40, 5},            28,  62,  96,  6, "たけをかじって、ごろごろするのがすき。"},
    {23, "メタルビィ",     4, 60, 50,  1200, 19, 2, {{19, 60, 0}, {17, 20, 0}, {18, 10, 20}, {20, 5, 50}}, {100, 100, 80, 50, 30},  -20, 174, 96,  6, "からだがおもくて、ハニーはこぼしがち。"},
    {24, "スペースビィ",   4, 60, 53,  1300, 20, 1, {{20, 60, 0}, {21, 5, 50}, {22, 3, 80}},               {100, 40, 10},           30,  52,  96,  6, "星のむこうから、花をさがしにやってきた。"},
    {25, "ぬいぐるビィ",   4, 60, 100, 1400, 0,  0, {{20, 20, 0}, {21, 3, 80}},                            {100, 100, 50, 30, 5},   31,  33,  96,  7, "だきしめると、ふかふかでしあわせ。"},
    {26, "でかビィ",       4, 60, 56,  1500, 21, 1, {{21, 60, 0}, {22, 10, 20}, {25, 5, 50}},              {100, 60, 30},           32,  72,  96,  7, "からだは大きいけれど、気はちいさい。"},
    {27, "ゴリビィ",       4, 60, 59,  1600, 22, 1, {{22, 60, 0}, {23, 10, 20}, {26, 5, 50}},              {90, 60, 20},            33,  65,  96,  7, "むねをたたいて、ちからをじまんする。"},
    {28, "プリンセビィ",   4, 60, 62,  1700, 23, 1, {{23, 60, 0}, {27, 5, 50}, {24, 3, 80}},               {90, 60, 30},            34,  62,  96,  7, "ドレスがじまんの、おひめさま。"},
    {29, "ミクロビィ",     4, 30, 65,  1800, 24, 1, {{24, 60, 0}, {23, 10, 20}},                           {100, 60, 20, 10},       18,  67,  144, 7, "とってもちいさくて、さがすのがたいへん。"},
    {30, "グリズビィ",     4, 60, 68,  1900, 25, 1, {{25, 60, 0}, {26, 5, 50}},                            {90, 60, 20},            36,  56,  96,  7, "はちみつをひとりじめしたがる。"},
    {31, "ナイトビィ",     5, 60, 71,  2000, 26, 1, {{26, 60, 0}, {27, 5, 50}},                            {90, 60, 20},            37,  56,  96,  8, "ソードをかまえて、巣をまもる。"},
    {32, "ボスビィ",       5, 60, 74,  2200, 27, 1, {{27, 60, 0}, {28, 5, 50}},                            {90, 50, 20},            38,  53,  96,  8, "みんなをまとめる、たよれるリーダー。"},
    {33, "ライオビィ",     5, 60, 77,  2400, 28, 1, {{28, 60, 0}, {29, 5, 50}},                            {90, 50, 20},            39,  53,  96,  8, "たてがみをなびかせて、お花畑の王さまきどり。"},
    {34, "ロボビィ",       5, 60, 100, 2600, 0,  0, {{28, 10, 20}, {29, 5, 50}},                           {100, 100, 100, 80, 50}, 40,  32,  96,  9, "はかせがつくった、つかれしらずのロボット。"},
    {35, "ドラビィ",       5, 90, 80,  2800, 29, 2, {{29, 60, 0}, {28, 20, 0}, {30, 5, 50}},               {100, 80, 50, 10},       61,  104, 48,  8, "ちいさな火をふいて、たまごをあたためる。"},
    {36, "キングビィ",     5, 90, 85,  3000, 30, 2, {{30, 20, 0}, {28, 10, 20}, {29, 5, 50}},              {100, 100, 80, 50, 5},   63,  59,  48,  9, "おうかんをかぶった、バズキンの王さま。"},
    // clang-format on
};

BeeDataEntity* createSpecies(const SpeciesRow& row) {
    BeeDataEntity* bee = BeeDataEntity::create();
    if (!bee) return nullptr;
    bee->setId(row.id);
    bee->setName(row.name);
    bee->setRare(row.rare);
    bee->setInterval(row.interval);
    // Without an item the recipe holds a null treasure, and checkRecipe then decides by level
    // alone.
    BeeTreasure* needed =
        row.recipeItemId > 0 ? BeeTreasure::create(row.recipeItemId, row.recipeItemCount) : nullptr;
    bee->setRecipe(BeeRecipe::create(row.recipeLevel, row.recipeHoney, needed));
    for (const ItemRow& item : row.items)
        bee->addTreasureData(item.id, item.percent, item.releaseCnt);
    // Replaces the single 100 % draw that BeeDataEntity::init put in as a default.
    bee->setTreasureGetPersent(row.percents[0], row.percents[1], row.percents[2], row.percents[3],
                               row.percents[4]);
    bee->setStatusHoney(row.statusHoney);
    bee->setStatusItem(row.statusItem);
    bee->setStatusSpeed(row.statusSpeed);
    bee->setStatusRuckey(row.statusRuckey);
    bee->setComment(row.comment);
    return bee;
}

// Gives the start of a record's keys, such as "beeData_createList0_". It has to match what
// saveData builds for the same position, or saved records would not be found again.
std::string createListStem(int position) {
    return std::string(DEF_KEY_PREFIX) + pollen::stringFormat(DEF_KEY_CREATE_LIST, position);
}

}  // namespace

BeeDataManager* BeeDataManager::sharedInstance() {
    if (!s_sharedInstance) {
        auto* manager = new BeeDataManager();
        // After a failed init the shared pointer stays null, so the next call tries again from the
        // beginning.
        if (!manager->init()) {
            manager->release();
            return nullptr;
        }
        s_sharedInstance = manager;
    }
    return s_sharedInstance;
}

// Pointers to the manager must not be kept across this call. The next sharedInstance() builds a
// new one from the table, and loadData has to run again to bring back the progress.
void BeeDataManager::purgeSharedInstance() {
    if (s_sharedInstance) s_sharedInstance->release();
    s_sharedInstance = nullptr;
}

bool BeeDataManager::init() {
    if (!DataManager::init()) return false;
    m_createList.clear();
    for (const SpeciesRow& row : SPECIES) addData(createSpecies(row));
    // The first species is owned from the start. Its state is set before loading because loadData
    // uses the current state as the default when nothing is stored. It also means updateState
    // never announces this recipe as new.
    if (BeeDataEntity* first = getDataAtId(1)) first->setState(BEE_DATA_STATE_COLLECTED);
    return true;
}

// There is no check for duplicates or for the limit here. Callers have to stay within 20 records,
// since loadData reads no more than that.
void BeeDataManager::addCreateEntity(BeeCreateEntity* entity) {
    if (entity) m_createList.emplace_back(entity);
}

// Compares the object itself, not the species id, because several buzzkins of one species can be
// raised together. Removing drops the list's reference, so a caller that goes on using the record
// needs one of its own.
bool BeeDataManager::removeCreateEntity(BeeCreateEntity* entity) {
    auto it =
        std::find_if(m_createList.begin(), m_createList.end(),
                     [entity](const pollen::RefPtr<BeeCreateEntity>& e) { return e == entity; });
    if (it == m_createList.end()) return false;
    m_createList.erase(it);
    return true;
}

void BeeDataManager::saveData(bool flush) {
    saveData(true, true, flush);
}

void BeeDataManager::saveData(bool saveCreateList, bool saveSpecies, bool flush) {
    auto* store = pollen::UserDefault::getInstance();
    // The whole list is rewritten each time, since a removal moves later records to new positions.
    // Keys left over from a longer list stay in the store but do no harm: loading stops at the
    // saved count.
    if (saveCreateList) {
        StoreKey& at = m_saveKey.stem(DEF_KEY_PREFIX);
        store->setIntegerForKey(at(DEF_KEY_CREATE_LIST_CNT), static_cast<int>(m_createList.size()));
        int position = 0;
        for (const auto& entity : m_createList) {
            entity->saveData(at(DEF_KEY_CREATE_LIST, position++), false);
        }
    }
    if (saveSpecies) {
        // Species without changes return at once, so this loop writes only those marked as
        // updated.
        for (const auto& data : m_list) static_cast<BeeDataEntity*>(data.get())->saveData(false);
    }
    // The parts above are saved with flush off, so one request here covers them together.
    if (flush) store->flushInBackground();
}

void BeeDataManager::loadData() {
    // Cleared first so that loading twice does not double the records.
    m_createList.clear();
    const std::string countKey = std::string(DEF_KEY_PREFIX) + DEF_KEY_CREATE_LIST_CNT;
    int count = pollen::UserDefault::getInstance()->getIntegerForKey(countKey, 0);
    if (count < 0 || count > MAX_STORED_CREATE_LIST) {
        pollen::log("育成データの数が不正です。 (%s = %d)", countKey.c_str(), count);
        // A count of -3 becomes 0, and 50 becomes 20.
        count = count < 0 ? 0 : MAX_STORED_CREATE_LIST;
    }
    for (int i = 0; i < count; ++i) {
        const std::string stem = createListStem(i);
        BeeCreateEntity* entity = BeeCreateEntity::createWithLoadData(stem);
        if (!entity) continue;
        // A record of no known species cannot be raised or collected; keeping it would leave
        // a room taken for good.
        if (!getDataAtId(static_cast<unsigned>(entity->getId())) || entity->getId() <= 0) {
            pollen::log("育成データの種類が不正です。読み飛ばします。 (%sid = %d)", stem.c_str(),
                        entity->getId());
            // The list closes up over a skipped record. The next save of the raising list writes
            // the shorter count and new positions, which removes the bad record for good.
            continue;
        }
        m_createList.emplace_back(entity);
    }
    for (const auto& data : m_list) static_cast<BeeDataEntity*>(data.get())->loadData();
}

// Depends on the player's level and item counts, so it finds something new only after one of them
// has changed. It saves nothing itself.
bool BeeDataManager::updateState() {
    bool released = false;
    for (const auto& data : m_list) {
        auto* bee = static_cast<BeeDataEntity*>(data.get());
        // Only locked species are tested. Once released, a species stays open even if the items
        // its recipe needs are used up later.
        if (bee->getState() != BEE_DATA_STATE_LOCKED || !bee->checkRecipe()) continue;
        bee->setState(BEE_DATA_STATE_RELEASED);
        bee->setIsRecipeNew(true);
        bee->setIsUpdated(true);
        // Runs once for each species opened, so two recipes opening in the same call add the
        // message type twice.
        MsgManager::sharedInstance()->addType(MSG_TYPE_NEW_RECIPE);
        released = true;
    }
    return released;
}

// Released species do not count until their state becomes collected.
int BeeDataManager::getCollectCount() const {
    int count = 0;
    for (const auto& data : m_list) {
        if (static_cast<BeeDataEntity*>(data.get())->getState() == BEE_DATA_STATE_COLLECTED)
            ++count;
    }
    return count;
}

float BeeDataManager::getCollectRate() const {
    // An empty catalogue would otherwise divide 0 by 0. The result runs from 0 to 1: 9 collected
    // species out of 36 give 0.25.
    if (m_list.empty()) return 0.f;
    return static_cast<float>(getCollectCount()) / static_cast<float>(m_list.size());
}
