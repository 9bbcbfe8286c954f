#pragma once
/// Hands the GL view's touches to the registered delegates. Targeted delegates go first, by
/// priority (lower first; equal priorities in order of registration), then standard ones. The
/// dispatcher retains delegates that are engine objects until they are removed. Adding,
/// removing or re-prioritising during a dispatch takes effect when the dispatch is over (a
/// removed delegate gets nothing more at once).

#include <memory>
#include <vector>

#include "core/Ref.h"
#include "core/Touch.h"
#include "core/TouchDelegate.h"

namespace pollen {

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    /// A swallowing delegate keeps the touches it claims from every delegate after it.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeStandardDelegate(StandardTouchDelegate* delegate);
    /// Drops the delegate's claims too: it hears nothing more of its touches.
    void removeTargetedDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    void setStandardPriority(StandardTouchDelegate* delegate, int priority);
    void setTargetedPriority(TargetedTouchDelegate* delegate, int priority);
    bool hasTargetedDelegate(const TargetedTouchDelegate* delegate) const;
    bool hasStandardDelegate(const StandardTouchDelegate* delegate) const;

    /// While off (and while the director runs a transition) touches reach nobody; an ending
    /// touch still cancels the claims made on it, so no delegate waits for it forever.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

private:
    enum Phase { PHASE_BEGAN, PHASE_MOVED, PHASE_ENDED, PHASE_CANCELLED };

    struct Handler {
        StandardTouchDelegate* standard = nullptr;
        TargetedTouchDelegate* targeted = nullptr;
        Ref* object = nullptr;  ///< the delegate as an engine object (retained), or null
        int priority = 0;
        unsigned int order = 0;  ///< order of registration, for equal priorities
        bool swallows = false;
        bool removed = false;
        std::vector<RefPtr<Touch>> claimed;
        bool claims(const Touch* touch) const;
        void dropClaim(const Touch* touch);
    };
    using HandlerList = std::vector<std::unique_ptr<Handler>>;

    bool isBlocked() const;
    void dispatch(const std::vector<Touch*>& touches, Phase phase);
    void cancelClaims(const std::vector<Touch*>& touches);
    void add(std::unique_ptr<Handler> handler, HandlerList& list);
    Handler* find(const HandlerList& list, const void* delegate) const;
    void markRemoved(HandlerList& list, const void* delegate);
    void applyPendingChanges();
    static void sortList(HandlerList& list);
    static void releaseRemoved(HandlerList& list);

    HandlerList m_targeted;
    HandlerList m_standard;
    HandlerList m_pendingTargeted;
    HandlerList m_pendingStandard;
    int m_dispatchDepth = 0;
    unsigned int m_nextOrder = 0;
    bool m_dispatchEvents = true;
};

}  // namespace pollen
