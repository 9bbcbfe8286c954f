#pragma once
/// Base of the stored player records: every key a record writes starts with its prefix, and
/// money displays may append its unit.

#include <string>

#include "core/Ref.h"

class HNYInfoBaseEntity : public pollen::Ref {
public:
    ~HNYInfoBaseEntity() override = default;

    const std::string& getPrefix() const { return m_prefix; }
    void setPrefix(const std::string& prefix) { m_prefix = prefix; }
    const std::string& getUnit() const { return m_unit; }
    void setUnit(const std::string& unit) { m_unit = unit; }

protected:
    HNYInfoBaseEntity() = default;
    /// The prefix followed by the name: the full key in the store. Built in a kept buffer, so
    /// the timed save allocates nothing for it; valid until the next call.
    const std::string& key(const char* name) const {
        m_key.assign(m_prefix).append(name);
        return m_key;
    }

    std::string m_prefix;
    std::string m_unit;

private:
    mutable std::string m_key;
};
