/*
 * Keeps an ordered list of key delegates and calls each one when a key arrives. Removal only marks
 * an entry, and additions made during a dispatch wait in m_pending, so the list being walked never
 * moves. When the outermost dispatch ends, purge drops the marked entries, merges the pending ones
 * and releases the retained objects.
 */
#include "core/KeypadDispatcher.h"

#include <algorithm>

#include "core/Director.h"
#include "core/Log.h"
#include "core/Ref.h"

namespace pollen {

KeypadDispatcher::~KeypadDispatcher() {
    // A depth above zero would make removeAllDelegates skip the purge and leave the objects
    // retained.
    m_dispatchDepth = 0;
    removeAllDelegates();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate) {
        log("KeypadDispatcher: ignoring a null delegate");
        return;
    }
    if (hasDelegate(delegate)) {
        log("KeypadDispatcher: delegate %p is already registered", static_cast<void*>(delegate));
        return;
    }
    Entry entry;
    entry.delegate = delegate;
    // Null for a delegate that is no Ref; such a delegate is not kept alive and must be removed
    // before it dies.
    entry.object = dynamic_cast<Ref*>(delegate);
    if (entry.object) entry.object->retain();
    (m_dispatchDepth > 0 ? m_pending : m_entries).push_back(entry);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    // The entry keeps its reference until purge, so a delegate may remove itself inside its own
    // callback.
    for (std::vector<Entry>* list : {&m_entries, &m_pending})
        for (Entry& e : *list)
            if (e.delegate == delegate) e.removed = true;
    if (m_dispatchDepth == 0) purge();
}

void KeypadDispatcher::removeAllDelegates() {
    for (std::vector<Entry>* list : {&m_entries, &m_pending})
        for (Entry& e : *list) e.removed = true;
    if (m_dispatchDepth == 0) purge();
}

bool KeypadDispatcher::hasDelegate(const KeypadDelegate* delegate) const {
    for (const std::vector<Entry>* list : {&m_entries, &m_pending})
        for (const Entry& e : *list)
            if (e.delegate == delegate && !e.removed) return true;
    return false;
}

bool KeypadDispatcher::dispatchKeyBack() {
    return dispatch(&KeypadDelegate::keyBackClicked);
}

bool KeypadDispatcher::dispatchKeyMenu() {
    return dispatch(&KeypadDelegate::keyMenuClicked);
}

bool KeypadDispatcher::dispatch(void (KeypadDelegate::*key)()) {
    // While scenes cross-fade both are on stage; a key then would reach two screens at once.
    if (Director::getInstance()->isInTransition()) {
        log("KeypadDispatcher: key ignored during a scene transition");
        return false;
    }
    // A counter, not a flag: a callback may dispatch again, and only the outermost call may purge.
    ++m_dispatchDepth;
    bool heard = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].removed) continue;
        heard = true;
        (m_entries[i].delegate->*key)();
    }
    --m_dispatchDepth;
    if (m_dispatchDepth == 0) purge();
    return heard;
}

void KeypadDispatcher::purge() {
    std::vector<Entry> gone;
    for (std::vector<Entry>* list : {&m_entries, &m_pending}) {
        for (const Entry& e : *list)
            if (e.removed) gone.push_back(e);
        list->erase(
            std::remove_if(list->begin(), list->end(), [](const Entry& e) { return e.removed; }),
            list->end());
    }
    m_entries.insert(m_entries.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
    // Released last, with both lists settled, because a dying delegate may call back into
    // removeDelegate.
    for (const Entry& e : gone)
        if (e.object) e.object->release();
}

}  // namespace pollen
