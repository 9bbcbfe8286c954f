/*
 * Holds the item list and passes saving and loading on to each record. init() sets only the design
 * data; progress appears after a separate loadData(). Ids are part of the store keys, so
 * renumbering an item would attach saved progress to a different one.
 */
#include "Data/TreasureDataManager.h"

#include "core/UserDefault.h"

namespace {
TreasureDataManager* s_sharedInstance = nullptr;
}

TreasureDataManager* TreasureDataManager::sharedInstance() {
    if (!s_sharedInstance) {
        auto* manager = new TreasureDataManager();
        if (!manager->init()) {
            // Drops the half-built manager and leaves the static pointer null, so the next call
            // starts over.
            manager->release();
            return nullptr;
        }
        s_sharedInstance = manager;
    }
    return s_sharedInstance;
}

void TreasureDataManager::purgeSharedInstance() {
    if (s_sharedInstance) s_sharedInstance->release();
    s_sharedInstance = nullptr;
}

bool TreasureDataManager::init() {
    if (!DataManager::init()) return false;
    // The third argument is the experience. It equals the id up to item 10 and then runs ahead: 12
    // for item 11, 61 for item 30.
    addTreasure(1, "にんじん", 1, "よくみかける野菜。");
    addTreasure(2, "ネクタイ", 2, "きちんとしめると、気がひきしまる。");
    addTreasure(3, "ゼリー", 3, "ぷるぷるで、つるんとおいしい。");
    addTreasure(4, "リンゴ", 4, "まっかにじゅくした、あまい果物。");
    addTreasure(5, "しゅりけん", 5, "シノビィのだいじな道具。");
    addTreasure(6, "ぼうし", 6, "おでかけのおともに。");
    addTreasure(7, "ほね", 7, "イヌビィのたからもの。");
    addTreasure(8, "ろうそく", 8, "ゆらゆらゆれる、ちいさな灯り。");
    addTreasure(9, "パン", 9, "やきたてで、ふっくらいいにおい。");
    addTreasure(10, "サングラス", 10, "かけるだけで、ちょっとつよそう。");
    addTreasure(11, "おふだ", 12, "ふしぎな力がやどっている。");
    addTreasure(12, "きゅうり", 13, "カッパビィのだいこうぶつ。");
    addTreasure(13, "アイス", 14, "とけないうちにめしあがれ。");
    addTreasure(14, "くさ", 16, "ヒツビィがもぐもぐたべる。");
    addTreasure(15, "かい", 17, "耳をあてると、海の音がする。");
    addTreasure(16, "たね", 18, "まいたら、なにが咲くかな。");
    addTreasure(17, "トランプ", 20, "ピエロビィのてじなの道具。");
    addTreasure(18, "たけ", 22, "パンダビィのおやつ。");
    addTreasure(19, "チョコ", 23, "あまくて、ちょっぴりほろにが。");
    addTreasure(20, "ロケット", 26, "これにのれば、星までひとっとび。");
    addTreasure(21, "キャンディ", 30, "口の中でころころころがそう。");
    addTreasure(22, "バナナ", 32, "ゴリビィが目をかがやかせる。");
    addTreasure(23, "くつ", 34, "ぴったりのくつで、どこまでも。");
    addTreasure(24, "マカロン", 36, "カラフルでかわいいおかし。");
    addTreasure(25, "ドーナツ", 38, "まんなかのあなが気になる。");
    addTreasure(26, "ソード", 40, "ピカピカにみがかれたつるぎ。");
    addTreasure(27, "ケーキ", 44, "とくべつな日のごちそう。");
    addTreasure(28, "にく", 48, "ほねつきの、ワイルドなごちそう。");
    addTreasure(29, "たまご", 57, "なにが生まれるのかな。");
    addTreasure(30, "おうかん", 61, "王さまのあかし。キラキラかがやく。");
    return true;
}

void TreasureDataManager::addTreasure(unsigned int id, const char* name, int exp,
                                      const char* comment) {
    TreasureDataEntity* treasure = TreasureDataEntity::create();
    // An item that cannot be made is left out of the list, and so out of the collection rate too.
    if (!treasure) return;
    treasure->setId(id);
    treasure->setName(name);
    treasure->setExp(exp);
    treasure->setComment(comment);
    addData(treasure);
}

// Each record is told not to flush, or every changed item would start a flush of its own. The one
// after the loop runs even if no item had changed.
void TreasureDataManager::saveData(bool flush) {
    for (const auto& data : m_list) static_cast<TreasureDataEntity*>(data.get())->saveData(false);
    if (flush) pollen::UserDefault::getInstance()->flushInBackground();
}

void TreasureDataManager::loadData() {
    for (const auto& data : m_list) static_cast<TreasureDataEntity*>(data.get())->loadData();
}

int TreasureDataManager::getCollectCount() const {
    int count = 0;
    for (const auto& data : m_list) {
        // Goes by the state, not the amount held, so an item that was found and used up still
        // counts.
        if (static_cast<TreasureDataEntity*>(data.get())->getState() == TREASURE_DATA_STATE_FOUND)
            ++count;
    }
    return count;
}

float TreasureDataManager::getCollectRate() const {
    // Avoids dividing 0 by 0. With 12 of 30 items found the rate is 0.4; the casts keep the
    // division from being cut to a whole number.
    if (m_list.empty()) return 0.f;
    return static_cast<float>(getCollectCount()) / static_cast<float>(m_list.size());
}
