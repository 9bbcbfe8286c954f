#pragma once
/// Sound on a phone: every call goes to a static method of a Java class of ours, which plays it
/// with the phone's own audio classes. The class's methods (all static; paths as AudioEngine
/// resolves them: a name inside the app's content, or a full path when content is a folder):
///
///   void preloadMusic(String path)           void preloadEffect(String path)
///   void playMusic(String path, boolean loop) int playEffect(String path, boolean loop)
///   void pauseMusic()                        void pauseAllEffects()
///   void resumeMusic()                       void resumeAllEffects()
///   void stopMusic(boolean releaseData)      void stopAllEffects()
///   boolean isMusicPlaying()                 void unloadEffect(String path)
///   void setMusicVolume(float volume)        void setEffectsVolume(float volume)
///
/// A missing class is logged once and the game runs silent; a missing method only silences
/// that call.

#include <jni.h>

#include <string>

#include "backend/jni/JavaClass.h"
#include "core/AudioBackend.h"

namespace pollen {

class JavaAudioBackend : public AudioBackend {
public:
    /// Looks the class and its methods up; call on a thread the VM started.
    explicit JavaAudioBackend(const char* className);
    bool isAvailable() const { return m_class.isLoaded(); }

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
    enum Method {
        PRELOAD_MUSIC,
        PLAY_MUSIC,
        PAUSE_MUSIC,
        RESUME_MUSIC,
        STOP_MUSIC,
        IS_MUSIC_PLAYING,
        SET_MUSIC_VOLUME,
        PRELOAD_EFFECT,
        PLAY_EFFECT,
        PAUSE_ALL_EFFECTS,
        RESUME_ALL_EFFECTS,
        STOP_ALL_EFFECTS,
        UNLOAD_EFFECT,
        SET_EFFECTS_VOLUME,
        METHOD_COUNT
    };

    void callWithPath(Method method, const std::string& path);
    void callVoid(Method method);
    void callFloat(Method method, float value);
    void callBool(Method method, bool value);

    JavaClass m_class;
    jmethodID m_methods[METHOD_COUNT] = {};
};

}  // namespace pollen
