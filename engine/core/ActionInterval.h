#pragma once
/// Actions that take time: movement, jumps, scaling, fading, rotation, delays, and the
/// composites that order them (Sequence, Spawn, Repeat, RepeatForever). Composites retain
/// their inner actions.
///
/// Timing: the first step of an interval action counts as 0 s, so the start value is applied
/// in the frame the action starts; each later step adds its dt. The action is done once its
/// elapsed time reaches the duration, and update(1) has been applied by then.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/Action.h"
#include "core/Types.h"

namespace pollen {

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);
    float getElapsed() const { return m_elapsed; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_elapsed >= m_duration; }
    ActionInterval* reverse() const override;

protected:
    float m_elapsed = 0.f;
    bool m_firstTick = true;
};

// --- Movement ----------------------------------------------------------------------------

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* reverse() const override;

protected:
    Vec2 m_delta;
    Vec2 m_start;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveBy* reverse() const override;

private:
    Vec2 m_end;
};

/// Parabolic hops of `height` points, `jumps` of them, while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* reverse() const override;

protected:
    Vec2 m_delta;
    Vec2 m_start;
    float m_height = 0.f;
    int m_jumps = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpBy* reverse() const override;

private:
    Vec2 m_end;
};

// --- Scale, rotation, opacity ------------------------------------------------------------

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float m_startX = 1.f, m_startY = 1.f;
    float m_endX = 1.f, m_endY = 1.f;
    float m_byX = 1.f, m_byY = 1.f;  ///< ScaleBy's factors
};

/// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* reverse() const override;
};

/// Degrees, clockwise, by the shorter way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_end = 0.f;
    float m_start = 0.f;
    float m_diff = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;

private:
    float m_delta = 0.f;
    float m_start = 0.f;
};

/// From the node's opacity at start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t m_to = 255;
    uint8_t m_from = 255;
};

/// To full opacity from the current one (set opacity 0 first for a fade from nothing).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
    ActionInterval* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
    ActionInterval* reverse() const override;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    void update(float t) override {}
    DelayTime* reverse() const override;
};

// --- Composites --------------------------------------------------------------------------

/// Runs actions one after the other. Null entries are left out (with a log line).
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return createWithVector({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    ~Sequence() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);
    /// Takes up the durations its actions have now, after they were initialised again, so the
    /// sequence can run once more without being built again. Not while it runs.
    void refreshDuration();

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* reverse() const override;

private:
    std::vector<FiniteTimeAction*> m_actions;
    std::vector<float> m_starts;  ///< start of each action, seconds into the sequence
    size_t m_current = 0;
    bool m_currentStarted = false;
};

/// Runs actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return createWithVector({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    ~Spawn() override;
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* reverse() const override;

private:
    std::vector<FiniteTimeAction*> m_actions;
    std::vector<bool> m_finished;
};

/// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;
    bool init(FiniteTimeAction* action, unsigned int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return m_inner; }

private:
    FiniteTimeAction* m_inner = nullptr;
    unsigned int m_times = 0;
    unsigned int m_completed = 0;
};

/// Runs an action again and again; never done. Time left over at the end of a round
/// carries into the next one.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return m_inner; }

private:
    ActionInterval* m_inner = nullptr;
};

}  // namespace pollen
