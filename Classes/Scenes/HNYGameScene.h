#pragma once
/// The scene the game is played in, reachable from everywhere through one shared instance
/// (none outside a game). Holds the home field, the information bar and the background.
///
/// For now it carries only what the home field, the background and the information bar ask
/// of it: the three layers, the game state, the first-play tutorial's step order (without its
/// overlay yet) and the information bar operations the home field calls, forwarded to the bar.
/// Panels, dialogs, save timers, sky and music are still to come.

#include "Data/BeeCollection.h"
#include "core/Scene.h"

class HNYGameInfoLayer;
class HNYGameMainLayer;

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
    static constexpr int TAG_BG_LAYER = 0;
    static constexpr int TAG_MAIN_LAYER = 1;
    static constexpr int TAG_INFO_LAYER = 2;
    /// The background's field bee area, the parent of buzzkins out in the flower field.
    static constexpr int TAG_BG_BEE_AREA = 102;

    /// The current game scene, or null.
    static HNYGameScene* sharedInstance();
    /// Drops the current one, creates a new scene and keeps a reference to it.
    static HNYGameScene* createSharedInstance();
    static void clearSharedInstance();
    /// A scene that is not shared.
    static HNYGameScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // --- Layers ---------------------------------------------------------------------------
    HNYGameMainLayer* getMainLayer() const;
    /// The background (HNYGameBgLayer), or a bare stand-in holding only the field bee area.
    pollen::Node* getBgLayer() const;
    HNYGameInfoLayer* getInfoLayer() const;
    /// The background's field bee area (tag 102), or null.
    pollen::Node* getBgBeeAreaSpr() const;

    // --- Play -----------------------------------------------------------------------------
    int getGameState() const { return m_gameState; }

    // --- Tutorial -------------------------------------------------------------------------
    virtual void startTutorial(int type);
    /// Shows `step` of tutorial `type`; ignored unless it is the step right after the last.
    virtual void nextTutorial(int type, int step);
    virtual void endTutorial(int type);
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
    void onStart(float dt);

    bool m_isStarted = false;
    int m_gameState = GAME_STATE_NONE;
    int m_tutorialType = TUTORIAL_TYPE_NONE;
    int m_tutorialStep = 0;
    pollen::RefPtr<BeeCollection> m_lastBeeCollection;
};
