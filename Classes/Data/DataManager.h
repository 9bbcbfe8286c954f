#pragma once
/// Base of every catalogue: holds its records in display order and finds them by id.

#include <string>
#include <vector>

#include "Data/DataEntity.h"

class DataManager : public pollen::Ref {
public:
    using List = std::vector<pollen::RefPtr<DataEntity>>;

    virtual bool init();
    virtual const std::string& getPrefix() const { return m_prefix; }
    virtual void setPrefix(const std::string& prefix) { m_prefix = prefix; }

    const List& getList() const { return m_list; }
    /// The first record with that id, or null (always null for id 0).
    DataEntity* getDataAtId(unsigned int id) const;

protected:
    void addData(DataEntity* data);

    List m_list;
    std::string m_prefix;
};
