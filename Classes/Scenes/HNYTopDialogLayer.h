#pragma once
/// Grants the daily login gift on the first login of each calendar day, on a ten-day cycle of
/// diamond pieces and diamonds, and shows it in its gift dialog (child 1).

#include "Parts/GiftDialogSprite.h"
#include "core/Layer.h"

class HNYTopDialogLayer : public pollen::Layer {
public:
    static constexpr int TAG_GIFT_DIALOG = 1;
    static constexpr int CYCLE_DAYS = 10;

    struct Present {
        PresentType type;
        int diamonds;
        int pieces;
    };
    /// The gift of a day of the cycle (1 to 10); day 1's for a day outside it.
    static Present getPresent(int day);
    /// The day of the cycle (1 to 10) for a login count (the count after this login).
    static int getCycleDay(int loginCount);

    static HNYTopDialogLayer* create();
    bool init() override;
    /// On a new day: counts the login, grants the day's gift, saves and shows it.
    virtual void checkPresent();
    GiftDialogSprite* getGiftDialog() const;
};
