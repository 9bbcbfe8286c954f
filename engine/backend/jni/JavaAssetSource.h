#pragma once
/// Content read from inside the app package: each file through a static Java method of ours,
/// `byte[] readAsset(String path)`, which returns the file's bytes or null when it is missing
/// (paths relative to the package's content root, "sd/zav_parts_1.png"). Whether a file exists
/// is remembered, and the bytes of the last file asked about are kept for the read that usually
/// follows. Any thread may call it.

#include <jni.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/jni/JavaClass.h"
#include "core/ContentSource.h"

namespace pollen {

class JavaAssetSource : public ContentSource {
public:
    /// Looks the class and its method up; call on a thread the VM started.
    explicit JavaAssetSource(const char* className);
    /// False (logged) when the class or its method is missing.
    bool isAvailable() const { return m_readAsset != nullptr; }

    bool exists(const std::string& name) const override;
    bool read(const std::string& name, std::vector<uint8_t>& out) const override;

private:
    bool fetch(const std::string& name, std::vector<uint8_t>& out) const;

    JavaClass m_class;
    jmethodID m_readAsset = nullptr;
    mutable std::mutex m_mutex;
    mutable std::unordered_map<std::string, bool> m_known;
    mutable std::string m_lastName;
    mutable std::vector<uint8_t> m_lastBytes;
};

}  // namespace pollen
