// The SDL backend on SDL's dummy video and audio drivers: the window without OpenGL ES draws
// in software, what it leaves in the frame, what it turns events into, and audio without a
// real device.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/QuadSupport.h"
#include "backend/sdl/SdlAudioBackend.h"
#include "backend/sdl/SdlWindow.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/KeypadDispatcher.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/Renderer.h"
#include "core/Texture2D.h"
#include "core/Touch.h"
#include "core/TouchDelegate.h"
#include "core/TouchDispatcher.h"

namespace pollen {
namespace {

// The window tests open an SdlWindow on a GLView that the fixture has registered with the
// Director, then draw or push SDL events, and check the pixels read back, the touches and keys
// delivered or the hooks called. Input takes two stages: pumpEvents() takes events off SDL's
// queue, and step() runs the frames between which touches are delivered. The audio tests need only
// the fixture's driver settings and make their own SdlAudioBackend. The Director is shared by the
// whole process, so the fixture resets it before and after each test.
const Color4B WHITE(255, 255, 255, 255);

// The sink holds a pointer to this object, so a capture must stay where it was made. The
// destructor takes the sink away before the lines it writes to are destroyed.
struct LogCapture {
    LogCapture() {
        id = addLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { removeLogSink(id); }
    int id;
    std::vector<std::string> lines;
};

class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a value already in the environment, so a run can pick other drivers
        // from outside. Both must be set before SDL starts its video and audio, which is when it
        // reads them.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Director::getInstance()->reset();
        // Frame and design are both 32x48, so one design point is one frame pixel unless a test
        // changes the view.
        view.setFrameSize(32, 48);
        view.setDesignResolutionSize(32, 48, RESOLUTION_POLICY_EXACT_FIT);
        Director::getInstance()->setOpenGLView(&view);
    }
    void TearDown() override {
        // The window closes first, while the view and the Director it was attached to are still
        // set up.
        window.close();
        AutoreleasePool::getInstance()->clear();
        Director::getInstance()->reset();
    }

    // Opens the window at the view's frame size times zoom: 32x48 at zoom 2 gives 64x96 output
    // pixels. A test that wants another frame size must set it on the view before this call. If
    // opening fails, the view is not attached.
    bool openWindow(float zoom) {
        if (!window.open("test", static_cast<int>(view.getFrameSize().width),
                         static_cast<int>(view.getFrameSize().height), zoom))
            return false;
        window.setView(&view);
        window.syncWithView();
        return true;
    }

    /// Shows the frame and reads the window's output as RGBA bytes, rows from the top.
    std::vector<uint8_t> readFrame(int& w, int& h) {
        window.present();
        std::vector<uint8_t> px;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return the pixels.
        EXPECT_TRUE(window.readPixels(px, w, h));
        return px;
    }

    static Color4B at(const std::vector<uint8_t>& px, int w, int x, int y) {
        // Four bytes a pixel and w pixels a row: (32, 10) at w 64 starts at byte (10 * 64 + 32) *
        // 4 = 2688. Nothing checks the range, so x and y must lie inside the frame.
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    // Declared before the window and so destroyed after it, because the window is given the view's
    // address.
    GLView view;
    SdlWindow window;
};

// --- Renderer ---------------------------------------------------------------------------------

TEST_F(SdlBackendTest, TexturedQuadShowsThePictureTopRowAtTheTop) {
    ASSERT_TRUE(openWindow(2.f));
    std::vector<uint8_t> pixels(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &pixels[(y * 8 + x) * 4];
            p[0] = y < 4 ? 255 : 0;  // top half red, bottom half blue
            p[2] = y < 4 ? 0 : 255;
            p[3] = 255;
        }
    RefPtr<Texture2D> tex(Texture2D::createWithPixels(8, 8, pixels));
    Renderer* r = window.getRenderer();
    // Opening the window must also have made its renderer the Director's.
    ASSERT_EQ(Director::getInstance()->getRenderer(), r);
    r->beginFrame(Color4B(0, 0, 0, 255));
    r->drawQuad(tex.get(), rectQuad(Rect(0, 0, 32, 48), WHITE));
    r->endFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> frame = readFrame(w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 96);
    // The output is 96 rows high with the colour change at row 48. Rows 10 and 86 lie well away
    // from it, so blending at the seam cannot affect the result.
    EXPECT_EQ(at(frame, w, 32, 10), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(frame, w, 32, 86), Color4B(0, 0, 255, 255));
}

TEST_F(SdlBackendTest, ScissorAndLetterboxBarsClip) {
    view.setFrameSize(64, 48);  // wider than the design: bars left and right
    // SHOW_ALL takes the smaller of 64 / 32 = 2 and 48 / 48 = 1. The design then fills 32 of the
    // 64 pixels across, which leaves a bar of 16 on each side.
    view.setDesignResolutionSize(32, 48, RESOLUTION_POLICY_SHOW_ALL);
    ASSERT_TRUE(openWindow(1.f));
    Renderer* r = window.getRenderer();
    r->beginFrame(Color4B(0, 0, 0, 255));
    // The quad reaches far past the design on all sides, so black at x 8 and x 56 shows that the
    // bars clip it.
    r->drawQuad(nullptr, rectQuad(Rect(-100, -100, 300, 300), Color4B(0, 255, 0, 255)));
    // The scissor is in design points with y going up: x 0..16 and y 0..24 become frame columns
    // 16..32 and, counted from the top, rows 24..48. Pixel (20, 40) is inside, (40, 10) is not.
    r->pushScissor(Rect(0, 0, 16, 24));
    r->drawQuad(nullptr, rectQuad(Rect(0, 0, 32, 48), Color4B(255, 0, 0, 255)));
    r->popScissor();
    r->endFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> frame = readFrame(w, h);
    // The design sits at x 16..48 of the 64-pixel frame.
    EXPECT_EQ(at(frame, w, 8, 24), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(frame, w, 56, 24), Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(frame, w, 40, 10), Color4B(0, 255, 0, 255));  // outside the scissor
    EXPECT_EQ(at(frame, w, 20, 40), Color4B(255, 0, 0, 255));  // its bottom-left quarter
}

TEST_F(SdlBackendTest, WithoutOpenGlEsTheWindowDrawsInSoftwareAndSaysSo) {
    // The capture must exist before the window opens, since the choice of drawing is logged on the
    // way.
    LogCapture log;
    ASSERT_TRUE(openWindow(1.f));  // the dummy video driver has no OpenGL
    EXPECT_EQ(window.getDrawing(), SdlWindow::Drawing::DRAWING_SOFTWARE);
    EXPECT_EQ(window.getGlesRenderer(), nullptr);
    // Both phrases must stand in one line, and just one line may carry them, so a repeated notice
    // fails too.
    const auto said = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.find("no OpenGL ES 2.0 context") != std::string::npos &&
               l.find("drawing in software") != std::string::npos;
    });
    EXPECT_EQ(said, 1);
}

