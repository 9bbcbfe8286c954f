#pragma once
/// Groups sprite children that share one texture (an atlas page). Children are drawn as any
/// node's children; the batch node keeps a reference to the texture so the page stays loaded.

#include <string>

#include "core/Node.h"
#include "core/Texture2D.h"

namespace pollen {

class SpriteBatchNode : public Node {
public:
    static constexpr unsigned int DEFAULT_CAPACITY = 29;

    /// A missing picture gives a batch node without texture (logged), not null.
    static SpriteBatchNode* create(const std::string& file,
                                   unsigned int capacity = DEFAULT_CAPACITY);
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              unsigned int capacity = DEFAULT_CAPACITY);

    virtual bool initWithFile(const std::string& file, unsigned int capacity);
    virtual bool initWithTexture(Texture2D* texture, unsigned int capacity);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture) { m_texture = texture; }
    /// How many children the batch expects; a hint only, more are accepted.
    unsigned int getCapacity() const { return m_capacity; }

    using Node::addChild;
    /// Logs a sprite from another texture (it is still drawn).
    void addChild(Node* child, int zOrder, int tag) override;

private:
    RefPtr<Texture2D> m_texture;
    unsigned int m_capacity = DEFAULT_CAPACITY;
};

}  // namespace pollen
