/*
 * Adds the gift dialog as a child and at once checks whether today's gift is due, so creating the
 * layer is enough to grant it. The check turns the login count into a day of the cycle, looks that
 * day up in a fixed table, credits pieces and diamonds to two separate records, saves both and
 * hands the day to the dialog.
 */
#include "Scenes/HNYTopDialogLayer.h"

#include "Common/HNYGameManager.h"
#include "core/Log.h"

namespace {

const HNYTopDialogLayer::Present CYCLE[HNYTopDialogLayer::CYCLE_DAYS] = {
    {PRESENT_TYPE_DIAMOND_PIECE_1, 0, 1}, {PRESENT_TYPE_DIAMOND_PIECE_2, 0, 2},
    {PRESENT_TYPE_DIAMOND_PIECE_1, 0, 1}, {PRESENT_TYPE_DIAMOND_PIECE_1, 0, 1},
    {PRESENT_TYPE_DIAMOND_1, 1, 0},       {PRESENT_TYPE_DIAMOND_PIECE_1, 0, 1},
    {PRESENT_TYPE_DIAMOND_PIECE_2, 0, 2}, {PRESENT_TYPE_DIAMOND_PIECE_1, 0, 1},
    {PRESENT_TYPE_DIAMOND_PIECE_1, 0, 1}, {PRESENT_TYPE_DIAMOND_2, 2, 0},
};

}  // namespace

HNYTopDialogLayer::Present HNYTopDialogLayer::getPresent(int day) {
    if (day < 1 || day > CYCLE_DAYS) return CYCLE[0];
    return CYCLE[day - 1];
}

// Count 10 gives 9 % 10 + 1 = 10 and count 11 gives 1 again. Count 0 leaves a remainder of -1,
// which is raised to 9 and so gives day 10.
int HNYTopDialogLayer::getCycleDay(int loginCount) {
    // A damaged count below 1 still lands inside the cycle.
    const int rest = (loginCount - 1) % CYCLE_DAYS;
    return (rest < 0 ? rest + CYCLE_DAYS : rest) + 1;
}

HNYTopDialogLayer* HNYTopDialogLayer::create() {
    return pollen::createWithInit<HNYTopDialogLayer>();
}

bool HNYTopDialogLayer::init() {
    if (!pollen::Layer::init()) return false;
    GiftDialogSprite* dialog = GiftDialogSprite::create();
    if (!dialog) return false;
    addChild(dialog, TAG_GIFT_DIALOG, TAG_GIFT_DIALOG);
    // Must follow addChild, because checkPresent finds the dialog by its tag.
    checkPresent();
    return true;
}

GiftDialogSprite* HNYTopDialogLayer::getGiftDialog() const {
    return dynamic_cast<GiftDialogSprite*>(getChildByTag(TAG_GIFT_DIALOG));
}

void HNYTopDialogLayer::checkPresent() {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    HNYCommonInfoEntity* common = manager->getCommonEt();
    HNYMoneyInfoEntity* diamond = manager->getDiamondEt();
    if (!common || !diamond) return;
    if (!common->isDailyLogin()) return;

    const int count = common->addLoginCnt();
    const int day = getCycleDay(count);
    pollen::log("ログイン回数：%d", count);

    const Present present = getPresent(day);
    if (present.pieces > 0) common->addDiamondPiece(present.pieces);
    if (present.diamonds > 0) diamond->addMoney(present.diamonds);
    // Runs after the day's pieces are added, so they count towards this exchange.
    if (common->changeDiamondFromPiece()) diamond->addMoney(1);

    common->updateLoginTime();
    diamond->saveData(false);
    common->saveData(true);

    if (GiftDialogSprite* dialog = getGiftDialog()) dialog->show(day, present.type);
}
