#pragma once
/// The two ways of receiving touches. A standard delegate sees every touch that no targeted
/// delegate swallowed, all at once; a targeted delegate sees touches one by one and claims a
/// touch by returning true from touchBegan, after which it alone follows that touch.

#include <vector>

namespace pollen {

class Touch;

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const std::vector<Touch*>& /*touches*/) {}
    virtual void touchesMoved(const std::vector<Touch*>& /*touches*/) {}
    virtual void touchesEnded(const std::vector<Touch*>& /*touches*/) {}
    virtual void touchesCancelled(const std::vector<Touch*>& /*touches*/) {}
};

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    /// True claims the touch: moved, ended and cancelled of this touch come here.
    virtual bool touchBegan(Touch* /*touch*/) { return false; }
    virtual void touchMoved(Touch* /*touch*/) {}
    virtual void touchEnded(Touch* /*touch*/) {}
    virtual void touchCancelled(Touch* /*touch*/) {}
};

}  // namespace pollen
