#pragma once
/// What an audio backend must provide: music (one stream) and effects (many at once).
/// AudioEngine calls it with resolved full paths; volumes are 0 to 1. Not owned by the engine.

#include <string>

namespace pollen {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadMusic(const std::string& path) = 0;
    /// Replaces any music playing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    /// Keeps the loaded data unless `releaseData`.
    virtual void stopMusic(bool releaseData) = 0;
    /// Playing and not paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    /// Returns an id for the playing sound, 0 when it could not be played.
    virtual unsigned int playEffect(const std::string& path, bool loop) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace pollen
