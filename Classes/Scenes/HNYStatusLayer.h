#pragma once
/// The status panel: a full-screen card with the player's record (book completion with
/// medals, level, nest, flower field, diamonds, honey and play time), marks for values at
/// their top, and buttons that post the record with a screenshot to the social networks the
/// phone offers. Refreshes every second while shown. Everything lives in the scene graph.

#include "core/Layer.h"

class BitmapFontLabel;
namespace pollen {
class Sprite;
}

class HNYStatusLayer : public pollen::Layer {
public:
    static constexpr int TAG_VEIL_MENU = 0;
    static constexpr int TAG_VEIL_ITEM = 0;
    static constexpr int TAG_CARD = 1;
    static constexpr int TAG_MENU = 2;
    static constexpr int TAG_CLOSE = 3;
    static constexpr int TAG_TWITTER = 4;
    static constexpr int TAG_FACEBOOK = 5;
    static constexpr int TAG_LINE = 6;
    static constexpr int TAG_HINT = 7;
    static constexpr int TAG_BEE_RATE = 8;
    static constexpr int TAG_BEE_COUNT = 9;
    static constexpr int TAG_ITEM_RATE = 10;
    static constexpr int TAG_ITEM_COUNT = 11;
    static constexpr int TAG_LEVEL = 12;
    static constexpr int TAG_NEXT_EXP = 13;
    static constexpr int TAG_NEST_LEVEL = 14;
    static constexpr int TAG_ROOM = 15;
    static constexpr int TAG_GROUND_LEVEL = 16;
    static constexpr int TAG_GROUND_RATE = 17;
    static constexpr int TAG_DIAMOND = 18;
    static constexpr int TAG_DIAMOND_PIECE = 19;
    static constexpr int TAG_HONEY = 20;
    static constexpr int TAG_PLAY_TIME = 21;
    static constexpr int TAG_BEE_MEDAL = 22;
    static constexpr int TAG_ITEM_MEDAL = 23;
    static constexpr int TAG_LEVEL_MAX = 24;
    static constexpr int TAG_NEST_MAX = 25;
    static constexpr int TAG_GROUND_MAX = 26;
    static constexpr float UPDATE_INTERVAL = 1.f;

    static HNYStatusLayer* create();
    ~HNYStatusLayer() override;
    bool init() override;

    /// The one-second refresh while shown.
    virtual void onUpdateData(float dt);
    /// Visible, refreshing every second.
    virtual void show();
    virtual void hide();
    /// Every label, medal and mark from the player's records as they stand now.
    virtual void updateData();

    /// A posting button: saves everything, takes the screenshot and posts to its network.
    void onItemClick(pollen::Ref* sender);
    /// The close button hides the panel through the game scene; the veil does nothing.
    void onCloseClick(pollen::Ref* sender);

    bool getIsSnsEnable() const { return m_isSnsEnable; }
    BitmapFontLabel* getLabel(int tag) const;
    /// "h:mm:ss" of a number of seconds, hours without a limit.
    static std::string getPlayTimeText(long seconds);

private:
    // The panel's parts, built in this order by init.
    void addVeil();
    /// The card, its close button and the posting buttons; returns the place a further
    /// posting button would take (the hint points at the last one from there).
    pollen::Vec2 addCardAndButtons(const pollen::Vec2& centre);
    void addRateRows(const pollen::Vec2& centre);
    void addDetailRows(const pollen::Vec2& centre);
    /// Medals and "max" marks, beside the rows they belong to.
    void addMarks(const pollen::Vec2& centre);
    void addHint(const pollen::Vec2& position);
    BitmapFontLabel* addStatusLabel(int tag, const char* font, float scale,
                                    const pollen::Vec2& position);
    pollen::Sprite* addStatusMark(int tag, const char* frame, const pollen::Vec2& anchor,
                                  const pollen::Vec2& position);

    bool m_isSnsEnable = false;
};
