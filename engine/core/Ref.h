#pragma once
/// Reference counting for engine objects. An object starts with one reference owned by its
/// creator; `autorelease` hands that reference to the pool, which drops it once per frame.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pollen {

class Ref {
public:
    virtual ~Ref();
    void retain();
    /// Drops one reference; the object deletes itself when none is left.
    void release();
    /// Gives the caller's reference to the autorelease pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned int m_referenceCount = 1;
};

/// Holds the references given by `autorelease` until `clear`, which the director calls once
/// per frame after the frame has run.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    /// Releases every object added so far. Objects autoreleased while clearing wait for the next
    /// one.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;
};

/// Owning smart pointer over engine objects: retains on copy and assignment, releases on reset.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_ptr(p) {  // NOLINT: implicit on purpose, like a raw holder
        if (m_ptr) m_ptr->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_ptr) {}
    RefPtr(RefPtr&& o) noexcept : m_ptr(o.m_ptr) { o.m_ptr = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) { return *this = o.m_ptr; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            reset();
            m_ptr = o.m_ptr;
            o.m_ptr = nullptr;
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        if (p) p->retain();
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->release();
        return *this;
    }
    void reset() {
        T* old = m_ptr;
        m_ptr = nullptr;
        if (old) old->release();
    }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const T* p) const { return m_ptr == p; }
    bool operator!=(const T* p) const { return m_ptr != p; }

private:
    T* m_ptr = nullptr;
};

/// Two-phase creation with any init: `createWith<Menu>([&](Menu* m) { return
/// m->initWithArray(items); })` makes the object, runs `init` on it and returns it autoreleased,
/// or null (the object deleted) when init fails.
template <typename T, typename Init>
T* createWith(Init&& init) {
    T* object = new T();
    if (init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Two-phase creation: `T::create(args...)` is usually `createWithInit<T>(args...)`, which runs
/// `init(args...)`.
template <typename T, typename... Args>
T* createWithInit(Args&&... args) {
    return createWith<T>([&](T* object) { return object->init(std::forward<Args>(args)...); });
}

}  // namespace pollen
