#pragma once
/// Audio backend for headless runs: plays nothing, records every call in order and keeps the
/// music state, so tests and scripts can check which sounds were asked for.

#include <string>
#include <vector>

#include "core/AudioBackend.h"

namespace pollen {

enum AudioCallKind {
    AUDIO_CALL_KIND_PRELOAD_MUSIC,
    AUDIO_CALL_KIND_PLAY_MUSIC,
    AUDIO_CALL_KIND_PAUSE_MUSIC,
    AUDIO_CALL_KIND_RESUME_MUSIC,
    AUDIO_CALL_KIND_STOP_MUSIC,
    AUDIO_CALL_KIND_MUSIC_VOLUME,
    AUDIO_CALL_KIND_PRELOAD_EFFECT,
    AUDIO_CALL_KIND_PLAY_EFFECT,
    AUDIO_CALL_KIND_PAUSE_ALL_EFFECTS,
    AUDIO_CALL_KIND_RESUME_ALL_EFFECTS,
    AUDIO_CALL_KIND_STOP_ALL_EFFECTS,
    AUDIO_CALL_KIND_UNLOAD_EFFECT,
    AUDIO_CALL_KIND_EFFECTS_VOLUME,
};

struct AudioCall {
    AudioCallKind kind;
    std::string path;     ///< full path where the call takes a file
    bool loop = false;    ///< play calls
    float volume = 0.f;   ///< volume calls
    unsigned int id = 0;  ///< the id playEffect returned

    /// One line such as "playEffect /res/game_honey.mp3" or "effectsVolume 0.8".
    std::string toString() const;
};

class RecordingAudioBackend : public AudioBackend {
public:
    void preloadMusic(const std::string& path) override;
    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic(bool releaseData) override;
    bool isMusicPlaying() const override { return m_musicPlaying && !m_musicPaused; }
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;

    const std::vector<AudioCall>& getCalls() const { return m_calls; }
    /// File names (last path component) of the effects played, in order.
    std::vector<std::string> getPlayedEffects() const;
    /// Whether an effect whose file name (or full path) is `file` was played.
    bool wasEffectPlayed(const std::string& file) const;
    const std::string& getMusicPath() const { return m_musicPath; }
    bool isMusicPaused() const { return m_musicPlaying && m_musicPaused; }
    /// Forgets the calls; the music state stays.
    void clearCalls() { m_calls.clear(); }

private:
    void record(AudioCallKind kind, const std::string& path = {}, bool loop = false,
                float volume = 0.f, unsigned int id = 0);

    std::vector<AudioCall> m_calls;
    std::string m_musicPath;
    bool m_musicPlaying = false;
    bool m_musicPaused = false;
    unsigned int m_nextEffectId = 1;
};

}  // namespace pollen
