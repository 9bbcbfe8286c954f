#pragma once
/// An int boxed as an engine object, for arrays and notification payloads.

#include "core/Ref.h"

namespace pollen {

class Integer : public Ref {
public:
    static Integer* create(int value) { return createWithInit<Integer>(value); }
    Integer() = default;
    bool init(int value) {
        m_value = value;
        return true;
    }
    int getValue() const { return m_value; }

private:
    int m_value = 0;
};

}  // namespace pollen
