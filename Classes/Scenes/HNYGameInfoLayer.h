#pragma once
/// The game scene's head-up layer: level and experience gauge, honey and diamonds, buzzkins
/// against rooms, the three boost timers, the five menu buttons with their new marks, the
/// pot's front with each collection's result, and the time-of-day tint. Takes the Back key:
/// saves and submits the ranking before the quit dialog. Children live in the scene graph.

#include <array>

#include "Common/TimeEntity.h"
#include "Scenes/HNYBaseLayer.h"
#include "core/Types.h"

class BeeCollection;
class BitmapFontLabel;

namespace pollen {
class LayerColor;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace pollen

class HNYGameInfoLayer : public HNYBaseLayer {
public:
    // Children of the layer (tag and z-order are the same number).
    static constexpr int TAG_POT_FRONT = 0;
    static constexpr int TAG_TINT = 1;
    static constexpr int TAG_RESULT = 2;
    static constexpr int TAG_MENU = 5;
    static constexpr int TAG_STATUS = 12;
    static constexpr int TAG_TIME_SPEED = 20;
    static constexpr int TAG_TIME_ITEM = 23;
    static constexpr int TAG_TIME_ENERGY = 26;
    static constexpr int TAG_RECIPE_NEW = 29;
    static constexpr int TAG_BOOK_NEW = 30;
    static constexpr int TAG_SHOP_NEW = 31;
    static constexpr int TAG_BANNER = 34;
    // Inside a boost timer: its tag + these.
    static constexpr int TIME_LABEL_HOURS = 1;
    static constexpr int TIME_LABEL_SECONDS = 2;
    // Inside the status plate.
    static constexpr int TAG_EXP_BAR = 13;
    static constexpr int TAG_EXP_BAR_FRAME = 14;
    static constexpr int TAG_HONEY_LABEL = 15;
    static constexpr int TAG_DIAMOND_LABEL = 16;
    static constexpr int TAG_LEVEL_LABEL = 17;
    static constexpr int TAG_ROOMS_LABEL = 18;
    static constexpr int TAG_BEE_COUNT_LABEL = 19;
    // Menu buttons.
    static constexpr int TAG_BTN_MAKE = 7;
    static constexpr int TAG_BTN_BOOK = 8;
    static constexpr int TAG_BTN_SHOP = 9;
    static constexpr int TAG_BTN_HELP = 10;
    static constexpr int TAG_BTN_HOME = 11;

    static constexpr float TIME_INTERVAL = 0.1f;
    static constexpr pollen::Color3B TINT_DAY_COLOR{220, 140, 50};
    static constexpr pollen::Color3B TINT_NIGHT_COLOR{50, 100, 200};
    static constexpr int TINT_MAX_OPACITY = 50;

    static HNYGameInfoLayer* create();
    ~HNYGameInfoLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    /// Saves everything and submits the ranking, then asks whether to quit.
    void keyBackClicked() override;

    /// The handler of the five buttons, by the sender's tag.
    virtual void onItemClicked(pollen::Ref* item);

    virtual void updateLevel(int level);
    /// x is the fraction of the level done (0..1): gauge width and yellow-to-orange colour.
    virtual void updateNextLevelExpByScale(float x);
    /// Spendable balances with their units.
    virtual void updateMoney();
    virtual void updateDiamond();
    virtual void onUpdateMoney(pollen::Ref* object);
    virtual void onUpdateDiamond(pollen::Ref* object);
    /// Buzzkins being raised against rooms bought.
    virtual void updateRooms();
    /// Runs the boost timers now and every 0.1 s while a boost is running.
    virtual void updateTime();
    virtual void onUpdateTime(float dt);
    /// Each mark follows its player-record flag; a mark that appears pops, with the sound
    /// when `withSound` is set.
    virtual void updateRecipeNew(bool withSound);
    virtual void updateBookNew(bool withSound);
    virtual void updateShopNew(bool withSound);
    /// The tint for a sky type and the fraction (0..1) of its last hour gone by.
    virtual void updateSky(int type, float x);
    /// Shows or hides the status plate.
    virtual void setInfoVisible(bool visible);
    /// Pops the collection's result up over the pot.
    virtual void showBeeCollection(BeeCollection* collection);
    /// Enables every button, then disables those the tutorial step does not allow.
    virtual void setTutorialEnable(int tutorialType, int step);
    virtual void resetTutorialEnable();
    virtual void updateBtn(int touchState);

    /// Where the index-th running boost timer stands (0 to 2).
    virtual pollen::Vec2 getTimePos(int index) const;
    BitmapFontLabel* getStatusLabel(int tag) const;
    pollen::Sprite* getTimeSpr(int tag) const;
    pollen::MenuItemSprite* getButton(int tag) const;

private:
    void addTimer(int tag, const char* frame);
    void addButton(pollen::Menu* menu, int tag, const char* normal, const char* disabled, float x);
    void addNewMark(int tag, int buttonTag, float rise);
    void updateNewMark(int tag, bool flag, bool withSound);
    /// Shows the timer with the time left of the first boost, at the next free place;
    /// returns whether the boost is running.
    bool updateTimer(int tag, const TimeEntityArray& entries, long now, int place);

    pollen::Vec2 m_centerPos;
    std::array<pollen::Vec2, 3> m_timePositions;
    bool m_isObserving = false;
};
