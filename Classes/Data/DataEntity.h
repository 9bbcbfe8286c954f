#pragma once
/// Base of every catalogue record: an id (from 1) and a display name.

#include <string>

#include "core/Ref.h"

class DataEntity : public pollen::Ref {
public:
    static DataEntity* create();

    virtual bool init();
    virtual unsigned int getId() const { return m_id; }
    virtual void setId(unsigned int id) { m_id = id; }
    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }

protected:
    unsigned int m_id = 0;
    std::string m_name;
};
