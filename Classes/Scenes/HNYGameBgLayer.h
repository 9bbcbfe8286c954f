#pragma once
/// The game scene's bottom layer: the sky that follows the time of day, a drifting band of
/// clouds, the ground, the flowers of the flower field, the tree and the back of the honey
/// pot, with the field bee area (where buzzkins gather) between the ground and the tree.
/// The layer owns its children through the scene graph; positions are design points.

#include "core/Layer.h"

namespace pollen {
class Node;
class Sprite;
}  // namespace pollen

enum SkyType {
    SKY_TYPE_DAY = 0,
    SKY_TYPE_EVENING = 1,
    SKY_TYPE_NIGHT = 2,
};

/// The sky at one time of day: its type, the background's fade-in of the next sky (0..255)
/// and the information bar's tint fraction (0..1, in hundredths).
struct SkyState {
    int type = SKY_TYPE_DAY;
    unsigned char opacity = 0;
    float fraction = 0.f;
};

class HNYGameBgLayer : public pollen::Layer {
public:
    static constexpr int TAG_BATCH_BACK = 0;
    static constexpr int TAG_SKY_LOWER = 1;
    static constexpr int TAG_SKY_UPPER = 2;
    static constexpr int TAG_CLOUD = 3;
    static constexpr int TAG_GROUND = 11;
    static constexpr int TAG_FLOWER_FIRST = 101;
    static constexpr int FLOWER_COUNT = 4;
    /// The highest flower-field level with flowers of its own ("game_flower_05.png").
    static constexpr int MAX_GROUND_LEVEL = 6;
    static constexpr int TAG_BEE_AREA = 102;
    static constexpr int TAG_WHITE = 103;
    static constexpr int TAG_BATCH_FRONT = 201;
    static constexpr int TAG_TREE = 202;
    static constexpr int TAG_BRANCH = 203;
    static constexpr int TAG_POT_BACK = 205;
    /// Seconds a cloud takes to drift one window width.
    static constexpr float CLOUD_DRIFT_SECONDS = 300.f;
    /// How much lower the field sits on a short (480-point) screen.
    static constexpr float SHORT_SCREEN_DROP = 44.f;

    /// The sky at a local hour (0..23) and minute (0..59); out-of-range values are clamped.
    static SkyState skyStateAt(int hour, int minute);
    /// The sky at the clock's current local time.
    static SkyState currentSkyState();

    static HNYGameBgLayer* create();
    bool init() override;

    /// The node buzzkins fly in while they gather (tag 102).
    virtual pollen::Node* getBeeAreaSpr() const;
    /// Sets the two skies for the type; the upper one (the next period's sky) takes the
    /// opacity. Types outside day, evening and night change nothing.
    virtual void updateSky(int type, unsigned char opacity);
    /// Shows the flowers of the player's flower-field level.
    virtual void updateGround();

    /// Puts a cloud back by one window width at the end of its drift.
    void onCloudUpdate(pollen::Node* cloud);

    pollen::Sprite* getSkyLowerSpr() const;
    pollen::Sprite* getSkyUpperSpr() const;
    pollen::Sprite* getFlowerSpr(int index) const;

private:
    pollen::Node* batchChild(int batchTag, int tag) const;
    void startClouds();

    float m_windowWidth = 0.f;
};
