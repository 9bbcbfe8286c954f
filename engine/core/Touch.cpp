/*
 * Starts all three positions at the same point, so the first delta is zero; moves then shift
 * current into previous and leave the start alone.
 */
#include "core/Touch.h"

namespace pollen {

Touch* Touch::create(int id, const Vec2& location) {
    return createWithInit<Touch>(id, location);
}

bool Touch::init(int id, const Vec2& location) {
    m_id = id;
    m_location = location;
    m_previousLocation = location;
    m_startLocation = location;
    return true;
}

void Touch::moveTo(const Vec2& location) {
    m_previousLocation = m_location;
    m_location = location;
}

}  // namespace pollen
