#pragma once
/// The audio the game asks for: background music and sound effects by file name, resolved
/// through FileUtils and handed to the installed backend (none installed: calls do nothing).

#include <set>
#include <string>

namespace pollen {

class AudioBackend;

class AudioEngine {
public:
    static AudioEngine* getInstance();

    /// Not owned; null uninstalls. The current volumes are passed to a new backend.
    void setBackend(AudioBackend* backend);
    AudioBackend* getBackend() const { return m_backend; }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// Keeps the loaded data unless `releaseData`.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const;

    void preloadEffect(const std::string& file);
    /// Returns the backend's id of the playing sound, 0 when nothing plays.
    unsigned int playEffect(const std::string& file, bool loop = false);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& file);

    /// Clamped to 0..1.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }

private:
    AudioEngine() = default;
    /// Full path, or "" for a name FileUtils refuses. Missing files are logged once each.
    std::string resolve(const std::string& file);

    AudioBackend* m_backend = nullptr;
    float m_effectsVolume = 1.f;
    float m_musicVolume = 1.f;
    std::set<std::string> m_reportedMissing;
};

}  // namespace pollen