TEST_F(SdlBackendTest, AResizedWindowDrawsAtItsNewSizeThroughTheDirectorsRenderer) {
    ASSERT_TRUE(openWindow(1.f));
    // The resize goes straight to SDL, and syncWithView() has to bring the drawing in line with
    // it.
    SDL_SetWindowSize(window.getSdlWindow(), 64, 96);
    window.syncWithView();
    // Asked for after the sync, so the test also holds if the sync replaces the renderer.
    Renderer* r = Director::getInstance()->getRenderer();
    ASSERT_EQ(r, window.getRenderer());
    r->beginFrame(Color4B(0, 0, 0, 255));
    r->drawQuad(nullptr, rectQuad(Rect(0, 0, 32, 48), Color4B(255, 0, 0, 255)));
    r->endFrame();
    int w = 0, h = 0;
    std::vector<uint8_t> frame = readFrame(w, h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 96);
    // The last pixel of the output: drawing still done at 32x48 would leave it black.
    EXPECT_EQ(at(frame, w, 63, 95), Color4B(255, 0, 0, 255));
}

// --- Window events ----------------------------------------------------------------------------

class TouchRecorder : public TargetedTouchDelegate {
public:
    // Returning true claims the touch; the drag test counts on the moved and ended calls that
    // follow.
    bool touchBegan(Touch* t) override {
        events.push_back("began");
        where = t->getLocation();
        return true;
    }
    void touchMoved(Touch*) override { events.push_back("moved"); }
    void touchEnded(Touch* t) override {
        events.push_back("ended");
        where = t->getLocation();
    }
    std::vector<std::string> events;
    // Set by began and again by ended but not by moved, so after a whole drag it holds the point
    // of release.
    Vec2 where;
};

class BackRecorder : public KeypadDelegate {
public:
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

// Queues one mouse event, with x and y in window coordinates. Motion and button events use
// different members of the SDL_Event union, so the position must go into the one that fits the
// type. No button state is set on a motion, even in mid-drag, so the window has to know from the
// earlier press that a drag is on.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

TEST_F(SdlBackendTest, MouseDragBecomesOneTouchInDesignPoints) {
    ASSERT_TRUE(openWindow(2.f));
    TouchRecorder touches;
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&touches, 0, true);
    pushMouse(SDL_MOUSEMOTION, 5, 5);  // no button: not a touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 20, 80);
    pushMouse(SDL_MOUSEMOTION, 22, 82);
    pushMouse(SDL_MOUSEBUTTONUP, 24, 84);
    EXPECT_TRUE(window.pumpEvents());
    // Queued, then delivered between steps, one with each frame.
    EXPECT_TRUE(touches.events.empty());
    int frames = 0;
    window.frames().onFrame = [&](double) { ++frames; };
    // One step for each of the three queued touch events.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(window.step());
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(touches.events, (std::vector<std::string>{"began", "moved", "ended"}));
    // Window (24, 84) at zoom 2 is frame (12, 42): design (12, 48 - 42).
    EXPECT_FLOAT_EQ(touches.where.x, 12.f);
    EXPECT_FLOAT_EQ(touches.where.y, 6.f);
    // The dispatcher was given the address of a local object, so it must let go of it before the
    // test returns.
    Director::getInstance()->getTouchDispatcher()->removeTargetedDelegate(&touches);
}

