#pragma once
/// Base of the full-screen layers (title, how-to, information bar): touches and the Back key
/// on; the Back key asks through the device bridge whether to quit, and a yes quits.

#include "core/Layer.h"

constexpr int EXIT_DIALOG_TAG = 10001;

class HNYBaseLayer : public pollen::Layer {
public:
    static HNYBaseLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    /// Observer of "notificationResultDialog"; `object` is a NotificationDialogValue.
    virtual void onResultDialog(pollen::Ref* object);
};
