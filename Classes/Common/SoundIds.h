#pragma once
/// The numbers screens ask for sounds by, named after their files: the one list the sound
/// manager's table and every screen share.

enum SoundEffectId : int {
    SOUND_EFFECT_CLICK = 0,
    SOUND_EFFECT_START = 1,
    SOUND_EFFECT_STOP = 2,
    SOUND_EFFECT_HANDCLAP = 3,
    SOUND_EFFECT_RESULT_SCORE = 4,
    SOUND_EFFECT_CONTROL_OPEN = 5,
    SOUND_EFFECT_CONTROL_CLOSE = 6,
    SOUND_EFFECT_BEE_BORN = 7,
    SOUND_EFFECT_BEE_GROW = 8,
    SOUND_EFFECT_BEE_COLLECT = 9,
    SOUND_EFFECT_HONEY = 10,
    SOUND_EFFECT_DIAMOND = 11,
    SOUND_EFFECT_NEST = 12,
    SOUND_EFFECT_ROOM = 13,
    SOUND_EFFECT_POT = 14,
    SOUND_EFFECT_DAILY = 15,
    SOUND_EFFECT_MSG = 16,
    SOUND_EFFECT_LEVEL_UP = 17,
    SOUND_EFFECT_NEW = 18,
};

enum SoundMusicId : int {
    SOUND_MUSIC_GAME = 0,
};
