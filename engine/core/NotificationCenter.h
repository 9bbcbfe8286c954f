#pragma once
/// Delivers named notifications to observers. Observers are not retained: whoever adds one
/// removes it (a node in its destructor or on exit). Adding and removing during a post is safe.

#include <functional>
#include <string>
#include <vector>

#include "core/Selectors.h"

namespace pollen {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    /// Calls (target->*selector)(object) for each post of `name`. With a non-null `object`
    /// filter only posts carrying that object are delivered. The same target, selector and name
    /// twice are kept once.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* object);
    /// A callback observer; `target` (may be null) lets removeAllObservers find it. Returns an
    /// id for removeObserver(int), never 0.
    int addObserver(const std::string& name, Callback callback, Ref* target = nullptr,
                    Ref* object = nullptr);

    void removeObserver(Ref* target, const std::string& name);
    void removeObserver(int id);
    void removeAllObservers(Ref* target);
    /// Drops every observer (a fresh centre for tests).
    void clear();

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    /// Observers of `name` still registered.
    size_t observerCount(const std::string& name) const;

private:
    NotificationCenter() = default;

    struct Observer {
        int id = 0;
        std::string name;
        Ref* target = nullptr;
        SEL_CallFuncO selector = nullptr;
        Callback callback;
        Ref* object = nullptr;
        bool removed = false;
    };

    void markRemoved(Observer& observer);
    void compact();

    std::vector<Observer> m_observers;
    int m_nextId = 1;
    int m_postDepth = 0;
    bool m_needsCompact = false;
};

}  // namespace pollen
