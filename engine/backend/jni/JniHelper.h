#pragma once
/// Access to the Java side: keeps the process's Java VM, gives each thread its JNIEnv, finds
/// static methods and converts strings. Includes <jni.h>: users need the JNI include path.

#include <jni.h>

#include <string>

namespace pollen {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;  ///< a local reference; delete it when done
    jmethodID methodID = nullptr;
};

class JniHelper {
public:
    /// Called from JNI_OnLoad. The VM is not owned.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    /// The calling thread's environment, attaching the thread to the VM when needed (it is
    /// detached again when the thread ends). Null without a VM.
    static JNIEnv* getEnv();

    /// FindClass ("jp/duvezu/buzzkin/Buzzkin") and GetStaticMethodID. False when either is
    /// missing; the Java exception this raises is cleared and logged.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    /// A new local-reference Java string from UTF-8 text. Goes through UTF-16, so characters
    /// outside the BMP become surrogate pairs and NULs survive (NewStringUTF would take neither).
    /// Malformed bytes become U+FFFD.
    static jstring newStringUTF(JNIEnv* env, const std::string& text);
    /// UTF-8 text of a Java string; "" for null.
    static std::string stringFromJString(JNIEnv* env, jstring text);
    static void deleteLocalRef(JNIEnv* env, jobject object);

    /// Clears (and logs) a pending Java exception; returns whether there was one.
    static bool clearException(JNIEnv* env);
};

}  // namespace pollen
