#pragma once
/// The title screen: start, ranking, sound switch, how-to and one button per enabled social
/// network, a balloon while today's social-post gift is still available, and the version.

#include "Scenes/HNYBaseLayer.h"
#include "core/Types.h"

namespace pollen {
class Menu;
}

class HNYTopLayer : public HNYBaseLayer {
public:
    enum ChildTag {
        TAG_MAIN_MENU = 1,
        TAG_ICON_MENU = 2,
        TAG_SNS_MENU = 3,
        TAG_SNS_COMMENT = 4,
        TAG_SOUND_STATUS = 5,
        TAG_BACKGROUND = 6,
        TAG_VERSION = 7,
    };
    /// Items of the main menu (TAG_MAIN_MENU) and the icon menu (TAG_ICON_MENU); the social
    /// buttons carry their network's number.
    enum ItemTag {
        TAG_RANK_BUTTON = 1,
        TAG_START_BUTTON = 2,
        TAG_SOUND_BUTTON = 1,
        TAG_HOWTO_BUTTON = 2,
    };
    static constexpr const char* VERSION = "1.1.5";

    static HNYTopLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onGameTapped(pollen::Ref* sender);
    void onHowtoTapped(pollen::Ref* sender);
    void onRankTapped(pollen::Ref* sender);
    void onSoundTapped(pollen::Ref* sender);
    void onSnsTapped(pollen::Ref* sender);
    /// The overlay over the sound button shows on or off.
    void updateSoundStatus(bool isSound);

    bool getIsLeaving() const { return m_isLeaving; }

private:
    void addSnsButtons(pollen::Menu* menu, int& made);

    bool m_isLeaving = false;
    pollen::Vec2 m_centerPos;
};
