// libbuzzkin.so: JNI_OnLoad, the natives of the game's activity (jp.duvezu.zav.GameActivity),
// and those of our Java renderer (jp.duvezu.buzzkin.BuzzkinRenderer) and store
// (jp.duvezu.buzzkin.BuzzkinStore). Frames are drawn with OpenGL ES 2.0 in the context the Java
// side made; sound and, without a resource folder, content go through our Java classes.
#include <jni.h>

#include <string>

#include "AppDelegate.h"
#include "Common/OsUtils.h"
#include "NativeInit.h"
#include "PhoneBackend.h"
#include "backend/jni/JniHelper.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/KeypadDispatcher.h"
#include "core/Log.h"

namespace {

/// Natives that need the running game say so and do nothing before it started.
bool isStarted(const char* entry) {
    // The application exists only once NativeInit::init has got past its size check, so a refused
    // surface still counts as not started. An ignored call is not queued; Java has to make it
    // again.
    if (NativeInit::getApplication()) return true;
    pollen::log("%s: the game has not started; ignored", entry);
    return false;
}

// Tells touch() which of the view's four handlers to call; the values stay inside this library and
// are not passed to Java.
enum TouchPhase { TOUCH_BEGIN, TOUCH_MOVE, TOUCH_END, TOUCH_CANCEL };

// Common path of the four touch natives, so that the start check and the view check are made in
// one place.
void touch(TouchPhase phase, jint id, jfloat x, jfloat y) {
    if (!isStarted("touch")) return;
    pollen::GLView* view = pollen::Director::getInstance()->getOpenGLView();
    // An application can be running without having put a view on the director.
    if (!view) return;
    // The handlers take parallel arrays, where entry 0 of each describes the same finger. One
    // finger is passed per call, so two fingers moving together need two calls from Java, told
    // apart by their ids.
    const int ids[] = {static_cast<int>(id)};
    const float xs[] = {x};
    const float ys[] = {y};
    switch (phase) {
        case TOUCH_BEGIN:
            view->handleTouchesBegin(1, ids, xs, ys);
            break;
        case TOUCH_MOVE:
            view->handleTouchesMove(1, ids, xs, ys);
            break;
        case TOUCH_END:
            view->handleTouchesEnd(1, ids, xs, ys);
            break;
        case TOUCH_CANCEL:
            view->handleTouchesCancel(1, ids, xs, ys);
            break;
    }
}

}  // namespace

extern "C" {

// The virtual machine calls this while it loads the library, before any of the natives below can
// run.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    // The machine pointer is valid on every thread, unlike a JNIEnv, which belongs to one thread.
    // It has to be stored before the Java-backed assets and audio are created.
    pollen::JniHelper::setJavaVM(vm);
    // The version of JNI this library needs; the machine refuses to load a library that returns
    // one it does not support.
    return JNI_VERSION_1_4;
}

// --- jp.duvezu.zav.GameActivity ------------------------------------------------------------

JNIEXPORT void JNICALL Java_jp_duvezu_zav_GameActivity_onPostSnsClose(JNIEnv* env, jobject thiz) {
    // JNI finds this function by its exported name, so renaming the Java package, class or method
    // means renaming it here too. It runs on the thread Java calls from.
    if (!isStarted("onPostSnsClose")) return;
    OsUtils::sharedUtils()->onPostSnsClose();
}

JNIEXPORT void JNICALL Java_jp_duvezu_zav_GameActivity_onCloseAdsInterstitial(JNIEnv* env,
                                                                              jobject thiz) {
    // Checked before OsUtils is touched, so a late or early callback from the advertisement cannot
    // reach game objects that do not exist yet.
    if (!isStarted("onCloseAdsInterstitial")) return;
    OsUtils::sharedUtils()->onCloseAdsInterstitial();
}

JNIEXPORT void JNICALL Java_jp_duvezu_zav_GameActivity_addRewardPoints(JNIEnv* env, jobject thiz,
                                                                       jboolean success,
                                                                       jint points) {
    if (!isStarted("addRewardPoints")) return;
    // The outcome and the amount are both handed on, even when success is false; deciding whether
    // points are credited is left to OsUtils. A jboolean is an unsigned byte, hence the comparison
    // with 0.
    OsUtils::sharedUtils()->addRewardPoints(success != 0, static_cast<int>(points));
}

JNIEXPORT void JNICALL Java_jp_duvezu_zav_GameActivity_onResultDialog(JNIEnv* env, jobject thiz,
                                                                      jint tag, jboolean ok) {
    if (!isStarted("onResultDialog")) return;
    // The tag goes through unchanged, so it must be the number by which the game knows the dialog.
    OsUtils::sharedUtils()->onResultDialog(static_cast<int>(tag), ok != 0);
}

// --- jp.duvezu.buzzkin.BuzzkinRenderer -----------------------------------------------------

/// Before nativeInit: the content folder (null or empty: the app package, read through
/// BuzzkinAssets.readAsset) and the writable data folder (store, screenshot).
JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeSetPaths(JNIEnv* env,
                                                                             jclass clazz,
                                                                             jstring resourceDir,
                                                                             jstring dataDir) {
    // Opening services replaces the asset reader and the audio object and opens the store again,
    // which must not happen under a running game. Before the start a repeated call is accepted and
    // the last paths win.
    if (NativeInit::getApplication()) {
        pollen::log("nativeSetPaths: the game is running; ignored");
        return;
    }
    const std::string resources = pollen::JniHelper::stringFromJString(env, resourceDir);
    const std::string data = pollen::JniHelper::stringFromJString(env, dataDir);
    // Refused before anything is opened. If no earlier call succeeded, nativeInit then finds no
    // services and falls back to the working folder.
    if (data.empty()) {
        pollen::log("nativeSetPaths: no data folder; ignored");
        return;
    }
    PhoneBackend::get().openServices(resources, data);
}

