/*
 * Routes each batch of touches through two sorted lists of handlers, asking the targeted ones
 * touch by touch and then giving the standard ones whatever was not swallowed. The lists must keep
 * their shape while a dispatch walks them, so m_dispatchDepth counts the dispatches under way:
 * above zero, additions wait in the two pending lists and removals only set a flag. The dispatch
 * that brings the count back to zero calls applyPendingChanges, which releases, merges and sorts.
 * Delegate callbacks can therefore call the registration methods.
 */
#include "core/TouchDispatcher.h"

#include <algorithm>

#include "core/Director.h"
#include "core/Log.h"
#include "core/Touch.h"

namespace pollen {

namespace {

// One identity for either kind of delegate, as a handler has just one of the two pointers set. It
// is the address of the delegate base, not of the whole object.
const void* keyOf(const StandardTouchDelegate* standard, const TargetedTouchDelegate* targeted) {
    return standard ? static_cast<const void*>(standard) : static_cast<const void*>(targeted);
}

}  // namespace

// Compares addresses, so a claim belongs to one Touch object. The RefPtr in the list keeps that
// object alive, so its address cannot pass to another touch while the claim stands.
bool TouchDispatcher::Handler::claims(const Touch* touch) const {
    for (const auto& t : claimed)
        if (t.get() == touch) return true;
    return false;
}

void TouchDispatcher::Handler::dropClaim(const Touch* touch) {
    claimed.erase(std::remove_if(claimed.begin(), claimed.end(),
                                 [touch](const RefPtr<Touch>& t) { return t.get() == touch; }),
                  claimed.end());
}

// All flags are set before the first release, so a delegate that unregisters itself while being
// destroyed finds no handler left to match.
TouchDispatcher::~TouchDispatcher() {
    for (HandlerList* list : {&m_targeted, &m_standard, &m_pendingTargeted, &m_pendingStandard})
        for (auto& h : *list) h->removed = true;
    releaseRemoved(m_targeted);
    releaseRemoved(m_standard);
    releaseRemoved(m_pendingTargeted);
    releaseRemoved(m_pendingStandard);
}

// --- Registration ----------------------------------------------------------------------------

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) {
        log("TouchDispatcher: ignoring a null standard delegate");
        return;
    }
    auto handler = std::make_unique<Handler>();
    handler->standard = delegate;
    // A cross-cast: it finds the Ref part of a delegate that also derives from Ref and gives null
    // for one that does not. With null nothing is retained, so such a delegate must be removed
    // before it is destroyed.
    handler->object = dynamic_cast<Ref*>(delegate);
    handler->priority = priority;
    add(std::move(handler), m_standard);
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) {
        log("TouchDispatcher: ignoring a null targeted delegate");
        return;
    }
    auto handler = std::make_unique<Handler>();
    handler->targeted = delegate;
    handler->object = dynamic_cast<Ref*>(delegate);
    handler->priority = priority;
    handler->swallows = swallowsTouches;
    add(std::move(handler), m_targeted);
}

// Both lists are searched, as the delegate may already be waiting from earlier in the same
// dispatch. A handler flagged as removed does not count, so a delegate can be removed and added
// again within one dispatch.
void TouchDispatcher::add(std::unique_ptr<Handler> handler, HandlerList& list) {
    const void* key = keyOf(handler->standard, handler->targeted);
    HandlerList& pending = (&list == &m_targeted) ? m_pendingTargeted : m_pendingStandard;
    if (find(list, key) || find(pending, key)) {
        log("TouchDispatcher: delegate %p is already registered; keeping the first registration",
            key);
        return;
    }
    // Only after the duplicate check: a refused handler is dropped without a release.
    if (handler->object) handler->object->retain();
    handler->order = m_nextOrder++;
    if (m_dispatchDepth > 0) {
        pending.push_back(std::move(handler));
        return;
    }
    list.push_back(std::move(handler));
    sortList(list);
}

