/*
 * Stores raw pointers in a vector with one retained reference per slot, so an object added twice
 * is retained twice and needs two removals. New objects are retained before they are stored, and
 * old ones are released only once the vector is in its final state, because a release can delete
 * the object and run code that calls back into the array. Bad indices are logged and change
 * nothing, except that insertObject appends.
 */
#include "core/RefArray.h"

#include <algorithm>
#include <utility>

#include "core/Log.h"

namespace pollen {

Array* Array::create() {
    return createWithInit<Array>();
}

Array* Array::createWithCapacity(unsigned int capacity) {
    return createWith<Array>([&](Array* made) { return made->initWithCapacity(capacity); });
}

Array::~Array() {
    removeAllObjects();
}

bool Array::initWithCapacity(unsigned int capacity) {
    // Only reserves room; count() stays 0.
    m_objects.reserve(capacity);
    return true;
}

Ref* Array::objectAtIndex(unsigned int index) const {
    if (index >= m_objects.size()) {
        log("Array: index %u out of range (count %u)", index, count());
        return nullptr;
    }
    return m_objects[index];
}

unsigned int Array::indexOfObject(const Ref* object) const {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? NOT_FOUND : static_cast<unsigned int>(it - m_objects.begin());
}

void Array::addObject(Ref* object) {
    if (!object) {
        log("Array: addObject with no object; ignored");
        return;
    }
    object->retain();
    m_objects.push_back(object);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    // Copied first: adding an array to itself must not walk what it appends.
    std::vector<Ref*> objects = other->m_objects;
    for (Ref* object : objects) addObject(object);
}

void Array::insertObject(Ref* object, unsigned int index) {
    if (!object) {
        log("Array: insertObject with no object; ignored");
        return;
    }
    if (index > m_objects.size()) {
        log("Array: insert index %u out of range (count %u); appended", index, count());
        index = count();
    }
    object->retain();
    m_objects.insert(m_objects.begin() + index, object);
}

void Array::replaceObjectAtIndex(unsigned int index, Ref* object) {
    if (!object || index >= m_objects.size()) {
        log("Array: replaceObjectAtIndex(%u) with %s; ignored", index,
            object ? "an index out of range" : "no object");
        return;
    }
    // Retained before the old one is released: putting an object back into its own slot with a
    // count of 1 goes 1, 2, 1, where the other order would delete it.
    object->retain();
    Ref* old = m_objects[index];
    m_objects[index] = object;
    old->release();
}

void Array::removeObject(Ref* object) {
    unsigned int index = indexOfObject(object);
    // Null is never stored, so removing null ends here without a log line.
    if (index != NOT_FOUND) removeObjectAtIndex(index);
}

void Array::removeObjectAtIndex(unsigned int index) {
    if (index >= m_objects.size()) {
        log("Array: remove index %u out of range (count %u); ignored", index, count());
        return;
    }
    Ref* object = m_objects[index];
    m_objects.erase(m_objects.begin() + index);
    // Released after the array is consistent: the object's destructor may look at it.
    object->release();
}

void Array::removeLastObject() {
    // On an empty array count() - 1 would wrap to UINT_MAX and log an out-of-range removal.
    if (!m_objects.empty()) removeObjectAtIndex(count() - 1);
}

void Array::removeAllObjects() {
    // Destructors run by these releases see an empty array, and anything they add goes into
    // m_objects, not into the list being walked.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) object->release();
}

void Array::exchangeObjectAtIndex(unsigned int a, unsigned int b) {
    if (a >= m_objects.size() || b >= m_objects.size()) {
        log("Array: exchange of %u and %u out of range (count %u); ignored", a, b, count());
        return;
    }
    // References move with the slots, so no counts change.
    std::swap(m_objects[a], m_objects[b]);
}

}  // namespace pollen
