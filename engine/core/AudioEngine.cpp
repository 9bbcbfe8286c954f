/*
 * Sits between the game's file names and the installed backend. Each call that names a file turns
 * it into a full path through resolve first, and an empty path ends the call there. Volumes are
 * kept here as well as passed on, so they can be set before there is a backend to receive them.
 */
#include "core/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "core/AudioBackend.h"
#include "core/FileUtils.h"
#include "core/Log.h"

namespace pollen {

namespace {

float clampVolume(float volume) {
    // NaN becomes silence. Infinities need no case of their own, since the clamp turns them into 1
    // or 0, just as 1.7 becomes 1.
    if (std::isnan(volume)) return 0.f;
    return std::min(1.f, std::max(0.f, volume));
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // Allocated on first use and not destroyed at exit, so destructors of other static objects can
    // still call it.
    static AudioEngine* instance = new AudioEngine();
    return instance;
}

void AudioEngine::setBackend(AudioBackend* backend) {
    m_backend = backend;
    if (!m_backend) return;
    // A backend installed late starts at the volumes already chosen, not at its own defaults.
    m_backend->setEffectsVolume(m_effectsVolume);
    m_backend->setMusicVolume(m_musicVolume);
}

std::string AudioEngine::resolve(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (path.empty()) return path;
    // Still handed on: the backend reports what it could not play, and recordings keep the call.
    if (!files->isFileExist(path) && m_reportedMissing.insert(path).second) {
        // insert reports true only for a path not yet in the set, so a missing sound asked for on
        // every frame logs one line.
        log("AudioEngine: sound file not found: %s", path.c_str());
    }
    return path;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (!m_backend) return;
    std::string path = resolve(file);
    if (!path.empty()) m_backend->preloadMusic(path);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!m_backend) return;
    std::string path = resolve(file);
    if (!path.empty()) m_backend->playMusic(path, loop);
}

void AudioEngine::pauseBackgroundMusic() {
    if (m_backend) m_backend->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (m_backend) m_backend->resumeMusic();
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (m_backend) m_backend->stopMusic(releaseData);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return m_backend && m_backend->isMusicPlaying();
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (!m_backend) return;
    std::string path = resolve(file);
    if (!path.empty()) m_backend->preloadEffect(path);
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop) {
    if (!m_backend) return 0;
    std::string path = resolve(file);
    // A refused name gives 0, the same id the backend returns for a sound it could not play.
    if (path.empty()) return 0;
    return m_backend->playEffect(path, loop);
}

void AudioEngine::pauseAllEffects() {
    if (m_backend) m_backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (m_backend) m_backend->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    if (m_backend) m_backend->stopAllEffects();
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (!m_backend) return;
    std::string path = resolve(file);
    if (!path.empty()) m_backend->unloadEffect(path);
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    if (m_backend) m_backend->setEffectsVolume(m_effectsVolume);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    if (m_backend) m_backend->setMusicVolume(m_musicVolume);
}

}  // namespace pollen
