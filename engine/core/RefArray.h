#pragma once
/// An ordered array of engine objects that retains what it holds and releases it on removal.
/// Null objects are refused (with a log line); indices out of range give null.

#include <climits>
#include <vector>

#include "core/Ref.h"

namespace pollen {

class Array : public Ref {
public:
    static constexpr unsigned int NOT_FOUND = UINT_MAX;

    static Array* create();
    static Array* createWithCapacity(unsigned int capacity);
    Array() = default;
    ~Array() override;
    bool init() { return true; }
    bool initWithCapacity(unsigned int capacity);

    unsigned int count() const { return static_cast<unsigned int>(m_objects.size()); }
    bool empty() const { return m_objects.empty(); }
    Ref* objectAtIndex(unsigned int index) const;
    Ref* lastObject() const { return m_objects.empty() ? nullptr : m_objects.back(); }
    bool containsObject(const Ref* object) const { return indexOfObject(object) != NOT_FOUND; }
    /// The first index of the object, or NOT_FOUND.
    unsigned int indexOfObject(const Ref* object) const;

    void addObject(Ref* object);
    void addObjectsFromArray(const Array* other);
    /// Inserts before `index` (count() appends).
    void insertObject(Ref* object, unsigned int index);
    void replaceObjectAtIndex(unsigned int index, Ref* object);
    /// Removes the first occurrence.
    void removeObject(Ref* object);
    void removeObjectAtIndex(unsigned int index);
    void removeLastObject();
    void removeAllObjects();
    void exchangeObjectAtIndex(unsigned int a, unsigned int b);

    /// Iteration; the array must not change while it is iterated.
    std::vector<Ref*>::const_iterator begin() const { return m_objects.begin(); }
    std::vector<Ref*>::const_iterator end() const { return m_objects.end(); }

private:
    std::vector<Ref*> m_objects;
};

}  // namespace pollen
