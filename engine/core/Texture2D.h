#pragma once
/// A picture in memory: straight (not premultiplied) RGBA8 pixels, kept after upload so the
/// software renderer can read them and a lost drawing context can upload them again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "core/Types.h"

namespace pollen {

class TextureOpacity;

class Texture2D : public Ref {
public:
    using HandleDeleter = void (*)(void* handle);

    /// Takes width × height RGBA8 pixels, rows from the top. Null when the sizes do not match.
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba);
    Texture2D();
    ~Texture2D() override;
    bool init(int width, int height, std::vector<uint8_t> rgba);

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    /// Size in points: pixels divided by the content scale factor at load time.
    Size getContentSize() const { return m_contentSize; }
    void setContentSize(const Size& s) { m_contentSize = s; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& p) { m_path = p; }
    /// Which texels are opaque, worked out on the first call (the pixels never change after
    /// init, which starts it over).
    const TextureOpacity& getOpacity() const;

    /// Backend-owned handle (an SDL_Texture*, for example); the backend clears it when its
    /// context is lost and creates it again on the next draw.
    void* getBackendHandle() const { return m_backendHandle; }
    void setBackendHandle(void* h) { m_backendHandle = h; }
    /// Called with a texture's handle when the texture goes away; the backend installs it.
    static void setBackendHandleDeleter(HandleDeleter deleter);
    /// Clears the handle of every live texture (the drawing context was lost).
    static void forgetAllBackendHandles();

private:
    int m_width = 0;
    int m_height = 0;
    Size m_contentSize;
    std::vector<uint8_t> m_pixels;
    std::string m_path;
    void* m_backendHandle = nullptr;
    mutable std::unique_ptr<TextureOpacity> m_opacity;
};

}  // namespace pollen
