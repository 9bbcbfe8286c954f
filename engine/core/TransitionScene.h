#pragma once
/// A scene that shows the change from the running scene to a new one over a duration, then
/// makes the new one the running scene. It retains both scenes while it runs. The incoming
/// scene enters at the start (onEnter) and finishes entering at the end; the outgoing one
/// starts leaving at the start (onExitTransitionDidStart) and leaves (onExit) at the end.

#include "core/Scene.h"

namespace pollen {

class TransitionScene : public Scene {
public:
    /// Shows the incoming scene at once when the time is up; mostly a base for the others.
    static TransitionScene* create(float duration, Scene* scene);
    ~TransitionScene() override;
    virtual bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    float getDuration() const { return m_duration; }
    /// 0 at the start, 1 once the duration has passed.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

protected:
    /// Hands the stage to the incoming scene (from the next frame on).
    void finish();
    void visitScene(Scene* scene, Renderer* renderer, const AffineTransform& parentToWorld,
                    float alpha);

    Scene* m_inScene = nullptr;
    Scene* m_outScene = nullptr;
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    bool m_finished = false;
};

/// Fades the outgoing scene to a colour, then the incoming one in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene) override;
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

private:
    Color3B m_color = Color3B::BLACK;
};

/// Draws the incoming scene under the outgoing one, which fades out over the duration.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene);
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;
};

}  // namespace pollen
