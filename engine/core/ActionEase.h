#pragma once
/// Eases: wrap a timed action (retained) and bend its progress curve. Each one is the
/// function ease(t) of progress t in 0..1, with ease(0) = 0 and ease(1) = 1.

#include "core/ActionInterval.h"

namespace pollen {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool init(ActionInterval* action);
    ActionInterval* getInnerAction() const { return m_inner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The curve itself.
    virtual float ease(float t) const = 0;

protected:
    ActionInterval* m_inner = nullptr;
};

/// Eases with a rate: t^rate and its mirror images.
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);
    float getRate() const { return m_rate; }

protected:
    float m_rate = 1.f;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

/// t^(1/rate).
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

/// Pulls back a little before going (goes below 0 early on).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

/// Overshoots the end a little and settles back (goes above 1 near the end).
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    float ease(float t) const override;
    ActionInterval* reverse() const override;
};

}  // namespace pollen
