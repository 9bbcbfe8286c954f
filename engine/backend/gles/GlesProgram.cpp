/*
 * Turns a vertex and a fragment source into one linked GL program. build drops the old program,
 * compiles both stages, links them and stores the new name once the link has succeeded, so a
 * failure at an earlier step leaves zero there. uniform and release both read zero as having no
 * program.
 */
#include "backend/gles/GlesProgram.h"

#include <string>

#include "core/Log.h"

namespace pollen {

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in this length, so 1 means an empty log.
    if (length <= 1) return "(no info log)";
    std::string text(static_cast<size_t>(length), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, &text[0]);
    else
        glGetShaderInfoLog(object, length, nullptr, &text[0]);
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    if (shader == 0) {
        log("GlesProgram: cannot create a shader (GL error 0x%x)", glGetError());
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("GlesProgram: the %s shader does not compile: %s",
            kind == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlesProgram::~GlesProgram() {
    release();
}

bool GlesProgram::build(const char* vertexSource, const char* fragmentSource,
                        const char* const* attributes) {
    // Dropping the old program first means a failed rebuild does not leave the previous one in
    // use.
    release();
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = vertex ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at the next link, so they are bound before glLinkProgram; a null list
    // skips the loop and leaves the numbering to the linker.
    for (GLuint i = 0; attributes && attributes[i]; ++i)
        glBindAttribLocation(program, i, attributes[i]);
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go once it is linked (or failed).
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        log("GlesProgram: the shaders do not link: %s", infoLog(program, true).c_str());
        glDeleteProgram(program);
        return false;
    }
    m_program = program;
    return true;
}

// Gives -1 both without a program and for a name that is not an active uniform; glUniform calls
// ignore that location.
GLint GlesProgram::uniform(const char* name) const {
    return m_program ? glGetUniformLocation(m_program, name) : -1;
}

void GlesProgram::release() {
    if (m_program) glDeleteProgram(m_program);
    m_program = 0;
}

}  // namespace pollen
