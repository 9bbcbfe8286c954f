#pragma once
/// A full-window node that can take touches (all at once or one by one, with a priority) and
/// the Back key. It registers with the director's dispatchers while it is on stage and the
/// input is enabled, and unregisters when it leaves.

#include <vector>

#include "core/KeypadDispatcher.h"
#include "core/Node.h"
#include "core/TouchDelegate.h"

namespace pollen {

enum TouchMode {
    TOUCH_MODE_ALL_AT_ONCE,  ///< touchesBegan & co. with every touch not swallowed before
    TOUCH_MODE_ONE_BY_ONE,   ///< touchBegan & co., claiming single touches
};

class Layer : public Node,
              public StandardTouchDelegate,
              public TargetedTouchDelegate,
              public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    /// Lower runs first.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    /// One by one only: a claimed touch reaches no delegate after this one.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    /// Adds this layer to the touch dispatcher as its mode, priority and swallowing say.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    void onEnter() override;
    void onExit() override;

protected:
    bool m_touchEnabled = false;
    TouchMode m_touchMode = TOUCH_MODE_ALL_AT_ONCE;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    bool m_keypadEnabled = false;

private:
    void reregister();
};

}  // namespace pollen
