#pragma once
/// The game's sound manager: the sound base manager filled with the game's music and effects.
/// One per process, created on first use.

#include "Common/HNYSoundBaseManager.h"

class HNYSoundManager : public HNYSoundBaseManager {
public:
    static constexpr float EFFECTS_VOLUME = 0.8f;

    static HNYSoundManager* sharedInstance();
    /// Drops the manager so the next sharedInstance() builds a fresh one. Tests only.
    static void purgeSharedInstance();

    HNYSoundManager();
};