TouchDispatcher::Handler* TouchDispatcher::find(const HandlerList& list,
                                                const void* delegate) const {
    for (const auto& h : list)
        if (!h->removed && keyOf(h->standard, h->targeted) == delegate) return h.get();
    return nullptr;
}

// Leaves the handler in its list, since a running dispatch may hold a pointer to it.
void TouchDispatcher::markRemoved(HandlerList& list, const void* delegate) {
    for (auto& h : list) {
        if (!h->removed && keyOf(h->standard, h->targeted) == delegate) {
            h->removed = true;
            h->claimed.clear();
        }
    }
}

// Outside a dispatch the release follows at once and may destroy the delegate. Within one the
// handler and its reference last until the outermost dispatch ends, so a retained delegate can
// remove itself from its own callback.
void TouchDispatcher::removeStandardDelegate(StandardTouchDelegate* delegate) {
    if (!delegate) return;
    markRemoved(m_standard, delegate);
    markRemoved(m_pendingStandard, delegate);
    if (m_dispatchDepth == 0) {
        releaseRemoved(m_standard);
        releaseRemoved(m_pendingStandard);
    }
}

void TouchDispatcher::removeTargetedDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    markRemoved(m_targeted, delegate);
    markRemoved(m_pendingTargeted, delegate);
    if (m_dispatchDepth == 0) {
        releaseRemoved(m_targeted);
        releaseRemoved(m_pendingTargeted);
    }
}

void TouchDispatcher::removeAllDelegates() {
    for (HandlerList* list : {&m_targeted, &m_standard, &m_pendingTargeted, &m_pendingStandard}) {
        for (auto& h : *list) {
            h->removed = true;
            h->claimed.clear();
        }
    }
    if (m_dispatchDepth == 0) applyPendingChanges();
}

// Sorting during a dispatch would move handlers under the running loop, which could then skip one
// or call it twice; only the number is stored until the depth is zero.
void TouchDispatcher::setStandardPriority(StandardTouchDelegate* delegate, int priority) {
    Handler* h = find(m_standard, delegate);
    if (!h) h = find(m_pendingStandard, delegate);
    if (!h) {
        log("TouchDispatcher: setStandardPriority for a delegate that is not registered");
        return;
    }
    h->priority = priority;
    if (m_dispatchDepth == 0) applyPendingChanges();
}

void TouchDispatcher::setTargetedPriority(TargetedTouchDelegate* delegate, int priority) {
    Handler* h = find(m_targeted, delegate);
    if (!h) h = find(m_pendingTargeted, delegate);
    if (!h) {
        log("TouchDispatcher: setTargetedPriority for a delegate that is not registered");
        return;
    }
    h->priority = priority;
    if (m_dispatchDepth == 0) applyPendingChanges();
}

bool TouchDispatcher::hasTargetedDelegate(const TargetedTouchDelegate* delegate) const {
    return find(m_targeted, delegate) || find(m_pendingTargeted, delegate);
}

bool TouchDispatcher::hasStandardDelegate(const StandardTouchDelegate* delegate) const {
    return find(m_standard, delegate) || find(m_pendingStandard, delegate);
}

// Priorities 0, 5, 0 registered in that sequence come out as first, third, second. A delegate
// whose priority changes keeps its order number, and so its rank among equals.
void TouchDispatcher::sortList(HandlerList& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->order < b->order;
    });
}

void TouchDispatcher::releaseRemoved(HandlerList& list) {
    // Take the removed handlers out first: releasing a delegate may run code that registers
    // or removes others.
    HandlerList gone;
    for (auto& h : list)
        if (h->removed) gone.push_back(std::move(h));
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    for (auto& h : gone)
        if (h->object) h->object->release();
}

// Removed handlers go before the merge, so one that was added and removed within the same dispatch
// is not carried into the main lists.
void TouchDispatcher::applyPendingChanges() {
    releaseRemoved(m_targeted);
    releaseRemoved(m_standard);
    releaseRemoved(m_pendingTargeted);
    releaseRemoved(m_pendingStandard);
    for (auto& h : m_pendingTargeted) m_targeted.push_back(std::move(h));
    for (auto& h : m_pendingStandard) m_standard.push_back(std::move(h));
    m_pendingTargeted.clear();
    m_pendingStandard.clear();
    sortList(m_targeted);
    sortList(m_standard);
}

