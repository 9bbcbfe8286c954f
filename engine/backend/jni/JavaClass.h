#pragma once
/// A Java class of ours held for the rest of the process (a global reference), with its static
/// methods looked up once. Calls then work from any thread: a thread the native side attached
/// itself sees only the system's classes through FindClass.

#include <jni.h>

#include <string>

namespace pollen {

class JavaClass {
public:
    JavaClass() = default;
    ~JavaClass();
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    /// Looks the class up ("jp/duvezu/buzzkin/BuzzkinAudio"); call it on a thread the VM
    /// started (a native called from Java). False, with the Java exception cleared, when the
    /// class or the VM is missing.
    bool load(const char* className);
    bool isLoaded() const { return m_class != nullptr; }
    jclass get() const { return m_class; }
    const std::string& getName() const { return m_name; }

    /// Null (and the exception cleared) when the class has no such static method.
    jmethodID staticMethod(const char* name, const char* signature) const;

private:
    jclass m_class = nullptr;
    std::string m_name;
};

}  // namespace pollen
