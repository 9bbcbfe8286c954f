#pragma once
/// A player's finger for headless runs. From the title (through the how-to screen on a first
/// start) into the game, then turns of play through the game's own buttons, panels and
/// dialogs: it closes the daily gift and the new-species card, follows the tutorial as it
/// asks, collects the buzzkins that came back, taps growing ones, makes new ones from the
/// recipe panel and buys in the shop through its confirmation dialog. It reads the game's
/// records only to decide, as a player reads the screen; every change goes through a touch.

#include <cstddef>
#include <vector>

#include "core/Types.h"

namespace pollen {
class HeadlessHost;
class Node;
}  // namespace pollen
class HNYGameRecipeLayer;
class HNYGameScene;
class RecipeMenuItem;
class ScrollSprite;
class TabFrameLayer;

namespace desktop {

class PlatformStandIn;

/// What the bot did and bought since it was made.
struct BotTally {
    int buzzkinsMade = 0;
    int giftsTaken = 0;
    int rooms = 0;
    int nestLevels = 0;
    int flowerFieldLevels = 0;
    int diamondsForHoney = 0;
    int honeyPacks = 0;
    int itemBoosts = 0;
    int secretRecipes = 0;
};

class PlayerBot {
public:
    /// Virtual seconds between the starts of two turns.
    static constexpr double TURN_SECONDS = 3.0;
    /// How often, in seconds of play, the bot looks into the shop (and at every session start).
    static constexpr double SHOP_INTERVAL_SECONDS = 120.0;
    /// Growing buzzkins tapped per turn (a tap brings one 0.2 s on), and only while the nest
    /// holds few: then a tap is a good share of a trip, later the finger has collecting to do.
    static constexpr int GROWING_TAPS_PER_TURN = 1;
    static constexpr int GROWING_TAPS_UP_TO_BUZZKINS = 6;
    /// The recipe panel is opened once the free rooms reach the rooms divided by this (at least
    /// one): rooms are filled several at a time, not one by one as buzzkins leave.
    static constexpr int ROOMS_PER_REFILL_DIVISOR = 2;

    /// `platform`, when given, has its recorded requests dropped every turn.
    PlayerBot(pollen::HeadlessHost& host, PlatformStandIn* platform = nullptr);

    /// Frames between the bot's touches last this long (1/60 s unless set); touches always
    /// run frames of 1/60 s.
    void setIdleFrameSeconds(double seconds) { m_idleFrameSeconds = seconds; }

    /// Launches the application on first use, then plays `seconds` of virtual time in turns.
    void play(double seconds);
    /// At the start of a session: lets the game catch up, closes what it shows, and collects
    /// every buzzkin back at its spot in one sweep. Returns the honey they brought.
    long long startSession();
    /// The next turn looks into the shop.
    void visitShopSoon() { m_secondsSinceShop = SHOP_INTERVAL_SECONDS; }

    bool isInGame() const;
    const BotTally& tally() const { return m_tally; }

private:
    void launch();
    void turn();
    double now() const;
    void idle(double seconds);

    // Touches, in design points; each phase runs one frame.
    void tapAt(float x, float y);
    bool tapNode(pollen::Node* node);
    /// A finger drawn through the points, one frame each; false when there are none.
    bool sweep(const std::vector<pollen::Vec2>& points);

    bool pressStart();
    bool closeOverlays(HNYGameScene* game);
    long long collectReturned(HNYGameScene* game);
    void tapGrowing(HNYGameScene* game);
    void makeBuzzkins(HNYGameScene* game);
    void makeInOpenPanel(HNYGameScene* game);
    RecipeMenuItem* chooseRecipe(HNYGameRecipeLayer* panel, bool preferInView);
    /// False when the shop button could not be pressed.
    bool visitShop(HNYGameScene* game);
    void buyUpgrades(HNYGameScene* game);
    void spendDiamonds(HNYGameScene* game);
    bool buyCard(HNYGameScene* game, int tab, unsigned int entryId);
    bool closePanel(TabFrameLayer* panel);
    /// Drags the list until the node's centre is inside its view; false when it cannot.
    bool scrollIntoView(ScrollSprite* list, pollen::Node* node);

    pollen::HeadlessHost& m_host;
    PlatformStandIn* m_platform;
    double m_idleFrameSeconds;
    double m_secondsSinceShop = SHOP_INTERVAL_SECONDS;
    size_t m_nextGrowingTap = 0;
    BotTally m_tally;
};

}  // namespace desktop
