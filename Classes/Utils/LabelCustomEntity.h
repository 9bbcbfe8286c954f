#pragma once
/// One highlighted range of a BitmapFontLabel: the first and last character (UTF-16 units of the
/// text without its bracket marks, 0-based, both inclusive); -1 while unset.

#include "core/Ref.h"

class LabelCustomEntity : public pollen::Ref {
public:
    static LabelCustomEntity* create();

    virtual bool init() { return true; }
    virtual int getStartIdx() const { return m_startIdx; }
    virtual void setStartIdx(int index) { m_startIdx = index; }
    virtual int getEndIdx() const { return m_endIdx; }
    virtual void setEndIdx(int index) { m_endIdx = index; }

private:
    int m_startIdx = -1;
    int m_endIdx = -1;
};
