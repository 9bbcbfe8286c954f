#pragma once
/// The full-screen card that presents a newly found buzzkin species, with buttons to post it
/// to the social networks the device offers and a bobbing hint bubble while today's posting
/// gift is still to be had. Hidden between discoveries. The card pops in, and its buttons take
/// no tap until a moment after: the card opens under a finger that is busy collecting.

#include <string>

#include "core/Layer.h"

class BeeDataEntity;
class BitmapFontLabel;

namespace pollen {
class Menu;
class MenuItemSprite;
class SkeletonNode;
class Sprite;
}  // namespace pollen

class HNYNewLayer : public pollen::Layer {
public:
    /// Tag and z-order in the game scene.
    static constexpr int SCENE_TAG = 23;
    static constexpr int TAG_CARD = 1;
    static constexpr int TAG_MENU = 2;
    static constexpr int TAG_CLOSE = 3;
    static constexpr int TAG_SNS_TWITTER = 4;
    static constexpr int TAG_SNS_FACEBOOK = 5;
    static constexpr int TAG_SNS_LINE = 6;
    static constexpr int TAG_NUMBER = 7;
    static constexpr int TAG_NAME = 8;
    static constexpr int TAG_FRAME = 9;
    static constexpr int TAG_PICTURE = 10;
    static constexpr int TAG_HINT = 11;
    static constexpr int TAG_ANIMATION = 12;
    static constexpr int TOUCH_PRIORITY_BACK = -130;
    static constexpr int TOUCH_PRIORITY_BUTTONS = -131;
    static constexpr float POP_START_SCALE = 0.8f;
    static constexpr float POP_SECONDS = 0.15f;
    /// From the end of the pop-in to the first tap the buttons take.
    static constexpr float TAP_DELAY_SECONDS = 0.5f;

    static HNYNewLayer* create();
    bool init() override;

    /// Presents the next queued species; nothing when none is queued.
    virtual void show();
    virtual void hide();
    virtual void updateData(BeeDataEntity* bee);
    void onItemClick(pollen::Ref* sender);
    void onCloseClick(pollen::Ref* sender);

    bool getIsSnsEnable() const { return m_isSnsEnable; }
    const std::string& getBeeName() const { return m_beeName; }
    pollen::Menu* getMenu() const;
    pollen::MenuItemSprite* getButton(int tag) const;
    /// The buttons take taps (the pop-in and the moment after it are over).
    bool getIsTakingTaps() const;

private:
    void addSnsButton(pollen::Menu* menu, int tag, int snsType, const char* normal,
                      const char* selected, float& x);
    void popIn();
    void onPopInEnd();

    bool m_isSnsEnable = false;
    std::string m_beeName;
};
