#pragma once
/// The scene the game is played in, reachable from everywhere through one shared instance
/// (none outside a game). Builds once the background, the home field, the information bar and
/// every panel, overlay and dialog, and shows and hides them on request; saves on timers,
/// follows the time of day for the sky, leads the first-play tutorial and leaves for the
/// title. The layers are owned through the scene graph; the shared instance holds a reference.

#include "Data/BeeCollection.h"
#include "core/Scene.h"

class BeeDataEntity;
class HNYGameBookDetailBeeLayer;
class HNYGameBookDetailItemLayer;
class HNYGameBookLayer;
class HNYGameInfoLayer;
class HNYGameMainLayer;
class HNYGameRecipeLayer;
class HNYGameShopLayer;
class HNYMsgLayer;
class HNYNewLayer;
class HNYStatusLayer;
class HNYTopDialogLayer;
class HNYTutorialLayer;
class TreasureDataEntity;

enum GameState {
    GAME_STATE_NONE = 0,
    GAME_STATE_PLAY = 1,
};

enum TutorialType {
    TUTORIAL_TYPE_NONE = 0,
    TUTORIAL_TYPE_FIRST = 1,
};

class HNYGameScene : public pollen::Scene {
public:
    // Children of the scene (tag and z-order are the same number).
    static constexpr int TAG_BG_LAYER = 0;
    static constexpr int TAG_MAIN_LAYER = 1;
    static constexpr int TAG_INFO_LAYER = 2;
    static constexpr int TAG_SHOP_LAYER = 11;
    static constexpr int TAG_RECIPE_LAYER = 12;
    static constexpr int TAG_BOOK_LAYER = 13;
    static constexpr int TAG_STATUS_LAYER = 14;
    static constexpr int TAG_BOOK_DETAIL_BEE_LAYER = 21;
    static constexpr int TAG_BOOK_DETAIL_ITEM_LAYER = 22;
    static constexpr int TAG_NEW_BEE_LAYER = 23;
    static constexpr int TAG_MSG_LAYER = 24;
    static constexpr int TAG_TUTORIAL_LAYER = 31;
    static constexpr int TAG_PRESENT_LAYER = 32;
    /// The background's field bee area, the parent of buzzkins out in the flower field.
    static constexpr int TAG_BG_BEE_AREA = 102;

    // Seconds.
    static constexpr float SAVE_INTERVAL = 60.f;
    static constexpr float PLAY_SEC_INTERVAL = 30.f;
    static constexpr float SKY_INTERVAL = 60.f;
    static constexpr float START_DELAY = 0.2f;
    static constexpr int TUTORIAL_NEXT_INTERVAL = 5;
    /// The last tutorial step with a text; the step after it ends the tutorial.
    static constexpr int TUTORIAL_LAST_STEP = 7;
    /// Pictures the layers load while the scene is built (the fonts' pages and the
    /// skeletons'), decoded side by side before it is.
    static constexpr const char* PICTURES[] = {"fnt_24.png",        "fnt_24_b_stroke.png",
                                               "fnt_36_stroke.png", "fnt_total_score.png",
                                               "game_buzzkin.png",  "game_levelup.png"};

    /// The current game scene, or null.
    static HNYGameScene* sharedInstance();
    /// Drops the current one, creates a new scene and keeps a reference to it.
    static HNYGameScene* createSharedInstance();
    static void clearSharedInstance();
    /// A scene that is not shared.
    static HNYGameScene* create();

    ~HNYGameScene() override;
    bool init() override;
    /// Save timers, the foreground observer and the start of play after 0.2 s.
    void onEnter() override;
    void onExit() override;
    /// Observer of "notificationEnterForeground": the sky at once, then the daily gift.
    virtual void onForeGround(pollen::Ref* object);

