/*
 * Connects native code to the Java VM: one VM pointer is kept for the process, and from it come a
 * per-thread environment, static method lookups and string conversion. Until setJavaVM has stored
 * that pointer, getEnv returns null and lookups fail. getStaticMethodInfo fetches its own
 * environment through getEnv, while the string functions use the one the caller passes. Text
 * crosses as UTF-16 in both directions, with malformed sequences replaced by U+FFFD. Failed
 * lookups and string calls go through clearException, so their Java exception does not stay
 * pending.
 */
#include "backend/jni/JniHelper.h"

#include <cstdint>
#include <vector>

#include "core/Log.h"

namespace pollen {

namespace {

// Written without a lock, so it has to be set before other threads start calling getEnv.
JavaVM* g_javaVM = nullptr;

// Detaches a thread that getEnv attached, when that thread ends.
struct ThreadAttachment {
    // Stays null on a thread that was already attached, such as one Java started, so the
    // destructor detaches only what getEnv attached.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local ThreadAttachment t_attachment;

// Decodes one sequence per turn: the lead byte gives the length and the top bits, each
// continuation byte adds six more. F0 9F 98 80 gives 0x1F600, which leaves as the pair D83D DE00.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        unsigned char lead = bytes[i];
        uint32_t code = 0;
        size_t length = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            length = 4;
        }
        // The length test comes first, so a sequence cut off by the end of the text is never read
        // past its last byte.
        bool valid = length > 0 && i + length <= size;
        for (size_t k = 1; valid && k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (bytes[i + k] & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static const uint32_t MIN_FOR_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length: C0 80 decodes to 0, below the 0x80 a two-byte
        // form must reach, and is refused.
        if (valid && (code < MIN_FOR_LENGTH[length] || code > 0x10FFFF ||
                      (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            // Only one byte is skipped, so decoding resumes at the next possible lead byte. A
            // trailing E2 82 therefore yields two U+FFFD, one for each byte.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // What remains fits in 20 bits: the upper ten go into the high surrogate, the lower
            // ten into the low one.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

// Expects a code point that is no surrogate and at most U+10FFFF; utf16ToUtf8 ensures both. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Joins surrogate pairs before encoding, so D83D DE00 becomes the four bytes of U+1F600. A
// surrogate without its partner becomes U+FFFD.
std::string utf16ToUtf8(const jchar* chars, jsize length) {
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        uint32_t unit = chars[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF) {
            uint32_t low = chars[++i];
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_javaVM = vm;
}

JavaVM* JniHelper::getJavaVM() {
    return g_javaVM;
}

// The result belongs to the calling thread and must not be handed to another one.
JNIEnv* JniHelper::getEnv() {
    if (!g_javaVM) return nullptr;
    void* env = nullptr;
    jint status = g_javaVM->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) {
        log("JniHelper: GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    // The NDK's AttachCurrentThread takes JNIEnv**, the JDK's void**.
#ifdef __ANDROID__
    status = g_javaVM->AttachCurrentThread(&attached, nullptr);
#else
    status = g_javaVM->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (status != JNI_OK) {
        log("JniHelper: cannot attach the thread to the Java VM (%d)", static_cast<int>(status));
        return nullptr;
    }
    // Recorded only after a successful attach; the thread's end then triggers the detach, which
    // the VM requires of attached threads.
    t_attachment.vm = g_javaVM;
    return attached;
}

// Needed after a failed JNI call, because most JNI functions may not be called while an exception
// is pending. ExceptionDescribe prints the exception and so has to run before it is cleared.
bool JniHelper::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    // Reset first, so on failure the caller finds null fields and not those of an earlier lookup.
    info = JniMethodInfo();
    JNIEnv* env = getEnv();
    if (!env) {
        log("JniHelper: no Java VM for %s.%s", className, methodName);
        return false;
    }
    jclass classID = env->FindClass(className);
    if (!classID) {
        clearException(env);
        log("JniHelper: class not found: %s", className);
        return false;
    }
    jmethodID methodID = env->GetStaticMethodID(classID, methodName, signature);
    if (!methodID) {
        clearException(env);
        // On failure the class reference is released here; on success it passes to the caller
        // through info.
        env->DeleteLocalRef(classID);
        log("JniHelper: static method not found: %s.%s%s", className, methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = classID;
    info.methodID = methodID;
    return true;
}

jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 unit");
    // The length is passed explicitly, so a NUL inside the text does not end the string.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    if (!result) clearException(env);
    return result;
}

std::string JniHelper::stringFromJString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    // Counts UTF-16 units, and is needed because the array from GetStringChars is not guaranteed
    // to end in NUL.
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return "";
    }
    std::string out = utf16ToUtf8(chars, length);
    env->ReleaseStringChars(text, chars);
    return out;
}

void JniHelper::deleteLocalRef(JNIEnv* env, jobject object) {
    if (env && object) env->DeleteLocalRef(object);
}

}  // namespace pollen
