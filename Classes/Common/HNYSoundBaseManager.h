#pragma once
/// Plays music and sound effects by number through the engine's audio, unless the player has
/// switched sound off, and pauses the music while the application is in the background.

#include <string>
#include <vector>

#include "Common/HNYSoundEntity.h"

class HNYSoundBaseManager {
public:
    using SoundList = std::vector<pollen::RefPtr<HNYSoundEntity>>;

    HNYSoundBaseManager() = default;
    virtual ~HNYSoundBaseManager() = default;
    HNYSoundBaseManager(const HNYSoundBaseManager&) = delete;
    HNYSoundBaseManager& operator=(const HNYSoundBaseManager&) = delete;

    /// Every effect in list order, then every music file.
    void preloadSound();
    /// Plays the first effect with that id once; nothing with sound off or for an unknown id.
    void playEff(int id);
    /// Plays the first music with that id looping; nothing with sound off or for an unknown id.
    void playBgm(int id);
    /// Stops the music (keeping its data) and forgets a pause for the background.
    void stopBgm();
    /// Pauses the music only when it plays, and remembers doing so.
    void pauseAudioForHome();
    /// Resumes only music paused by pauseAudioForHome.
    void resumeAudioForHome();

    bool getIsBgmPausedForHome() const { return m_isBgmPausedForHome; }
    const SoundList& getEffectList() const { return m_effectList; }
    const SoundList& getBgmList() const { return m_bgmList; }

protected:
    void addEffect(int id, const std::string& name);
    void addBgm(int id, const std::string& name);

private:
    static bool isSoundOn();
    static const HNYSoundEntity* find(const SoundList& list, int id);

    bool m_isBgmPausedForHome = false;
    SoundList m_effectList;
    SoundList m_bgmList;
};
