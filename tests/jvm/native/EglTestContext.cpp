// The natives of EglTestContext: an OpenGL ES 2.0 context on a pbuffer, on Mesa's surfaceless
// EGL platform, current on the Java thread that drives the library, as the phone's GL thread
// would have it.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

EGLDisplay g_display = EGL_NO_DISPLAY;
EGLSurface g_surface = EGL_NO_SURFACE;
EGLContext g_context = EGL_NO_CONTEXT;
int g_width = 0;
int g_height = 0;

std::string problem(const char* what) {
    char text[96];
    std::snprintf(text, sizeof(text), "%s (EGL error 0x%x)", what, eglGetError());
    return text;
}

std::string create(int width, int height) {
    auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    g_display = platformDisplay
                    ? platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                    : eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (g_display == EGL_NO_DISPLAY || !eglInitialize(g_display, nullptr, nullptr))
        return problem("no EGL display");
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
    if (!eglChooseConfig(g_display, attributes, &config, 1, &count) || count < 1)
        return problem("no configuration");
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    g_surface = eglCreatePbufferSurface(g_display, config, size);
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    g_context = eglCreateContext(g_display, config, EGL_NO_CONTEXT, version);
    if (g_surface == EGL_NO_SURFACE || g_context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(g_display, g_surface, g_surface, g_context))
        return problem("no current context");
    g_width = width;
    g_height = height;
    return "";
}

std::vector<uint8_t> pixels() {
    std::vector<uint8_t> px(static_cast<size_t>(g_width) * g_height * 4);
    if (g_context == EGL_NO_CONTEXT) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, g_width, g_height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_EglTestContext_create(JNIEnv* env, jclass, jint width, jint height) {
    return env->NewStringUTF(create(width, height).c_str());
}

JNIEXPORT void JNICALL Java_EglTestContext_destroy(JNIEnv*, jclass) {
    if (g_display == EGL_NO_DISPLAY) return;
    eglMakeCurrent(g_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (g_context != EGL_NO_CONTEXT) eglDestroyContext(g_display, g_context);
    if (g_surface != EGL_NO_SURFACE) eglDestroySurface(g_display, g_surface);
    g_context = EGL_NO_CONTEXT;
    g_surface = EGL_NO_SURFACE;
}

JNIEXPORT jint JNICALL Java_EglTestContext_countColours(JNIEnv*, jclass) {
    const std::vector<uint8_t> px = pixels();
    std::unordered_set<uint32_t> colours;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        uint32_t c;
        std::memcpy(&c, &px[i], 4);
        colours.insert(c);
    }
    return static_cast<jint>(colours.size());
}

JNIEXPORT jbyteArray JNICALL Java_EglTestContext_readPixels(JNIEnv* env, jclass) {
    const std::vector<uint8_t> px = pixels();
    jbyteArray out = env->NewByteArray(static_cast<jsize>(px.size()));
    if (out && !px.empty())
        env->SetByteArrayRegion(out, 0, static_cast<jsize>(px.size()),
                                reinterpret_cast<const jbyte*>(px.data()));
    return out;
}

}  // extern "C"