// --- Dispatch --------------------------------------------------------------------------------

bool TouchDispatcher::isBlocked() const {
    return !m_dispatchEvents || Director::getInstance()->isInTransition();
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    dispatch(touches, PHASE_BEGAN);
}

void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    dispatch(touches, PHASE_MOVED);
}

void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    dispatch(touches, PHASE_ENDED);
}

void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    dispatch(touches, PHASE_CANCELLED);
}

// With A (priority 0, swallowing) and B (priority 1), a touch that A claims reaches neither B nor
// the standard delegates. If A does not swallow, B can claim it as well and the standard ones
// still see it.
void TouchDispatcher::dispatch(const std::vector<Touch*>& touches, Phase phase) {
    if (touches.empty()) return;
    if (isBlocked()) {
        if (phase == PHASE_ENDED || phase == PHASE_CANCELLED) cancelClaims(touches);
        return;
    }

    ++m_dispatchDepth;
    // Keep the touches alive whatever a delegate does with the view.
    std::vector<RefPtr<Touch>> hold(touches.begin(), touches.end());
    std::vector<Touch*> unswallowed;

    for (Touch* touch : touches) {
        if (!touch) continue;
        bool swallowed = false;
        for (size_t i = 0; i < m_targeted.size() && !swallowed; ++i) {
            Handler* h = m_targeted[i].get();
            if (h->removed) continue;
            bool claimed = false;
            if (phase == PHASE_BEGAN) {
                claimed = h->targeted->touchBegan(touch);
                // A delegate that removed itself inside touchBegan gets no claim, though its
                // answer still counts for swallowing.
                if (claimed && !h->removed) h->claimed.emplace_back(touch);
            } else if (h->claims(touch)) {
                claimed = true;
                if (phase == PHASE_MOVED) {
                    h->targeted->touchMoved(touch);
                } else {
                    // Dropped before the callback, so a dispatch started from within it finds no
                    // claim and cannot end the touch twice.
                    h->dropClaim(touch);
                    if (phase == PHASE_ENDED)
                        h->targeted->touchEnded(touch);
                    else
                        h->targeted->touchCancelled(touch);
                }
            }
            swallowed = claimed && h->swallows;
        }
        if (!swallowed) unswallowed.push_back(touch);
    }

    if (!unswallowed.empty()) {
        for (size_t i = 0; i < m_standard.size(); ++i) {
            Handler* h = m_standard[i].get();
            if (h->removed) continue;
            switch (phase) {
                case PHASE_BEGAN:
                    h->standard->touchesBegan(unswallowed);
                    break;
                case PHASE_MOVED:
                    h->standard->touchesMoved(unswallowed);
                    break;
                case PHASE_ENDED:
                    h->standard->touchesEnded(unswallowed);
                    break;
                case PHASE_CANCELLED:
                    h->standard->touchesCancelled(unswallowed);
                    break;
            }
        }
    }

    --m_dispatchDepth;
    if (m_dispatchDepth == 0) applyPendingChanges();
}

// Raises the depth as dispatch does, since touchCancelled may add or remove delegates. The inner
// loop goes on after a match because several non-swallowing delegates can hold the same touch.
void TouchDispatcher::cancelClaims(const std::vector<Touch*>& touches) {
    ++m_dispatchDepth;
    std::vector<RefPtr<Touch>> hold(touches.begin(), touches.end());
    for (Touch* touch : touches) {
        for (size_t i = 0; i < m_targeted.size(); ++i) {
            Handler* h = m_targeted[i].get();
            if (h->removed || !h->claims(touch)) continue;
            h->dropClaim(touch);
            h->targeted->touchCancelled(touch);
        }
    }
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) applyPendingChanges();
}

}  // namespace pollen
