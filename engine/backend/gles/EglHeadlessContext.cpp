/*
 * Opens an EGL display, preferring Mesa's surfaceless platform, and keeps one OpenGL ES 2.0
 * context current on a pbuffer. create builds display, configuration, surface and context in that
 * order and undoes the lot when a step fails. recreate replaces only the context and keeps the
 * rest. m_display doubles as the sign that there is something to release, so destroy can be called
 * at any time, also twice.
 */
#include "backend/gles/EglHeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace pollen {

namespace {

// eglGetError reports the latest EGL call and resets the error, so this has to run straight after
// the failure, before destroy makes further EGL calls.
std::string eglProblem(const char* what) {
    char text[96];
    std::snprintf(text, sizeof(text), "%s (EGL error 0x%x)", what, eglGetError());
    return text;
}

bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name)) {
        // Accepts whole words only: a name that is merely the start or the tail of a longer
        // extension name is passed over and the search goes on behind it. p[-1] is read only when
        // p is not the start of the list.
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

EGLDisplay surfacelessDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    // The extension is checked first because eglGetProcAddress may return a pointer even for a
    // function the driver does not support. Where the client list is not available the query gives
    // null, which counts as not found.
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

EglHeadlessContext::~EglHeadlessContext() {
    destroy();
}

bool EglHeadlessContext::create(std::string& error, int surfaceWidth, int surfaceHeight) {
    destroy();
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        error = eglProblem("no EGL display");
        return false;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = eglProblem("EGL does not start");
        return false;
    }
    // Stored only once EGL has started; from here on each failure has to call destroy.
    m_display = display;
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still find nothing, so the count is tested too. The colour sizes
    // asked for are minimums.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
        error = eglProblem("no EGL configuration for OpenGL ES 2.0 with a pbuffer");
        destroy();
        return false;
    }
    m_config = config;
    const EGLint pbuffer[] = {EGL_WIDTH, surfaceWidth, EGL_HEIGHT, surfaceHeight, EGL_NONE};
    m_surface = eglCreatePbufferSurface(display, config, pbuffer);
    if (m_surface == EGL_NO_SURFACE) {
        error = eglProblem("no pbuffer surface");
        destroy();
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !createContext(error)) {
        // createContext writes its own reason; this one is for a failed eglBindAPI.
        if (error.empty()) error = eglProblem("OpenGL ES is not available");
        destroy();
        return false;
    }
    return true;
}

// Needs m_display, m_config and m_surface to be set. Shared by create and recreate.
bool EglHeadlessContext::createContext(std::string& error) {
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(m_display, m_config, EGL_NO_CONTEXT, version);
    if (m_context == EGL_NO_CONTEXT) {
        m_context = nullptr;
        error = eglProblem("no OpenGL ES 2.0 context");
        return false;
    }
    if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) {
        error = eglProblem("the context cannot be made current");
        return false;
    }
    return true;
}

bool EglHeadlessContext::recreate(std::string& error) {
    if (!m_display) return create(error);
    // A context that is still current is only marked for deletion, so it is released from the
    // thread before it is destroyed.
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) eglDestroyContext(m_display, m_context);
    m_context = nullptr;
    // If this fails, the display and surface are kept, so recreate can be tried again.
    return createContext(error);
}

void EglHeadlessContext::destroy() {
    if (!m_display) return;
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) eglDestroyContext(m_display, m_context);
    if (m_surface) eglDestroySurface(m_display, m_surface);
    // The display stays initialised: the driver stays loaded for the next context of the
    // process (and its own allocations stay attributable to it).
    eglReleaseThread();
    m_display = m_config = m_context = m_surface = nullptr;
}

bool EglHeadlessContext::isCurrent() const {
    // Without the null test, having no context would match a thread that has none current.
    return m_context && eglGetCurrentContext() == m_context;
}

std::string EglHeadlessContext::rendererName() const {
    // glGetString needs a current context, so the name is empty without one.
    if (!isCurrent()) return "";
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace pollen