    // --- Layers (null when the scene has none of that kind) -------------------------------
    /// The background (HNYGameBgLayer), or a bare stand-in holding only the field bee area.
    pollen::Node* getBgLayer() const;
    HNYGameMainLayer* getMainLayer() const;
    HNYGameInfoLayer* getInfoLayer() const;
    HNYGameShopLayer* getShopLayer() const;
    HNYGameRecipeLayer* getRecipeLayer() const;
    HNYGameBookLayer* getBookLayer() const;
    HNYStatusLayer* getStatusLayer() const;
    HNYGameBookDetailBeeLayer* getBookDetailBeeLayer() const;
    HNYGameBookDetailItemLayer* getBookDetailItemLayer() const;
    HNYNewLayer* getNewBeeLayer() const;
    HNYMsgLayer* getMsgLayer() const;
    HNYTutorialLayer* getTutorialLayer() const;
    HNYTopDialogLayer* getPresentLayer() const;
    /// The background's field bee area (tag 102), or null.
    pollen::Node* getBgBeeAreaSpr() const;

    // --- Panels (the information bar opens them, their close buttons close them) ---------
    virtual void showShop();
    virtual void hideShop();
    virtual void showRecipe();
    virtual void hideRecipe();
    virtual void showBook();
    virtual void hideBook();
    virtual void showStatus();
    virtual void hideStatus();
    virtual void showBookDetail(BeeDataEntity* bee);
    virtual void hideBookDetail();
    virtual void showBookDetailItem(TreasureDataEntity* item);
    virtual void hideBookDetailItem();
    virtual void hideNewBee();

    // --- Play -----------------------------------------------------------------------------
    int getGameState() const { return m_gameState; }
    bool getIsStarted() const { return m_isStarted; }
    bool getIsLeaving() const { return m_isLeaving; }
    /// Makes the information bar visible.
    virtual void updateLayer(int gameState);
    /// Passes the sky of the local time of day to the background and the information bar.
    virtual void updateSky();
    /// Leaves for the title once: saves everything, submits the ranking and cross-fades.
    virtual void onGotoTop();
    /// Stops the background music.
    virtual void endGame();
    /// Shows or hides the information bar's status plate.
    virtual void setInfoVisible(bool visible);

    // --- Tutorial -------------------------------------------------------------------------
    virtual void startTutorial(int type);
    /// Shows `step` of tutorial `type`; ignored unless it is the step right after the last.
    virtual void nextTutorial(int type, int step);
    virtual void endTutorial(int type);
    /// The next step after `seconds`, and the one after it another interval later; a request
    /// while that runs only changes the interval.
    virtual void setNextInterval(int seconds);
    virtual void onSetNextInterval(float dt);
    int getTutorialType() const { return m_tutorialType; }
    int getTutorialStep() const { return m_tutorialStep; }

    // --- Information bar: what the home field shows on it ---------------------------------
    virtual void updateInfoLevel();
    virtual void updateInfoNextLevelExpByScale(float scale);
    virtual void updateInfoShopNew(bool withSound);
    virtual void updateInfoBookNew(bool withSound);
    virtual void updateInfoRecipeNew(bool withSound);
    virtual void updateInfoRooms();
    virtual void showInfoBeeCollection(BeeCollection* collection);
    /// The trip result the information bar was last asked to show, or null.
    BeeCollection* getLastBeeCollection() const { return m_lastBeeCollection.get(); }

private:
    void addLayers();
    void onStart(float dt);
    void onSaveAllData(float dt);
    void onSavePlaySec(float dt);
    void onUpdateSky(float dt);
    void showTutorialStep(int step);
    /// Whether a buzzkin on the field is back at its spot or arriving there.
    bool hasReturnedBee() const;

    bool m_isLeaving = false;
    bool m_isStarted = false;
    bool m_isObserving = false;
    int m_gameState = GAME_STATE_NONE;
    int m_tutorialType = TUTORIAL_TYPE_NONE;
    int m_tutorialStep = 0;
    pollen::RefPtr<BeeCollection> m_lastBeeCollection;
};
