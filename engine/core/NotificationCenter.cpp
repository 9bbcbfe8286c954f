/*
 * Keeps observers in one vector, in the order they were added, and calls the matching ones in that
 * order when a name is posted. Removal has two steps: markRemoved flags an entry and compact
 * erases the flagged ones, but only while no post is running. Posts can nest, so m_postDepth
 * counts them and the outermost one does the erasing that was put off.
 */
#include "core/NotificationCenter.h"

#include <algorithm>

#include "core/Ref.h"

namespace pollen {

NotificationCenter* NotificationCenter::getInstance() {
    // Allocated once and never deleted, so objects destroyed at program exit can still remove
    // their observers.
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                     Ref* object) {
    if (!target || !selector) return;
    // The object filter is not compared: adding the same target, selector and name with another
    // filter keeps the first entry and its filter. Flagged entries don't count, so a callback can
    // remove an observer and add it again within one post.
    for (const Observer& observer : m_observers) {
        if (!observer.removed && observer.target == target && observer.selector == selector &&
            observer.name == name) {
            return;
        }
    }
    Observer observer;
    observer.id = m_nextId++;
    observer.name = name;
    observer.target = target;
    observer.selector = selector;
    observer.object = object;
    m_observers.push_back(std::move(observer));
}

int NotificationCenter::addObserver(const std::string& name, Callback callback, Ref* target,
                                    Ref* object) {
    // 0 means nothing was registered; ids start at 1, so removeObserver(0) matches no entry.
    if (!callback) return 0;
    Observer observer;
    observer.id = m_nextId++;
    observer.name = name;
    observer.target = target;
    observer.callback = std::move(callback);
    observer.object = object;
    m_observers.push_back(std::move(observer));
    return m_observers.back().id;
}

void NotificationCenter::markRemoved(Observer& observer) {
    observer.removed = true;
    // Captured state may point into the owner being torn down; a post runs a copy, so the
    // stored callback can go now.
    observer.callback = nullptr;
    if (m_postDepth > 0) m_needsCompact = true;
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (Observer& observer : m_observers) {
        if (observer.target == target && observer.name == name) markRemoved(observer);
    }
    compact();
}

void NotificationCenter::removeObserver(int id) {
    for (Observer& observer : m_observers) {
        if (observer.id == id) markRemoved(observer);
    }
    compact();
}

void NotificationCenter::removeAllObservers(Ref* target) {
    // Callback observers added without a target hold null, so a null here would match them all.
    if (!target) return;
    for (Observer& observer : m_observers) {
        if (observer.target == target) markRemoved(observer);
    }
    compact();
}

void NotificationCenter::clear() {
    for (Observer& observer : m_observers) markRemoved(observer);
    compact();
}

void NotificationCenter::compact() {
    // Entries are only erased when no post is walking the list.
    if (m_postDepth > 0) return;
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [](const Observer& o) { return o.removed; }),
                      m_observers.end());
    m_needsCompact = false;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++m_postDepth;
    // Observers added by a callback land past `count` and wait for the next post.
    const size_t count = m_observers.size();
    for (size_t i = 0; i < count; ++i) {
        // Index, not reference: a callback may add observers and move the vector.
        if (m_observers[i].removed || m_observers[i].name != name) continue;
        // An observer filtered on object A skips posts that carry B or null.
        if (m_observers[i].object && m_observers[i].object != object) continue;
        if (m_observers[i].selector) {
            Ref* target = m_observers[i].target;
            SEL_CallFuncO selector = m_observers[i].selector;
            (target->*selector)(object);
        } else {
            // The callback may remove itself, which empties the stored function, or add observers,
            // which can reallocate the vector; the copy outlives both.
            Callback callback = m_observers[i].callback;
            callback(object);
        }
    }
    --m_postDepth;
    // For a post inside a post the depth goes 1, 2, 1, 0: the inner one ends at 1 and erases
    // nothing, since the outer loop still relies on its indices and count.
    if (m_postDepth == 0 && m_needsCompact) compact();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(m_observers.begin(), m_observers.end(),
                      [&name](const Observer& o) { return !o.removed && o.name == name; }));
}

}  // namespace pollen
