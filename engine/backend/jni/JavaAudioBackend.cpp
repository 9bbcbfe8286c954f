/*
 * Forwards each audio call to a static Java method whose ID was looked up once in the constructor.
 * The Method enum ties the parts together: it indexes both the name table and the cached IDs.
 * Calls that share a parameter shape go through one of four helpers, while those with a result or
 * two arguments make the JNI call themselves. A null ID turns the call into a no-op, or into false
 * or 0 where a result is due.
 */
#include "backend/jni/JavaAudioBackend.h"

#include "backend/jni/JniHelper.h"
#include "core/Log.h"

namespace pollen {

namespace {

// A Java method's name with its JNI signature, which must match the Java declaration exactly:
// "(Ljava/lang/String;Z)I" takes a String and a boolean and returns an int.
struct MethodName {
    const char* name;
    const char* signature;
};

// In the order of JavaAudioBackend::Method.
constexpr MethodName METHODS[] = {
    {"preloadMusic", "(Ljava/lang/String;)V"},
    {"playMusic", "(Ljava/lang/String;Z)V"},
    {"pauseMusic", "()V"},
    {"resumeMusic", "()V"},
    {"stopMusic", "(Z)V"},
    {"isMusicPlaying", "()Z"},
    {"setMusicVolume", "(F)V"},
    {"preloadEffect", "(Ljava/lang/String;)V"},
    {"playEffect", "(Ljava/lang/String;Z)I"},
    {"pauseAllEffects", "()V"},
    {"resumeAllEffects", "()V"},
    {"stopAllEffects", "()V"},
    {"unloadEffect", "(Ljava/lang/String;)V"},
    {"setEffectsVolume", "(F)V"},
};

}  // namespace

JavaAudioBackend::JavaAudioBackend(const char* className) {
    // This checks the number of entries, not their order. METHODS[4] has to be stopMusic because
    // STOP_MUSIC is 4; two swapped rows would still compile but call the wrong Java method.
    static_assert(sizeof(METHODS) / sizeof(METHODS[0]) == METHOD_COUNT, "one name per method");
    if (!m_class.load(className)) {
        log("JavaAudioBackend: no Java class %s; the game runs silent", className);
        // Returning here leaves every entry of m_methods null, which is what makes all later calls
        // do nothing.
        return;
    }
    for (int i = 0; i < METHOD_COUNT; ++i) {
        m_methods[i] = m_class.staticMethod(METHODS[i].name, METHODS[i].signature);
        if (!m_methods[i])
            log("JavaAudioBackend: %s has no static %s%s; that call is silent", className,
                METHODS[i].name, METHODS[i].signature);
    }
}

// Only for methods with the signature (String)V, since the variadic JNI call cannot check its
// arguments against the method ID.
void JavaAudioBackend::callWithPath(Method method, const std::string& path) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_methods[method]) return;
    jstring text = JniHelper::newStringUTF(env, path);
    env->CallStaticVoidMethod(m_class.get(), m_methods[method], text);
    // The local reference is released by hand because a native thread that stays attached has no
    // return to Java that would free it.
    JniHelper::deleteLocalRef(env, text);
    // An exception thrown by the Java method ends here, so a failed sound call does not leave one
    // pending for the next JNI call on this thread.
    JniHelper::clearException(env);
}

void JavaAudioBackend::callVoid(Method method) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_methods[method]) return;
    env->CallStaticVoidMethod(m_class.get(), m_methods[method]);
    JniHelper::clearException(env);
}

void JavaAudioBackend::callFloat(Method method, float value) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_methods[method]) return;
    env->CallStaticVoidMethod(m_class.get(), m_methods[method], static_cast<jfloat>(value));
    JniHelper::clearException(env);
}

// Serves methods with the signature (Z)V; the bool is turned into JNI_TRUE or JNI_FALSE
// explicitly.
void JavaAudioBackend::callBool(Method method, bool value) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_methods[method]) return;
    env->CallStaticVoidMethod(m_class.get(), m_methods[method],
                              static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE));
    JniHelper::clearException(env);
}

void JavaAudioBackend::preloadMusic(const std::string& path) {
    callWithPath(PRELOAD_MUSIC, path);
}

void JavaAudioBackend::playMusic(const std::string& path, bool loop) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_methods[PLAY_MUSIC]) return;
    jstring text = JniHelper::newStringUTF(env, path);
    env->CallStaticVoidMethod(m_class.get(), m_methods[PLAY_MUSIC], text,
                              static_cast<jboolean>(loop ? JNI_TRUE : JNI_FALSE));
    JniHelper::deleteLocalRef(env, text);
    JniHelper::clearException(env);
}

void JavaAudioBackend::pauseMusic() {
    callVoid(PAUSE_MUSIC);
}

void JavaAudioBackend::resumeMusic() {
    callVoid(RESUME_MUSIC);
}

void JavaAudioBackend::stopMusic(bool releaseData) {
    callBool(STOP_MUSIC, releaseData);
}

bool JavaAudioBackend::isMusicPlaying() const {
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_methods[IS_MUSIC_PLAYING]) return false;
    const jboolean playing =
        env->CallStaticBooleanMethod(m_class.get(), m_methods[IS_MUSIC_PLAYING]);
    // The exception is cleared before the result is looked at, because the returned value means
    // nothing after a throw; that case reports false.
    return !JniHelper::clearException(env) && playing != JNI_FALSE;
}

void JavaAudioBackend::setMusicVolume(float volume) {
    callFloat(SET_MUSIC_VOLUME, volume);
}

void JavaAudioBackend::preloadEffect(const std::string& path) {
    callWithPath(PRELOAD_EFFECT, path);
}

// Returns the ID given by Java, or 0 when the environment or method is missing, the call throws,
// or the ID is negative.
unsigned int JavaAudioBackend::playEffect(const std::string& path, bool loop) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_methods[PLAY_EFFECT]) return 0;
    jstring text = JniHelper::newStringUTF(env, path);
    const jint id = env->CallStaticIntMethod(m_class.get(), m_methods[PLAY_EFFECT], text,
                                             static_cast<jboolean>(loop ? JNI_TRUE : JNI_FALSE));
    JniHelper::deleteLocalRef(env, text);
    // Without the sign check, a Java result of -1 would become 4294967295 in the cast and look
    // like a valid ID.
    if (JniHelper::clearException(env) || id < 0) return 0;
    return static_cast<unsigned int>(id);
}

void JavaAudioBackend::pauseAllEffects() {
    callVoid(PAUSE_ALL_EFFECTS);
}

void JavaAudioBackend::resumeAllEffects() {
    callVoid(RESUME_ALL_EFFECTS);
}

void JavaAudioBackend::stopAllEffects() {
    callVoid(STOP_ALL_EFFECTS);
}

void JavaAudioBackend::unloadEffect(const std::string& path) {
    callWithPath(UNLOAD_EFFECT, path);
}

void JavaAudioBackend::setEffectsVolume(float volume) {
    callFloat(SET_EFFECTS_VOLUME, volume);
}

}  // namespace pollen
