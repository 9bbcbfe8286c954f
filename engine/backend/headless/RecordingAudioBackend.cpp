/*
 * Keeps a log of audio calls in place of sound: commands go through record, which appends an
 * AudioCall, and the music commands also update a path and two flags that isMusicPlaying and
 * isMusicPaused combine. The effect queries search that log, so clearCalls makes them forget
 * earlier effects. Volumes are logged but not kept as state.
 */
#include "backend/headless/RecordingAudioBackend.h"

#include "core/Log.h"

namespace pollen {

namespace {

// The names follow the backend's methods, except that the two volume kinds drop the "set". Without
// a default case, a compiler that warns about unhandled enum values can point out a newly added
// kind; the last return serves values outside the enum.
const char* kindName(AudioCallKind kind) {
    switch (kind) {
        case AUDIO_CALL_KIND_PRELOAD_MUSIC:
            return "preloadMusic";
        case AUDIO_CALL_KIND_PLAY_MUSIC:
            return "playMusic";
        case AUDIO_CALL_KIND_PAUSE_MUSIC:
            return "pauseMusic";
        case AUDIO_CALL_KIND_RESUME_MUSIC:
            return "resumeMusic";
        case AUDIO_CALL_KIND_STOP_MUSIC:
            return "stopMusic";
        case AUDIO_CALL_KIND_MUSIC_VOLUME:
            return "musicVolume";
        case AUDIO_CALL_KIND_PRELOAD_EFFECT:
            return "preloadEffect";
        case AUDIO_CALL_KIND_PLAY_EFFECT:
            return "playEffect";
        case AUDIO_CALL_KIND_PAUSE_ALL_EFFECTS:
            return "pauseAllEffects";
        case AUDIO_CALL_KIND_RESUME_ALL_EFFECTS:
            return "resumeAllEffects";
        case AUDIO_CALL_KIND_STOP_ALL_EFFECTS:
            return "stopAllEffects";
        case AUDIO_CALL_KIND_UNLOAD_EFFECT:
            return "unloadEffect";
        case AUDIO_CALL_KIND_EFFECTS_VOLUME:
            return "effectsVolume";
    }
    return "?";
}

// Only '/' separates: "/res/game_honey.mp3" gives "game_honey.mp3", a path without a slash comes
// back whole, and one ending in a slash gives an empty name.
std::string fileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string AudioCall::toString() const {
    std::string line = kindName(kind);
    // The kind decides which fields mean something and are printed, as in "playMusic /res/a.mp3
    // loop"; the effect id is left out.
    switch (kind) {
        case AUDIO_CALL_KIND_PLAY_MUSIC:
        case AUDIO_CALL_KIND_PLAY_EFFECT:
            line += " " + path + (loop ? " loop" : "");
            break;
        case AUDIO_CALL_KIND_PRELOAD_MUSIC:
        case AUDIO_CALL_KIND_PRELOAD_EFFECT:
        case AUDIO_CALL_KIND_UNLOAD_EFFECT:
            line += " " + path;
            break;
        case AUDIO_CALL_KIND_MUSIC_VOLUME:
        case AUDIO_CALL_KIND_EFFECTS_VOLUME:
            line += stringFormat(" %g", volume);
            break;
        default:
            break;
    }
    return line;
}

// Arguments a command does not have keep the declaration's defaults, so unused fields read as
// empty, false or 0.
void RecordingAudioBackend::record(AudioCallKind kind, const std::string& path, bool loop,
                                   float volume, unsigned int id) {
    AudioCall call;
    call.kind = kind;
    call.path = path;
    call.loop = loop;
    call.volume = volume;
    call.id = id;
    m_calls.push_back(std::move(call));
}

void RecordingAudioBackend::preloadMusic(const std::string& path) {
    record(AUDIO_CALL_KIND_PRELOAD_MUSIC, path);
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    record(AUDIO_CALL_KIND_PLAY_MUSIC, path, loop);
    m_musicPath = path;
    m_musicPlaying = true;
    // A newly started track is not paused, even if the one before it was.
    m_musicPaused = false;
}

void RecordingAudioBackend::pauseMusic() {
    record(AUDIO_CALL_KIND_PAUSE_MUSIC);
    // A pause with no music playing is logged but leaves the state alone.
    if (m_musicPlaying) m_musicPaused = true;
}

void RecordingAudioBackend::resumeMusic() {
    record(AUDIO_CALL_KIND_RESUME_MUSIC);
    // m_musicPlaying is not touched, so resuming after stopMusic does not count as playing again.
    m_musicPaused = false;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
    record(AUDIO_CALL_KIND_STOP_MUSIC);
    m_musicPlaying = false;
    m_musicPaused = false;
    // Unless the data is released, getMusicPath still names the stopped track.
    if (releaseData) m_musicPath.clear();
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    record(AUDIO_CALL_KIND_MUSIC_VOLUME, {}, false, volume);
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record(AUDIO_CALL_KIND_PRELOAD_EFFECT, path);
}

unsigned int RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    // The id is taken before recording, so the log entry and the caller hold the same one.
    // Numbering goes on after clearCalls.
    unsigned int id = m_nextEffectId++;
    record(AUDIO_CALL_KIND_PLAY_EFFECT, path, loop, 0.f, id);
    return id;
}

void RecordingAudioBackend::pauseAllEffects() {
    record(AUDIO_CALL_KIND_PAUSE_ALL_EFFECTS);
}

void RecordingAudioBackend::resumeAllEffects() {
    record(AUDIO_CALL_KIND_RESUME_ALL_EFFECTS);
}

void RecordingAudioBackend::stopAllEffects() {
    record(AUDIO_CALL_KIND_STOP_ALL_EFFECTS);
}

void RecordingAudioBackend::unloadEffect(const std::string& path) {
    record(AUDIO_CALL_KIND_UNLOAD_EFFECT, path);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record(AUDIO_CALL_KIND_EFFECTS_VOLUME, {}, false, volume);
}

std::vector<std::string> RecordingAudioBackend::getPlayedEffects() const {
    std::vector<std::string> names;
    for (const AudioCall& call : m_calls) {
        // Repeats are kept: an effect played twice is listed twice.
        if (call.kind == AUDIO_CALL_KIND_PLAY_EFFECT) names.push_back(fileNameOf(call.path));
    }
    return names;
}

bool RecordingAudioBackend::wasEffectPlayed(const std::string& file) const {
    for (const AudioCall& call : m_calls) {
        if (call.kind != AUDIO_CALL_KIND_PLAY_EFFECT) continue;
        // Whole names are compared, so "honey.mp3" does not match "/res/game_honey.mp3".
        if (call.path == file || fileNameOf(call.path) == file) return true;
    }
    return false;
}

}  // namespace pollen
