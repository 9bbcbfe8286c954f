#pragma once
/// The nest, drawn as the stack of the pieces of every nest level reached so far; a new level
/// adds its pieces on top and the nest pops.

#include "core/SpriteBatchNode.h"

class NestSprite : public pollen::SpriteBatchNode {
public:
    static constexpr int MAX_LEVEL = 6;

    static NestSprite* create();

    virtual bool init();
    virtual int getLastLevel() const { return m_lastLevel; }
    virtual void setLastLevel(int level) { m_lastLevel = level; }
    /// Adds the pieces of the levels above the last one drawn, up to `level` (at most 6);
    /// true when anything was added.
    virtual bool updateNest(int level);

private:
    int m_lastLevel = 0;
};
