// The natives of EglTestContext: an OpenGL ES 2.0 context on a pbuffer the size of the phone's
// surface, current on the Java thread that drives the library, as the phone's GL thread would
// have it.
#include <GLES2/gl2.h>
#include <jni.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "backend/gles/EglHeadlessContext.h"

namespace {

std::unique_ptr<pollen::EglHeadlessContext> g_context;
int g_width = 0;
int g_height = 0;

std::vector<uint8_t> pixels() {
    if (!g_context || !g_context->isCurrent()) return {};
    std::vector<uint8_t> px(static_cast<size_t>(g_width) * g_height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, g_width, g_height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_EglTestContext_create(JNIEnv* env, jclass, jint width, jint height) {
    g_context = std::make_unique<pollen::EglHeadlessContext>();
    std::string error;
    if (!g_context->create(error, width, height)) g_context.reset();
    g_width = width;
    g_height = height;
    return env->NewStringUTF(error.c_str());
}

JNIEXPORT void JNICALL Java_EglTestContext_destroy(JNIEnv*, jclass) {
    g_context.reset();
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
