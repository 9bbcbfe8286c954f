#pragma once
/// Hands the phone's Back (and Menu) key to the delegates that asked for it: every delegate,
/// in order of registration, as each enabled layer shows its own reaction. Delegates that are
/// engine objects are retained while registered; changes during a dispatch wait for its end.

#include <vector>

namespace pollen {

class Ref;

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool hasDelegate(const KeypadDelegate* delegate) const;

    /// Returns whether any delegate heard the key.
    bool dispatchKeyBack();
    bool dispatchKeyMenu();

private:
    struct Entry {
        KeypadDelegate* delegate = nullptr;
        Ref* object = nullptr;  ///< retained
        bool removed = false;
    };
    bool dispatch(void (KeypadDelegate::*key)());
    void purge();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_pending;
    int m_dispatchDepth = 0;
};

}  // namespace pollen
