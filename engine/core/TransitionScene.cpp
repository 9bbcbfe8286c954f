/*
 * Takes the place of the running scene while one scene gives way to another. initWithDuration
 * takes hold of the incoming and the running scene, onEnter starts the change for both, update
 * counts time until finish asks the director for the incoming scene, and onExit settles both. The
 * subclasses change only the picture: their visit turns getProgress into opacities, and visitScene
 * draws a scene through FadingRenderer when it has to be translucent.
 */
#include "core/TransitionScene.h"

#include <algorithm>
#include <cmath>

#include "core/Director.h"
#include "core/Log.h"
#include "core/Renderer.h"

namespace pollen {

namespace {

/// Passes drawing through with every quad's opacity scaled, so a whole scene can fade.
class FadingRenderer : public Renderer {
public:
    FadingRenderer(Renderer* target, float alpha) : m_target(target), m_alpha(alpha) {}
    // Empty, like endFrame, so that a scene drawn through this renderer can neither clear nor end
    // the target's frame.
    void beginFrame(const Color4B& /*clear*/) override {}
    void endFrame() override {}
    void drawQuad(const Texture2D* texture, const Quad& quad) override {
        Quad faded = quad;
        // Rounded to nearest: 200 at alpha 0.75 gives 150, and 1 at alpha 0.25 gives 0, which is
        // not drawn at all. visitScene passes an alpha between 0 and 1, so the result fits the
        // byte.
        faded.color.a = static_cast<uint8_t>(std::lround(quad.color.a * m_alpha));
        if (faded.color.a > 0) m_target->drawQuad(texture, faded);
    }
    void pushScissor(const Rect& worldRect) override { m_target->pushScissor(worldRect); }
    void popScissor() override { m_target->popScissor(); }
    Rect currentScissor() const override { return m_target->currentScissor(); }

private:
    Renderer* m_target;
    float m_alpha;
};

template <typename T>
T* createTransition(float duration, Scene* scene) {
    return createWith<T>(
        [&](T* transition) { return transition->initWithDuration(duration, scene); });
}

}  // namespace

// --- TransitionScene -------------------------------------------------------------------------

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return createTransition<TransitionScene>(duration, scene);
}

TransitionScene::~TransitionScene() {
    if (m_inScene) m_inScene->release();
    if (m_outScene) m_outScene->release();
}

// Everything that can refuse comes before the two retains, so a failed start leaves both scene
// pointers null for the destructor.
bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!Scene::init()) return false;
    if (!scene) {
        log("TransitionScene: no incoming scene");
        return false;
    }
    Director* director = Director::getInstance();
    if (scene == director->getRunningScene()) {
        log("TransitionScene: the incoming scene is already running");
        return false;
    }
    // One change of scene at a time: a second one would take a half-shown scene as its start.
    if (director->isInTransition()) {
        log("TransitionScene: a transition is already running");
        return false;
    }
    // Written as a negation so that NaN, which fails the comparison, is caught along with negative
    // values.
    if (!(duration >= 0.f) || !std::isfinite(duration)) {
        log("TransitionScene: bad duration %g, using 0", duration);
        duration = 0.f;
    }
    m_duration = duration;
    m_inScene = scene;
    m_inScene->retain();
    m_outScene = director->getRunningScene();
    if (m_outScene) m_outScene->retain();
    return true;
}

// A zero duration counts as complete from the start, which also avoids dividing by zero. The cap
// covers a last frame that overshoots, such as 1.1 s elapsed of 1 s.
float TransitionScene::getProgress() const {
    if (m_duration <= 0.f) return 1.f;
    return std::min(m_elapsed / m_duration, 1.f);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    if (m_elapsed >= m_duration) finish();
}

// The flag makes update ignore the calls that may still come before the director changes scenes,
// so the replacement is requested once.
void TransitionScene::finish() {
    m_finished = true;
    unscheduleUpdate();
    Director::getInstance()->replaceScene(m_inScene);
}

// The scene the director has lined up tells a normal end from an interruption, as finish asks for
// m_inScene. The outgoing scene exits in both cases. isRunning keeps an incoming scene that is not
// running from being told to exit.
void TransitionScene::onExit() {
    Scene::onExit();
    if (m_outScene) m_outScene->onExit();
    if (Director::getInstance()->getNextScene() == m_inScene) {
        m_inScene->onEnterTransitionDidFinish();
    } else if (m_inScene->isRunning()) {
        // Cut short by another scene: the incoming one never takes the stage.
        m_inScene->onExitTransitionDidStart();
        m_inScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_outScene && Director::getInstance()->isSendCleanupToScene()) m_outScene->cleanup();
}

void TransitionScene::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    Scene* shown = (getProgress() < 1.f && m_outScene) ? m_outScene : m_inScene;
    visitScene(shown, renderer, parentToWorld, 1.f);
}

// Full opacity or a null renderer needs no wrapper, and zero opacity skips the scene. The wrapper
// lives on the stack, so a scene must not keep the renderer it is given.
void TransitionScene::visitScene(Scene* scene, Renderer* renderer,
                                 const AffineTransform& parentToWorld, float alpha) {
    if (!scene) return;
    if (!renderer || alpha >= 1.f) {
        scene->visit(renderer, parentToWorld);
        return;
    }
    if (alpha <= 0.f) return;
    FadingRenderer faded(renderer, alpha);
    scene->visit(&faded, parentToWorld);
}

// --- TransitionFade --------------------------------------------------------------------------

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return createTransition<TransitionFade>(duration, scene);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createWith<TransitionFade>([&](TransitionFade* transition) {
        return transition->initWithDuration(duration, scene, color);
    });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene) {
    return initWithDuration(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    m_color = color;
    return true;
}

void TransitionFade::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    // First half: the outgoing scene goes under the colour; second half: the incoming one
    // comes out of it.
    const float p = getProgress();
    float cover;
    if (p < 0.5f && m_outScene) {
        visitScene(m_outScene, renderer, parentToWorld, 1.f);
        cover = p * 2.f;
    } else {
        visitScene(m_inScene, renderer, parentToWorld, 1.f);
        // With an outgoing scene, progress 0.5 gives cover 1 and 0.75 gives 0.5. Without one, the
        // way out of the colour takes the full duration: 0.25 gives 0.75.
        cover = m_outScene ? (1.f - p) * 2.f : 1.f - p;
    }
    if (!renderer || cover <= 0.f) return;
    const Size win = Director::getInstance()->getWinSize();
    Quad quad;
    const Vec2 corners[4] = {Vec2(0.f, 0.f), Vec2(win.width, 0.f), Vec2(0.f, win.height),
                             Vec2(win.width, win.height)};
    for (int i = 0; i < 4; ++i) quad.corners[i].position = parentToWorld.apply(corners[i]);
    quad.color = Color4B(m_color.r, m_color.g, m_color.b,
                         static_cast<uint8_t>(std::lround(std::min(cover, 1.f) * 255.f)));
    renderer->drawQuad(nullptr, quad);
}

// --- TransitionCrossFade ---------------------------------------------------------------------

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    return createTransition<TransitionCrossFade>(duration, scene);
}

// The incoming scene stays opaque, since two half-transparent layers would let a quarter of the
// background through at the midpoint (0.5 * 0.5).
void TransitionCrossFade::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    const float p = getProgress();
    visitScene(m_inScene, renderer, parentToWorld, 1.f);
    if (m_outScene) visitScene(m_outScene, renderer, parentToWorld, 1.f - p);
}

}  // namespace pollen
