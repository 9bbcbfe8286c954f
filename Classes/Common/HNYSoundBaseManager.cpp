/*
 * Keeps one list of rows for effects and one for music, and turns a number into the file name the
 * audio engine needs. The lists start empty, so a subclass has to fill them through addEffect and
 * addBgm before preloading or playing has any result. The sound switch is read from the common
 * record at each play call; switching it off blocks later calls but does not itself stop music
 * that is running.
 */
#include "Common/HNYSoundBaseManager.h"

#include "Common/HNYGameManager.h"
#include "core/AudioEngine.h"

using pollen::AudioEngine;

namespace {

// The name comes without its extension: "game_bgm" gives a row for "game_bgm.mp3".
HNYSoundEntity* makeRow(int id, const std::string& name) {
    HNYSoundEntity* row = HNYSoundEntity::createWithFileName(name + ".mp3");
    row->setId(id);
    return row;
}

}  // namespace

void HNYSoundBaseManager::addEffect(int id, const std::string& name) {
    m_effectList.emplace_back(makeRow(id, name));
}

void HNYSoundBaseManager::addBgm(int id, const std::string& name) {
    m_bgmList.emplace_back(makeRow(id, name));
}

bool HNYSoundBaseManager::isSoundOn() {
    return HNYGameManager::sharedInstance()->getCommonEt()->isSound;
}

// The pointer is borrowed from the list, which keeps the ownership.
const HNYSoundEntity* HNYSoundBaseManager::find(const SoundList& list, int id) {
    for (const auto& row : list) {
        if (row->getId() == id) return row.get();
    }
    return nullptr;
}

void HNYSoundBaseManager::preloadSound() {
    AudioEngine* audio = AudioEngine::getInstance();
    for (const auto& row : m_effectList) audio->preloadEffect(row->getFileName());
    for (const auto& row : m_bgmList) audio->preloadBackgroundMusic(row->getFileName());
}

void HNYSoundBaseManager::playEff(int id) {
    if (!isSoundOn()) return;
    if (const HNYSoundEntity* row = find(m_effectList, id)) {
        AudioEngine::getInstance()->playEffect(row->getFileName(), false);
    }
}

void HNYSoundBaseManager::playBgm(int id) {
    if (!isSoundOn()) return;
    if (const HNYSoundEntity* row = find(m_bgmList, id)) {
        AudioEngine::getInstance()->playBackgroundMusic(row->getFileName(), true);
    }
}

void HNYSoundBaseManager::stopBgm() {
    AudioEngine* audio = AudioEngine::getInstance();
    // Music paused for the background is stopped too, so no later resume brings it back.
    if (audio->isBackgroundMusicPlaying() || m_isBgmPausedForHome)
        audio->stopBackgroundMusic(false);
    // Cleared even when nothing had to be stopped, so that resumeAudioForHome has no pause left to
    // undo.
    m_isBgmPausedForHome = false;
}

void HNYSoundBaseManager::pauseAudioForHome() {
    AudioEngine* audio = AudioEngine::getInstance();
    // Leaving early keeps the flag as it is, so a second pause in a row does not lose the first
    // one's mark.
    if (!audio->isBackgroundMusicPlaying()) return;
    audio->pauseBackgroundMusic();
    m_isBgmPausedForHome = true;
}

void HNYSoundBaseManager::resumeAudioForHome() {
    if (!m_isBgmPausedForHome) return;
    AudioEngine::getInstance()->resumeBackgroundMusic();
    m_isBgmPausedForHome = false;
}
