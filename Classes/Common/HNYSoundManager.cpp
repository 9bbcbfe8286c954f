/*
 * Holds the one sound manager in a file-local pointer and fills its sound table in the
 * constructor. The first sharedInstance() call therefore also sets the engine's effects volume,
 * and later calls return the same object without touching either. After a purge the next call
 * repeats all of it.
 */
#include "Common/HNYSoundManager.h"

#include <memory>

#include "Common/SoundIds.h"
#include "core/AudioEngine.h"

namespace {
std::unique_ptr<HNYSoundManager> s_sharedInstance;
}

HNYSoundManager* HNYSoundManager::sharedInstance() {
    if (!s_sharedInstance) s_sharedInstance = std::make_unique<HNYSoundManager>();
    return s_sharedInstance.get();
}

// The pointer here is the owner, so an address taken from sharedInstance() earlier must not be
// used after this.
void HNYSoundManager::purgeSharedInstance() {
    s_sharedInstance.reset();
}

HNYSoundManager::HNYSoundManager() {
    pollen::AudioEngine::getInstance()->setEffectsVolume(EFFECTS_VOLUME);
    addBgm(SOUND_MUSIC_GAME, "game_bgm");
    // The first effects go in this order, not by id; playEff looks them up by id.
    // clang-format off
    addEffect(SOUND_EFFECT_CLICK,         "zav_click");
    // The order of these calls is also the order in which preloadSound loads the files. An effect
    // added under an id already in the list would never be played, because the lookup stops at the
    // first match.
    addEffect(SOUND_EFFECT_START,         "game_start");
    addEffect(SOUND_EFFECT_STOP,          "game_stop");
    addEffect(SOUND_EFFECT_RESULT_SCORE,  "game_result_score");
    addEffect(SOUND_EFFECT_HANDCLAP,      "game_handclap");
    addEffect(SOUND_EFFECT_CONTROL_OPEN,  "game_control_open");
    addEffect(SOUND_EFFECT_CONTROL_CLOSE, "game_control_close");
    addEffect(SOUND_EFFECT_BEE_BORN,      "game_bee_born");
    addEffect(SOUND_EFFECT_BEE_GROW,      "game_bee_grow");
    addEffect(SOUND_EFFECT_BEE_COLLECT,   "game_bee_collect");
    addEffect(SOUND_EFFECT_HONEY,         "game_honey");
    addEffect(SOUND_EFFECT_DIAMOND,       "game_diamond");
    addEffect(SOUND_EFFECT_NEST,          "game_nest");
    addEffect(SOUND_EFFECT_ROOM,          "game_room");
    addEffect(SOUND_EFFECT_POT,           "game_pot");
    addEffect(SOUND_EFFECT_DAILY,         "game_daily");
    addEffect(SOUND_EFFECT_MSG,           "game_msg");
    addEffect(SOUND_EFFECT_LEVEL_UP,      "game_levelup");
    addEffect(SOUND_EFFECT_NEW,           "game_new");
    // clang-format on
}
