/*
 * Fetches asset bytes through one static Java call and copies them into a vector. A successful
 * exists() parks the bytes it had to load, and the next read() of that name takes them without a
 * second Java call. The mutex guards the remembered answers and the parked bytes.
 */
#include "backend/jni/JavaAssetSource.h"

#include "backend/jni/JniHelper.h"
#include "core/Log.h"

namespace pollen {

JavaAssetSource::JavaAssetSource(const char* className) {
    if (!m_class.load(className)) {
        log("JavaAssetSource: no Java class %s to read the app's content", className);
        return;
    }
    m_readAsset = m_class.staticMethod("readAsset", "(Ljava/lang/String;)[B");
    if (!m_readAsset) log("JavaAssetSource: %s has no static byte[] readAsset(String)", className);
}

bool JavaAssetSource::fetch(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    JNIEnv* env = JniHelper::getEnv();
    if (!env || !m_readAsset) return false;
    jstring path = JniHelper::newStringUTF(env, name);
    auto bytes =
        static_cast<jbyteArray>(env->CallStaticObjectMethod(m_class.get(), m_readAsset, path));
    JniHelper::deleteLocalRef(env, path);
    // The exception check comes first so that it runs even when the result is null; further JNI
    // calls need the exception cleared.
    if (JniHelper::clearException(env) || !bytes) {
        if (bytes) JniHelper::deleteLocalRef(env, bytes);
        return false;
    }
    const jsize length = env->GetArrayLength(bytes);
    out.resize(static_cast<size_t>(length));
    // An empty array skips the copy and still counts as found, with out left empty.
    if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(out.data()));
    JniHelper::deleteLocalRef(env, bytes);
    if (JniHelper::clearException(env)) {
        out.clear();
        return false;
    }
    return true;
}

bool JavaAssetSource::exists(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto known = m_known.find(name);
    if (known != m_known.end()) return known->second;
    std::vector<uint8_t> bytes;
    // fetch() runs under the lock here, so it must never take m_mutex itself.
    const bool found = fetch(name, bytes);
    m_known[name] = found;
    if (found) {
        m_lastName = name;
        m_lastBytes = std::move(bytes);
    }
    return found;
}

bool JavaAssetSource::read(const std::string& name, std::vector<uint8_t>& out) const {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (name == m_lastName) {
            // The parked bytes are moved out, so they serve one read; a second read of the name
            // goes back to Java.
            out = std::move(m_lastBytes);
            m_lastName.clear();
            m_lastBytes.clear();
            return true;
        }
    }
    // Outside the lock: pictures are read on several threads at once.
    const bool found = fetch(name, out);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_known[name] = found;
    return found;
}

}  // namespace pollen
