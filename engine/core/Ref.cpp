#include "core/Ref.h"

#include <algorithm>
#include <cassert>

namespace pollen {

Ref::~Ref() = default;

void Ref::retain() {
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0);
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    // Never destroyed, like the other singletons: objects still pooled at exit stay reachable.
    static AutoreleasePool* pool = new AutoreleasePool();
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::clear() {
    // Swap into a kept buffer so that clearing allocates nothing once both have grown.
    m_draining.swap(m_objects);
    for (Ref* object : m_draining) object->release();
    m_draining.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace pollen
