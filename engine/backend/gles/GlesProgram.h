#pragma once
/// A linked shader program of the OpenGL ES renderer. A source that fails to compile or link
/// leaves the program invalid and logs the driver's info log; the renderer then draws nothing.
/// Needs a current context; the program belongs to it.

#include <GLES2/gl2.h>

namespace pollen {

class GlesProgram {
public:
    GlesProgram() = default;
    ~GlesProgram();
    GlesProgram(const GlesProgram&) = delete;
    GlesProgram& operator=(const GlesProgram&) = delete;

    /// Compiles and links; false (logged with the info log) on failure. `attributes` are bound
    /// to locations 0, 1, ... in order; the list ends with null.
    bool build(const char* vertexSource, const char* fragmentSource, const char* const* attributes);
    bool isValid() const { return m_program != 0; }
    GLuint id() const { return m_program; }
    GLint uniform(const char* name) const;

    /// Deletes the program while its context is current.
    void release();
    /// The context that held the program is gone: forget its name without deleting it.
    void forget() { m_program = 0; }

private:
    GLuint m_program = 0;
};

}  // namespace pollen
