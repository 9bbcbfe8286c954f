/*
 * Plays music and effects through SDL_mixer, opening the device on the first preload or play. A
 * failed opening is remembered, and from then on those calls return early. Loaded sounds are
 * cached by path and owned here until they are unloaded, released by stopMusic or freed by the
 * destructor. Volumes are stored in mixer units even while the device is closed, and open applies
 * them. Pause, resume and stop calls test only whether the device is open, so they never open it
 * themselves.
 */
#include "backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace pollen {

namespace {
// open allocates this many channels and unloadEffect scans the same number, so the two have to
// stay in step.
constexpr int MIXER_CHANNELS = 16;

// Clamps to 0..1 and scales to 0..MIX_MAX_VOLUME, which is 128: 0.5 gives 64, and 1.7 gives 128.
int toMixerVolume(float volume) {
    if (!(volume >= 0.f)) volume = 0.f;  // NaN too
    return static_cast<int>(std::lround(std::min(volume, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudioBackend::SdlAudioBackend() = default;

// Playback stops before the sounds are freed, and they are freed before the mixer closes. Without
// an open device there is nothing to undo: no sound was loaded, and open has already reversed its
// own partial steps.
SdlAudioBackend::~SdlAudioBackend() {
    if (!m_opened) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : m_effects) Mix_FreeChunk(entry.second);
    for (auto& entry : m_music) Mix_FreeMusic(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::open() {
    if (m_opened) return true;
    // After one failure the device is not tried again, which also keeps the log to a single line.
    if (m_silent) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("SdlAudioBackend: no audio (%s); sounds are silent", SDL_GetError());
        m_silent = true;
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("SdlAudioBackend: no audio device (%s); sounds are silent", Mix_GetError());
        // Undoes the two earlier initialisations, since the destructor skips its cleanup when
        // m_opened is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_silent = true;
        return false;
    }
    Mix_AllocateChannels(MIXER_CHANNELS);
    // Picks up volumes that were set before the device existed.
    Mix_VolumeMusic(m_musicVolume);
    Mix_Volume(-1, m_effectsVolume);
    m_opened = true;
    return true;
}

bool SdlAudioBackend::ready() {
    return m_opened || open();
}

// Call only after ready(). A failed path goes into m_unloadable, which effect() shares, so a path
// refused by one is refused by the other as well.
Mix_Music* SdlAudioBackend::music(const std::string& path) {
    auto it = m_music.find(path);
    if (it != m_music.end()) return it->second;
    if (m_unloadable.count(path)) return nullptr;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        m_unloadable.insert(path);
        log("SdlAudioBackend: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_music[path] = m;
    return m;
}

Mix_Chunk* SdlAudioBackend::effect(const std::string& path) {
    auto it = m_effects.find(path);
    if (it != m_effects.end()) return it->second;
    if (m_unloadable.count(path)) return nullptr;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        m_unloadable.insert(path);
        log("SdlAudioBackend: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_effects[path] = c;
    return c;
}

void SdlAudioBackend::preloadMusic(const std::string& path) {
    if (ready()) music(path);
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!ready()) return;
    Mix_Music* m = music(path);
    if (!m) return;
    Mix_HaltMusic();
    // Here the count is the number of times to play, so 1 means once; Mix_PlayChannel counts extra
    // repeats instead, hence the 0 in playEffect.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        log("SdlAudioBackend: cannot play %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    m_currentMusic = path;
}

void SdlAudioBackend::pauseMusic() {
    if (m_opened) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (m_opened) Mix_ResumeMusic();
}

// With releaseData only the current track leaves the cache, and its next use loads it from disk
// again. Other preloaded tracks stay.
void SdlAudioBackend::stopMusic(bool releaseData) {
    if (!m_opened) return;
    Mix_HaltMusic();
    if (releaseData && !m_currentMusic.empty()) {
        auto it = m_music.find(m_currentMusic);
        if (it != m_music.end()) {
            Mix_FreeMusic(it->second);
            m_music.erase(it);
        }
    }
    m_currentMusic.clear();
}

bool SdlAudioBackend::isMusicPlaying() const {
    // Mix_PlayingMusic also reports paused music as playing, so the pause state is tested
    // separately.
    return m_opened && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    m_musicVolume = toMixerVolume(volume);
    if (m_opened) Mix_VolumeMusic(m_musicVolume);
}

void SdlAudioBackend::preloadEffect(const std::string& path) {
    if (ready()) effect(path);
}

unsigned int SdlAudioBackend::playEffect(const std::string& path, bool loop) {
    if (!ready()) return 0;
    Mix_Chunk* c = effect(path);
    if (!c) return 0;
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: the effect is dropped
    Mix_Volume(channel, m_effectsVolume);
    // Shifted by one so that 0 can mean "not played": channel 0 is returned as 1, channel 15 as
    // 16.
    return static_cast<unsigned int>(channel) + 1;
}

void SdlAudioBackend::pauseAllEffects() {
    if (m_opened) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (m_opened) Mix_Resume(-1);
}

void SdlAudioBackend::stopAllEffects() {
    if (m_opened) Mix_HaltChannel(-1);
}

// Needs no test for an open device, because the cache is empty until one has been opened.
void SdlAudioBackend::unloadEffect(const std::string& path) {
    auto it = m_effects.find(path);
    if (it == m_effects.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (int ch = 0; ch < MIXER_CHANNELS; ++ch) {
        // Mix_GetChunk may still return the last chunk of a channel that has finished, so
        // Mix_Playing is asked first.
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    m_effects.erase(it);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    m_effectsVolume = toMixerVolume(volume);
    if (m_opened) Mix_Volume(-1, m_effectsVolume);
}

}  // namespace pollen
