#include "Common/HNYSoundManager.h"

#include <memory>

#include "core/AudioEngine.h"

namespace {
std::unique_ptr<HNYSoundManager> s_sharedInstance;
}

HNYSoundManager* HNYSoundManager::sharedInstance() {
    if (!s_sharedInstance) s_sharedInstance = std::make_unique<HNYSoundManager>();
    return s_sharedInstance.get();
}

void HNYSoundManager::purgeSharedInstance() {
    s_sharedInstance.reset();
}

HNYSoundManager::HNYSoundManager() {
    pollen::AudioEngine::getInstance()->setEffectsVolume(EFFECTS_VOLUME);
    addBgm(0, "game_bgm");
    // The first effects go in this order, not by id; playEff looks them up by id.
    addEffect(0, "zav_click");
    addEffect(1, "game_start");
    addEffect(2, "game_stop");
    addEffect(4, "game_result_score");
    addEffect(3, "game_handclap");
    addEffect(5, "game_control_open");
    addEffect(6, "game_control_close");
    addEffect(7, "game_bee_born");
    addEffect(8, "game_bee_grow");
    addEffect(9, "game_bee_collect");
    addEffect(10, "game_honey");
    addEffect(11, "game_diamond");
    addEffect(12, "game_nest");
    addEffect(13, "game_room");
    addEffect(14, "game_pot");
    addEffect(15, "game_daily");
    addEffect(16, "game_msg");
    addEffect(17, "game_levelup");
    addEffect(18, "game_new");
}
