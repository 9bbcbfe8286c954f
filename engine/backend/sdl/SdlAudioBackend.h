#pragma once
/// Audio through SDL2_mixer: one music stream and effects on mixer channels. Without an audio
/// device it stays silent (logged once) and every call is a harmless no-op.

#include <map>
#include <set>
#include <string>

#include "core/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace pollen {

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    /// Opens the device; false (logged once) when there is none. Called by the first use too.
    bool open();
    bool isSilent() const { return m_silent; }

    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

private:
    bool ready();
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* effect(const std::string& path);

    bool m_opened = false;
    bool m_silent = false;
    std::map<std::string, _Mix_Music*> m_music;
    std::map<std::string, Mix_Chunk*> m_effects;
    std::set<std::string> m_unloadable;  ///< logged once, not tried again
    std::string m_currentMusic;
    int m_musicVolume = 128;  ///< mixer units, 0..128
    int m_effectsVolume = 128;
};

}  // namespace pollen
