/*
 * Asks before quitting: the Back key opens a dialog, and its answer returns later as a
 * notification that onResultDialog handles. The layer listens only between onEnter and onExit.
 */
#include "Scenes/HNYBaseLayer.h"

#include "Common/NotificationDialogValue.h"
#include "Common/OsUtils.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"

HNYBaseLayer* HNYBaseLayer::create() {
    return pollen::createWithInit<HNYBaseLayer>();
}

bool HNYBaseLayer::init() {
    if (!pollen::Layer::init()) return false;
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void HNYBaseLayer::onEnter() {
    pollen::Layer::onEnter();
    pollen::NotificationCenter::getInstance()->addObserver(
        this, POLLEN_CALLFUNCO_SELECTOR(HNYBaseLayer::onResultDialog), NOTIFICATION_RESULT_DIALOG,
        nullptr);
}

void HNYBaseLayer::onExit() {
    // Pairs with addObserver in onEnter; otherwise the centre could call a layer that is gone, or
    // call it twice after it enters again.
    pollen::NotificationCenter::getInstance()->removeObserver(this, NOTIFICATION_RESULT_DIALOG);
    pollen::Layer::onExit();
}

void HNYBaseLayer::keyBackClicked() {
    pollen::log("keyBackClicked()");
    OsUtils::sharedUtils()->showDialog("アプリの終了", "アプリを終了してもよろしいですか？", "はい",
                                       "いいえ", EXIT_DIALOG_TAG);
}

void HNYBaseLayer::onResultDialog(pollen::Ref* object) {
    auto* value = dynamic_cast<NotificationDialogValue*>(object);
    // Other dialogs may answer through the same notification, so the tag has to match before a yes
    // counts.
    if (!value || value->getTag() != EXIT_DIALOG_TAG || !value->getIsOk()) return;
    OsUtils::sharedUtils()->runExit();
}
