/*
 * Holds one texture for a group of children and logs sprites that bring a different one. It has no
 * drawing code of its own, and the capacity is only stored.
 */
#include "core/SpriteBatchNode.h"

#include "core/Log.h"
#include "core/Sprite.h"
#include "core/TextureCache.h"

namespace pollen {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned int capacity) {
    return createWith<SpriteBatchNode>(
        [&](SpriteBatchNode* node) { return node->initWithFile(file, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned int capacity) {
    return createWith<SpriteBatchNode>(
        [&](SpriteBatchNode* node) { return node->initWithTexture(texture, capacity); });
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned int capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        log("SpriteBatchNode: missing picture %s; children draw on their own", file.c_str());
    // A null texture is passed on as well, so a missing picture still gives a usable node.
    return initWithTexture(texture, capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned int capacity) {
    if (!Node::init()) return false;
    m_texture = texture;
    // Zero selects the default of 29.
    m_capacity = capacity == 0 ? DEFAULT_CAPACITY : capacity;
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // Compared only when both sides have a texture, and only at the moment of adding. Other node
    // types fail the cast and join without a message.
    if (sprite && m_texture && sprite->getTexture() && sprite->getTexture() != m_texture.get()) {
        log("SpriteBatchNode: a sprite from %s joined the batch of %s",
            sprite->getTexture()->getPath().c_str(), m_texture->getPath().c_str());
    }
    Node::addChild(child, zOrder, tag);
}

}  // namespace pollen
