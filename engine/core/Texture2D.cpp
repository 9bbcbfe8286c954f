/*
 * Keeps validated RGBA pixels in memory and registers each texture in a process-wide set from
 * construction to destruction. That set lets a lost drawing context be handled in one pass, by
 * nulling every handle without calling the deleter. The opacity map is built from the kept pixels
 * when first asked for.
 */
#include "core/Texture2D.h"

#include <set>

#include "core/Director.h"
#include "core/Log.h"
#include "core/TextureOpacity.h"

namespace pollen {

namespace {
Texture2D::HandleDeleter s_handleDeleter = nullptr;

// Has no lock, so textures must be created and destroyed on one thread.
std::set<Texture2D*>& liveTextures() {
    static std::set<Texture2D*> textures;
    return textures;
}
}  // namespace

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    return createWithInit<Texture2D>(width, height, std::move(rgba));
}

Texture2D::Texture2D() {
    liveTextures().insert(this);
}

Texture2D::~Texture2D() {
    liveTextures().erase(this);
    if (m_backendHandle && s_handleDeleter) s_handleDeleter(m_backendHandle);
}

bool Texture2D::init(int width, int height, std::vector<uint8_t> rgba) {
    // A 2 × 3 picture needs exactly 24 bytes; the casts keep the product out of int arithmetic.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("Texture2D: %dx%d pixels do not match %zu bytes", width, height, rgba.size());
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    m_opacity.reset();
    float scale = Director::getInstance()->getContentScaleFactor();
    if (scale <= 0.f) scale = 1.f;
    // 100 pixels at scale 2 become 50 points.
    m_contentSize = Size(width / scale, height / scale);
    return true;
}

const TextureOpacity& Texture2D::getOpacity() const {
    if (!m_opacity)
        m_opacity = std::make_unique<TextureOpacity>(m_width, m_height, m_pixels.data());
    return *m_opacity;
}

void Texture2D::setBackendHandleDeleter(HandleDeleter deleter) {
    s_handleDeleter = deleter;
}

void Texture2D::forgetAllBackendHandles() {
    for (Texture2D* texture : liveTextures()) texture->m_backendHandle = nullptr;
}

}  // namespace pollen
