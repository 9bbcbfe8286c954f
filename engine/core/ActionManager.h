#pragma once
/// Steps the running actions of every node once per frame (the scheduler calls update at
/// system priority). Holds a reference to each running action and to each node that has one.
/// Actions and nodes may be added, removed or paused from inside an action's step.

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "core/Scheduler.h"

namespace pollen {

class Action;
class Node;

class ActionManager : public Ref, public Updatable {
public:
    ActionManager();
    ~ActionManager() override;

    /// Starts the action on the target. `paused` applies when the target has no actions yet
    /// (otherwise the target's pause state holds).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    /// The first running action of the target with this tag.
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned int numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt) override;

private:
    struct TargetActions {
        Node* target = nullptr;        ///< retained while the entry lives
        std::vector<Action*> actions;  ///< retained; null slots are removed ones (mid-frame)
        bool paused = false;
        bool removed = false;
    };

    TargetActions* find(const Node* target) const;
    void removeAt(TargetActions* entry, size_t index);
    void removeEntry(TargetActions* entry);
    void compact();

    using TargetMap = std::unordered_map<const Node*, std::unique_ptr<TargetActions>>;

    std::vector<TargetActions*> m_order;  ///< order of first action
    TargetMap m_targets;
    /// Entries of nodes that had no action left, kept with their map node and their vector's
    /// capacity, so that a node running actions again allocates nothing.
    std::vector<TargetMap::node_type> m_spare;
    std::vector<Ref*> m_toRelease;
    bool m_updating = false;
    bool m_needsCompact = false;
};

}  // namespace pollen
