/*
 * Keeps one entry per node with the actions running on it, and steps them all in update. The entry
 * holds a reference to its node and to each of its actions. While update runs, removals only null
 * slots and mark entries, so its indices and pointers stay valid; compact tidies up afterwards and
 * releases what was put off. Outside update, removals take effect at once. Any release may destroy
 * an object that calls back in, so the tables are always put in order before it.
 */
#include "core/ActionManager.h"

#include <algorithm>

#include "core/Action.h"
#include "core/Log.h"
#include "core/Node.h"

namespace pollen {

ActionManager::ActionManager() {
    // Starting capacity, not a limit; the vectors still grow when more is needed.
    m_order.reserve(64);
    m_toRelease.reserve(64);
    m_spare.reserve(64);
}

ActionManager::~ActionManager() {
    // Empty the tables before releasing: a node destroyed here may ask to stop its actions.
    std::vector<Ref*> refs;
    for (auto& pair : m_targets) {
        TargetActions* entry = pair.second.get();
        for (Action* action : entry->actions)
            if (action) refs.push_back(action);
        if (!entry->removed) refs.push_back(entry->target);
    }
    for (Ref* ref : m_toRelease) refs.push_back(ref);
    m_order.clear();
    auto targets = std::move(m_targets);
    // A moved-from map is valid but its content is unspecified, so it is cleared explicitly before
    // any release can lead to a lookup.
    m_targets.clear();
    m_toRelease.clear();
    targets.clear();
    for (Ref* ref : refs) ref->release();
}

ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    auto it = m_targets.find(target);
    return it == m_targets.end() ? nullptr : it->second.get();
}

// `paused` counts only when the node has no live entry. Adding to a node that already has actions
// leaves its state alone, so an action added to a paused node waits with the others.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction needs an action and a target; ignored");
        return;
    }
    TargetActions* entry = find(target);
    if (entry && entry->removed) {
        // Emptied earlier in this frame; it still holds its reference to the target.
        entry->removed = false;
        entry->paused = paused;
    } else if (!entry) {
        if (!m_spare.empty()) {
            // Reuses a detached map node together with its TargetActions, which saves allocating
            // both again. Its key may be changed because it is outside the map.
            TargetMap::node_type spare = std::move(m_spare.back());
            m_spare.pop_back();
            spare.key() = target;
            entry = spare.mapped().get();
            m_targets.insert(std::move(spare));
        } else {
            auto owned = std::make_unique<TargetActions>();
            entry = owned.get();
            m_targets.emplace(target, std::move(owned));
        }
        entry->target = target;
        entry->paused = paused;
        entry->removed = false;
        target->retain();
        m_order.push_back(entry);
    }
    // Each action appears at most once per node, so a removal by pointer can stop at its first
    // match.
    if (std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end()) {
        log("ActionManager: the action already runs on this node; ignored");
        return;
    }
    action->retain();
    entry->actions.push_back(action);
    // Comes last, when the action is already listed and retained, since starting it may run code
    // that uses this manager.
    action->startWithTarget(target);
}

// The release is the last step on both paths: it may destroy the action, and the bookkeeping must
// be finished by then.
void ActionManager::removeAt(TargetActions* entry, size_t index) {
    Action* action = entry->actions[index];
    if (m_updating) {
        // The frame may be stepping this very action: keep the slots in place until it ends.
        entry->actions[index] = nullptr;
        m_needsCompact = true;
        bool anyLeft = std::any_of(entry->actions.begin(), entry->actions.end(),
                                   [](Action* a) { return a != nullptr; });
        if (!anyLeft) entry->removed = true;
        action->release();
        return;
    }
    entry->actions.erase(entry->actions.begin() + static_cast<std::ptrdiff_t>(index));
    // An entry without actions is dropped at once, which also gives up the reference to the node.
    if (entry->actions.empty()) removeEntry(entry);
    action->release();
}

void ActionManager::removeEntry(TargetActions* entry) {
    if (m_updating) {
        for (Action*& action : entry->actions) {
            // The references move to m_toRelease, so no action is released in the middle of the
            // frame; compact does that.
            if (action) m_toRelease.push_back(action);
            action = nullptr;
        }
        entry->removed = true;
        m_needsCompact = true;
        return;
    }
    // Out of the tables before releasing: a node destroyed by a release may come back here,
    // and must not find this entry.
    Node* target = entry->target;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), entry), m_order.end());
    TargetMap::node_type detached = m_targets.extract(target);
    entry->target = nullptr;
    for (Action* action : entry->actions)
        if (action) action->release();
    entry->actions.clear();
    // The entry goes back to the spares empty and without a target, as addAction expects to find
    // it.
    m_spare.push_back(std::move(detached));
    // Last, because this may be the final reference to the node.
    target->release();
}

