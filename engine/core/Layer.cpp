/*
 * Turns a layer's touch and key settings into registrations with the director's dispatchers. The
 * setters store the new value and, while the layer is running, pass the change on at once;
 * otherwise onEnter picks up the stored settings, and onExit withdraws the registrations. A change
 * of mode or swallowing removes the layer and adds it again, while a change of priority updates
 * the entry it already has.
 */
#include "core/Layer.h"

#include "core/Director.h"
#include "core/TouchDispatcher.h"

namespace pollen {

Layer* Layer::create() {
    return createWithInit<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (m_touchMode == TOUCH_MODE_ALL_AT_ONCE)
        dispatcher->addStandardDelegate(this, m_touchPriority);
    else
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
}

// Removes from both lists, because setTouchMode has already stored the new mode when it calls
// reregister, so m_touchMode no longer tells which list holds the layer.
void Layer::unregisterWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    dispatcher->removeStandardDelegate(this);
    dispatcher->removeTargetedDelegate(this);
}

void Layer::reregister() {
    // Off stage or with touches off there is no registration to renew; the new settings wait for
    // the next one.
    if (!m_running || !m_touchEnabled) return;
    unregisterWithTouchDispatcher();
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) return;
    m_touchEnabled = enabled;
    // Off stage only the flag changes, and onEnter acts on it later.
    if (!m_running) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_touchMode == mode) return;
    m_touchMode = mode;
    reregister();
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) return;
    m_touchPriority = priority;
    if (!m_running || !m_touchEnabled) return;
    // Changed in place, so a touch this layer follows stays its own.
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (m_touchMode == TOUCH_MODE_ALL_AT_ONCE)
        dispatcher->setStandardPriority(this, priority);
    else
        dispatcher->setTargetedPriority(this, priority);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (m_swallowsTouches == swallows) return;
    m_swallowsTouches = swallows;
    reregister();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) return;
    m_keypadEnabled = enabled;
    if (!m_running) return;
    KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
    if (enabled)
        keypad->addDelegate(this);
    else
        keypad->removeDelegate(this);
}

void Layer::onEnter() {
    // Before the children: at equal priority a layer hears touches before those inside it.
    if (m_touchEnabled) registerWithTouchDispatcher();
    Node::onEnter();
    if (m_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
}

void Layer::onExit() {
    // The flags stay set, so the layer registers again the next time it enters.
    if (m_touchEnabled) unregisterWithTouchDispatcher();
    if (m_keypadEnabled) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace pollen
