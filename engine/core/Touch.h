#pragma once
/// One finger on the screen: its id and where it is, was a moment ago and started, in design
/// points (origin bottom left). The GL view creates one per finger and keeps it until it lifts.

#include "core/Ref.h"
#include "core/Types.h"

namespace pollen {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    bool init(int id, const Vec2& location);

    int getID() const { return m_id; }
    const Vec2& getLocation() const { return m_location; }
    const Vec2& getPreviousLocation() const { return m_previousLocation; }
    const Vec2& getStartLocation() const { return m_startLocation; }
    /// Movement since the previous location.
    Vec2 getDelta() const { return m_location - m_previousLocation; }

    /// A new position of the same finger; the old one becomes the previous location.
    void moveTo(const Vec2& location);

private:
    int m_id = 0;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
};

}  // namespace pollen
