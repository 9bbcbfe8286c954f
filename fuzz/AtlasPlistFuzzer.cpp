// Fuzzes the atlas property-list reader (SpriteFrameCache) with a fixed page picture.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"
#include "core/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::prepareResources();
    static pollen::Texture2D* page = [] {
        pollen::Texture2D* texture = pollen::TextureCache::getInstance()->addImage("page.png");
        if (texture) texture->retain();  // outlives the per-input cache clean-up
        return texture;
    }();
    if (!page) return 0;
    // The reader only takes files.
    std::string path = fuzzing::writeResource(
        "fuzz.plist", std::string(reinterpret_cast<const char*>(data), size));
    pollen::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path, page);
    fuzzing::cleanUpAfterInput();
    return 0;
}