/// On the GL thread, with the surface's context current.
JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeInit(JNIEnv* env, jclass clazz,
                                                                         jint width, jint height) {
    PhoneBackend& backend = PhoneBackend::get();
    // The services must be open before the application runs, because its launch loads records,
    // sounds and pictures at once. Passing "." for the content also avoids the app package, which
    // an empty name would select.
    if (!backend.hasServices()) {
        pollen::log("nativeInit: nativeSetPaths was not called; using the working folder");
        backend.openServices(".", ".");
    }
    // The renderer has to be in place before NativeInit runs: a first start loads textures through
    // it, and a later call reloads them after the old context's names have been dropped. The
    // reverse order would load into a context that is gone.
    backend.surfaceCreated(static_cast<int>(width), static_cast<int>(height));
    NativeInit::init(static_cast<int>(width), static_cast<int>(height));
}

/// One frame of the director's animation interval (the display runs the frames at that rate),
/// drawn into the surface's framebuffer.
JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeRender(JNIEnv* env,
                                                                           jclass clazz) {
    // Returns without a log line, unlike the other natives, because a surface waiting for its
    // start would write one for every frame.
    if (!NativeInit::getApplication()) return;
    // The view's policy is matched to the surface first, so this frame is already drawn with the
    // current size.
    PhoneBackend::get().beforeFrame();
    pollen::Director* director = pollen::Director::getInstance();
    // The step is fixed, not measured: at an interval of 1/60 s each call advances the game by
    // about 16.7 ms, even if the previous frame took 33 ms.
    director->mainLoop(static_cast<float>(director->getAnimationInterval()));
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeOnPause(JNIEnv* env,
                                                                            jclass clazz) {
    if (!isStarted("nativeOnPause")) return;
    // The end of a touch may not arrive once the activity is paused, so held touches are cancelled
    // here, before the application saves and stops its animation.
    if (pollen::GLView* view = pollen::Director::getInstance()->getOpenGLView())
        view->cancelAllTouches();
    NativeInit::getApplication()->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeOnResume(JNIEnv* env,
                                                                             jclass clazz) {
    // Android also resumes an activity when it first opens, possibly before nativeInit; such a
    // call is ignored, as the launch does its own set-up.
    if (!isStarted("nativeOnResume")) return;
    NativeInit::getApplication()->applicationWillEnterForeground();
}

/// Touches in surface pixels, origin top left.
JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeTouchesBegin(JNIEnv* env,
                                                                                 jclass clazz,
                                                                                 jint id, jfloat x,
                                                                                 jfloat y) {
    // The id must stay the same from this call until the finger's end or cancel, since it is what
    // links the calls of one touch.
    touch(TOUCH_BEGIN, id, x, y);
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeTouchesMove(JNIEnv* env,
                                                                                jclass clazz,
                                                                                jint id, jfloat x,
                                                                                jfloat y) {
    touch(TOUCH_MOVE, id, x, y);
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeTouchesEnd(JNIEnv* env,
                                                                               jclass clazz,
                                                                               jint id, jfloat x,
                                                                               jfloat y) {
    touch(TOUCH_END, id, x, y);
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeTouchesCancel(JNIEnv* env,
                                                                                  jclass clazz,
                                                                                  jint id, jfloat x,
                                                                                  jfloat y) {
    // Kept apart from the end, so that a touch taken away by the system need not count as a tap.
    touch(TOUCH_CANCEL, id, x, y);
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinRenderer_nativeKeyBack(JNIEnv* env,
                                                                            jclass clazz) {
    if (!isStarted("nativeKeyBack")) return;
    // The key is only dispatched; what going back means is up to whoever listens in the running
    // scene.
    pollen::Director::getInstance()->getKeypadDispatcher()->dispatchKeyBack();
}

// --- jp.duvezu.buzzkin.BuzzkinStore --------------------------------------------------------

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinStore_nativeEndPurchase(JNIEnv* env,
                                                                             jclass clazz,
                                                                             jstring productId,
                                                                             jboolean success) {
    if (!isStarted("nativeEndPurchase")) return;
    // The Java string is turned into a std::string here, while env and the local reference are
    // valid, so OsUtils needs no JNI to read it. A failed purchase is reported as well, with
    // success false.
    OsUtils::sharedUtils()->onEndPurchase(pollen::JniHelper::stringFromJString(env, productId),
                                          success != 0);
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinStore_nativeUpdatePurchaseGetinfoState(
    JNIEnv* env, jclass clazz, jint state) {
    if (!isStarted("nativeUpdatePurchaseGetinfoState")) return;
    // The state is passed as the bare number Java sent, without a range check, so both sides must
    // agree on its values.
    OsUtils::sharedUtils()->onUpdatePurchaseGetinfoState(static_cast<int>(state));
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinStore_nativeUpdatePurchasePrice(
    JNIEnv* env, jclass clazz, jstring productId, jstring priceText) {
    if (!isStarted("nativeUpdatePurchasePrice")) return;
    // The price travels as display text and is not parsed, so its currency sign and format stay as
    // Java supplied them. The product id says which item it belongs to.
    OsUtils::sharedUtils()->updatePurchasePrice(
        pollen::JniHelper::stringFromJString(env, productId),
        pollen::JniHelper::stringFromJString(env, priceText));
}

JNIEXPORT void JNICALL Java_jp_duvezu_buzzkin_BuzzkinStore_nativeResetPurchaseData(JNIEnv* env,
                                                                                   jclass clazz) {
    if (!isStarted("nativeResetPurchaseData")) return;
    OsUtils::sharedUtils()->resetPurchaseData();
}

}  // extern "C"
