/*
 * Holds a Java class as a global reference, so that method IDs looked up from it stay usable
 * across calls and threads.
 */
#include "backend/jni/JavaClass.h"

#include "backend/jni/JniHelper.h"

namespace pollen {

JavaClass::~JavaClass() {
    if (!m_class) return;
    if (JNIEnv* env = JniHelper::getEnv()) env->DeleteGlobalRef(m_class);
}

bool JavaClass::load(const char* className) {
    m_name = className;
    JNIEnv* env = JniHelper::getEnv();
    if (!env) return false;
    // On a natively attached thread FindClass searches the system class loader, which does not
    // know the app's own classes.
    jclass local = env->FindClass(className);
    if (!local) {
        env->ExceptionClear();
        return false;
    }
    m_class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return m_class != nullptr;
}

jmethodID JavaClass::staticMethod(const char* name, const char* signature) const {
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_class) return nullptr;
    jmethodID id = env->GetStaticMethodID(m_class, name, signature);
    // A failed lookup leaves a NoSuchMethodError pending, so it is cleared before null is
    // returned.
    if (!id) env->ExceptionClear();
    return id;
}

}  // namespace pollen
