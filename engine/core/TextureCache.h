#pragma once
/// Loads pictures once and keeps them by full path. The cache holds one reference to every
/// texture it knows; textures in use elsewhere stay alive after they are removed from it.

#include <map>
#include <string>
#include <vector>

#include "core/Ref.h"

namespace pollen {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    /// The texture for a resource name or full path, loaded on first use; null (logged) when
    /// the picture is missing or broken.
    Texture2D* addImage(const std::string& path);
    /// Decodes the pictures not loaded yet on a few threads at once, then makes their textures
    /// on this thread as addImage would; launch time is mostly PNG decoding. The list is the
    /// caller's. A picture that cannot be read is left to its first addImage, which logs why.
    void preloadImages(const std::vector<std::string>& paths);
    /// Puts a texture made elsewhere (a render target, a test picture) under a key.
    void addTexture(const std::string& key, Texture2D* texture);
    /// Null when not loaded; looks the name up as addImage would.
    Texture2D* textureForKey(const std::string& path) const;

    /// After a lost drawing context: forgets every backend handle so that the backend makes
    /// them again from the pixels kept in memory on the next draw.
    void reloadAllTextures();
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    /// Drops the textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return m_textures.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    /// A texture made from decoded pixels, kept under `key`; null when they make none.
    Texture2D* keepTexture(const std::string& key, int width, int height,
                           std::vector<uint8_t> pixels);

    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

}  // namespace pollen
