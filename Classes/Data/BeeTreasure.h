#pragma once
/// An amount of one item: what a recipe consumes or what one trip brought home.

#include "core/Ref.h"

class BeeTreasure : public pollen::Ref {
public:
    static BeeTreasure* create();
    static BeeTreasure* create(int id, int count);

    virtual bool init() { return true; }
    virtual int getId() const { return m_id; }
    virtual void setId(int id) { m_id = id; }
    virtual int getCount() const { return m_count; }
    virtual void setCount(int count) { m_count = count; }
    void addCount(int n) { m_count += n; }

private:
    int m_id = 0;
    int m_count = 0;
};