// The entry is looked up through the action's original target, so an action that is not listed
// there is left alone. Removal does not call stop(); only actions that finish in update get that.
void ActionManager::removeAction(Action* action) {
    if (!action) return;
    TargetActions* entry = find(action->getOriginalTarget());
    if (!entry || entry->removed) return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] == action) {
            removeAt(entry, i);
            return;
        }
    }
}

// Removes just the first action with this tag, in the order they were added; others with the same
// tag keep running.
void ActionManager::removeActionByTag(int tag, const Node* target) {
    TargetActions* entry = find(target);
    if (!entry || entry->removed) return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            removeAt(entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    TargetActions* entry = find(target);
    if (entry && !entry->removed) removeEntry(entry);
}

void ActionManager::removeAllActions() {
    // Works on a copy, since each removal outside update changes m_order. A node may be gone by
    // its turn, but its pointer serves only as a lookup key.
    std::vector<const Node*> targets;
    targets.reserve(m_order.size());
    for (TargetActions* entry : m_order) targets.push_back(entry->target);
    for (const Node* target : targets) removeAllActionsFromTarget(target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TargetActions* entry = find(target);
    if (!entry || entry->removed) return nullptr;
    for (Action* action : entry->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

// Skips the slots emptied during the current frame. Actions of a paused node are counted too.
unsigned int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    TargetActions* entry = find(target);
    if (!entry || entry->removed) return 0;
    return static_cast<unsigned int>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                                   [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(const Node* target) {
    if (TargetActions* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (TargetActions* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    TargetActions* entry = find(target);
    return entry && !entry->removed && entry->paused;
}

void ActionManager::update(float dt) {
    // A nested pass would step actions twice and compact the tables under the outer loop.
    if (m_updating) {
        log("ActionManager: update called from inside an action; ignored");
        return;
    }
    m_updating = true;
    // Fixed before the loop, so nodes that get their first action during this frame are first
    // stepped in the next one.
    const size_t count = m_order.size();
    for (size_t i = 0; i < count; ++i) {
        TargetActions* entry = m_order[i];
        if (entry->removed || entry->paused) continue;
        // Slots only turn null during the frame, so indices stay valid; actions added to
        // this node during the frame are appended and step in this same pass.
        for (size_t j = 0; j < entry->actions.size(); ++j) {
            Action* action = entry->actions[j];
            if (!action) continue;
            // The step may remove this action and drop the manager's reference; this one keeps it
            // alive until the checks below are done.
            action->retain();
            action->step(dt);
            if (entry->actions[j] == action && action->isDone()) {
                action->stop();
                // Checked again because stop() may itself have removed the action.
                if (entry->actions[j] == action) removeAt(entry, j);
            }
            action->release();
            // A pause or removal made by an action takes effect at once for the rest of this
            // node's actions.
            if (entry->removed || entry->paused) break;
        }
    }
    m_updating = false;
    // Runs after m_updating is cleared, so that calls coming from the releases change the tables
    // directly.
    compact();
}

void ActionManager::compact() {
    if (!m_needsCompact) return;
    m_needsCompact = false;
    size_t out = 0;
    for (size_t i = 0; i < m_order.size(); ++i) {
        TargetActions* entry = m_order[i];
        auto& actions = entry->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        // An entry that was emptied but got a new action in the same frame is no longer marked and
        // has a live slot, so it stays.
        if (entry->removed || actions.empty()) {
            m_toRelease.push_back(entry->target);
            m_spare.push_back(m_targets.extract(entry->target));
            entry->target = nullptr;
            entry->removed = false;
        } else {
            // Moves the survivors to the front in their old order, so nodes keep being stepped in
            // the order they were added.
            m_order[out++] = entry;
        }
    }
    m_order.resize(out);
    // Releasing may destroy nodes, whose destructors may come back here; the tables are
    // consistent by now.
    for (size_t i = 0; i < m_toRelease.size(); ++i) {
        Ref* ref = m_toRelease[i];
        // Cleared before the release, so a nested pass over this list cannot release the same
        // object twice.
        m_toRelease[i] = nullptr;
        if (ref) ref->release();
    }
    m_toRelease.clear();
}

}  // namespace pollen
