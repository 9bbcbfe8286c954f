#include "core/TextureCache.h"

#include "core/FileUtils.h"
#include "core/Image.h"
#include "core/Log.h"
#include "core/Texture2D.h"

namespace pollen {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

std::string TextureCache::keyFor(const std::string& path) const {
    if (path.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string key = keyFor(path);
    if (key.empty()) {
        log("TextureCache: no picture named \"%s\"", path.c_str());
        return nullptr;
    }
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second.get();

    Image* image = Image::createWithFile(key);
    if (!image) return nullptr;
    int width = image->getWidth();
    int height = image->getHeight();
    Texture2D* texture = Texture2D::createWithPixels(width, height, image->takePixels());
    if (!texture) return nullptr;
    texture->setPath(key);
    m_textures[key] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture || key.empty()) return;
    m_textures[keyFor(key)] = texture;
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = m_textures.find(keyFor(path));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::reloadAllTextures() {
    // The old handles died with the old context; deleting them would touch freed memory.
    Texture2D::forgetAllBackendHandles();
    log("TextureCache: %zu textures will be uploaded again", m_textures.size());
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    m_textures.erase(keyFor(path));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

}  // namespace pollen
