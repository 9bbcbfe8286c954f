// The natives of JniBoundaryHelper: they call an entry of libbuzzkin.so directly, so a jboolean
// can carry a byte other than 0 or 1, as a faulty caller on the phone might pass it.
#include <dlfcn.h>
#include <jni.h>

#include <string>

namespace {

using AddRewardPoints = void (*)(JNIEnv*, jobject, jboolean, jint);
using OnResultDialog = void (*)(JNIEnv*, jobject, jint, jboolean);

void* findEntry(JNIEnv* env, jstring library, const char* name) {
    const char* path = env->GetStringUTFChars(library, nullptr);
    if (!path) return nullptr;
    // RTLD_NOLOAD: only the copy the JVM loaded, never a second one.
    void* handle = dlopen(path, RTLD_LAZY | RTLD_NOLOAD);
    env->ReleaseStringUTFChars(library, path);
    return handle ? dlsym(handle, name) : nullptr;
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_JniBoundaryHelper_addRewardPoints(JNIEnv* env, jclass clazz,
                                                                  jstring library, jint successByte,
                                                                  jint points) {
    auto entry = reinterpret_cast<AddRewardPoints>(
        findEntry(env, library, "Java_jp_duvezu_zav_GameActivity_addRewardPoints"));
    if (!entry) return JNI_FALSE;
    entry(env, clazz, static_cast<jboolean>(successByte), points);
    return JNI_TRUE;
}

JNIEXPORT jboolean JNICALL Java_JniBoundaryHelper_onResultDialog(JNIEnv* env, jclass clazz,
                                                                 jstring library, jint tag,
                                                                 jint okByte) {
    auto entry = reinterpret_cast<OnResultDialog>(
        findEntry(env, library, "Java_jp_duvezu_zav_GameActivity_onResultDialog"));
    if (!entry) return JNI_FALSE;
    entry(env, clazz, tag, static_cast<jboolean>(okByte));
    return JNI_TRUE;
}

}  // extern "C"