TEST_F(SdlBackendTest, AMinimisedWindowRunsNoFrameAndTakesNoTouch) {
    ASSERT_TRUE(openWindow(1.f));
    TouchRecorder touches;
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&touches, 0, true);
    int frames = 0;
    window.frames().onFrame = [&](double) { ++frames; };
    SDL_Event minimised{};
    minimised.type = SDL_WINDOWEVENT;
    minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
    // The order in the queue matters: the press has to arrive when the window is already
    // minimised.
    SDL_PushEvent(&minimised);
    pushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    pushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    EXPECT_TRUE(window.pumpEvents());
    // While minimised, step() returns false and onFrame is not called. pumpEvents() still returns
    // true, because the window was not asked to close.
    EXPECT_FALSE(window.step());
    EXPECT_FALSE(window.step());
    EXPECT_EQ(frames, 0);
    SDL_Event restored = minimised;
    restored.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&restored);
    EXPECT_TRUE(window.pumpEvents());
    EXPECT_TRUE(window.step());
    EXPECT_EQ(frames, 1);
    // Checked after a frame has run again, so a click merely held back until the restore would
    // show up here.
    EXPECT_TRUE(touches.events.empty());
    Director::getInstance()->getTouchDispatcher()->removeTargetedDelegate(&touches);
}

TEST_F(SdlBackendTest, KeysAndWindowEventsReachTheHooks) {
    ASSERT_TRUE(openWindow(1.f));
    BackRecorder back;
    Director::getInstance()->getKeypadDispatcher()->addDelegate(&back);
    std::vector<std::string> hooks;
    window.frames().onBackground = [&] { hooks.push_back("background"); };
    window.frames().onForeground = [&] { hooks.push_back("foreground"); };
    window.onQuit = [&] { hooks.push_back("quit"); };

    // Escape and Backspace both count as back and the letter does not, hence two backs from three
    // keys.
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_a}) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    for (Uint8 what : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
                       SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    EXPECT_TRUE(window.pumpEvents());
    for (int i = 0; i < 4; ++i) window.step();
    EXPECT_EQ(back.backs, 2);
    // Repeats of the same state change are one change.
    EXPECT_EQ(hooks, (std::vector<std::string>{"background", "foreground"}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The quit must last: the second call finds no new quit event, yet it has to return false
    // again without calling onQuit a second time.
    EXPECT_FALSE(window.pumpEvents());
    EXPECT_FALSE(window.pumpEvents());
    EXPECT_EQ(hooks.back(), "quit");
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "quit"), 1);
    window.run();  // returns at once: the window was asked to close
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(&back);
}

// --- Audio ------------------------------------------------------------------------------------

/// A short square wave as a WAV file.
std::string writeBeep() {
    std::string path = ::testing::TempDir() + "sdl-backend-beep.wav";
    // Half a second of sound: 22050 / 2 = 11025 samples.
    const int rate = 22050, samples = rate / 2;
    FILE* f = std::fopen(path.c_str(), "wb");
    // WAV numbers are little-endian and these helpers write the bytes in memory order, so they
    // rely on a little-endian machine.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size counts what comes after this field: 36 bytes of headers and two bytes a
    // sample, 36 + 11025 * 2 = 22086.
    u32(36 + samples * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // The format chunk has 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes
    // per sample and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(samples * 2);
    // The sign changes every 25 samples, so a full wave takes 50 and the tone is 22050 / 50 = 441
    // Hz. The cast keeps the two's complement bits: -8000 is written as 57536.
    for (int i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 25) % 2 ? 8000 : -8000));
    std::fclose(f);
    return path;
}

TEST_F(SdlBackendTest, AudioPlaysPausesAndStops) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.open()) << "the dummy audio driver should open";
    std::string beep = writeBeep();
    // Zero is the answer for an effect that does not play, as the next test shows.
    EXPECT_NE(audio.playEffect(beep, false), 0u);
    audio.playMusic(beep, true);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic(true);
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.unloadEffect(beep);
    std::remove(beep.c_str());
}

TEST_F(SdlBackendTest, MissingSoundsAreLoggedOnceAndPlayNothing) {
    SdlAudioBackend audio;
    ASSERT_TRUE(audio.open());
    // Made after open(), so lines logged while opening do not count towards the two expected
    // below.
    LogCapture logs;
    EXPECT_EQ(audio.playEffect("/no/such/sound.mp3", false), 0u);
    EXPECT_EQ(audio.playEffect("/no/such/sound.mp3", false), 0u);
    audio.playMusic("/no/such/music.mp3", true);
    EXPECT_FALSE(audio.isMusicPlaying());
    // Three calls but two lines: the effect's path is reported the first time only, and the
    // music's path once.
    EXPECT_EQ(logs.lines.size(), 2u);
}

}  // namespace
}  // namespace pollen
