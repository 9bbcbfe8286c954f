#include "FuzzSupport.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/FileUtils.h"
#include "core/ImageWriter.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace fuzzing {

namespace {

void removeScratch() {
    std::error_code ec;
    std::filesystem::remove_all(prepareResources(), ec);
}

}  // namespace

const std::string& prepareResources() {
    // Never destroyed, so the exit handler that removes the folder can still read its name.
    static const std::string* folder = new std::string([] {
        char pattern[] = "/tmp/buzzkin-fuzz-XXXXXX";
        std::string dir = mkdtemp(pattern) ? std::string(pattern) + "/" : std::string("/tmp/");
        pollen::setLogToStdout(false);
        pollen::FileUtils::getInstance()->setResourceRoot(dir);
        // Big enough that seed rectangles fit, so parsing goes on past the bounds checks.
        const int side = 256;
        std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4, 0x80);
        pollen::ImageWriter::savePng(dir + "page.png", side, side, pixels);
        std::atexit(removeScratch);
        return dir;
    }());
    return *folder;
}

std::string writeResource(const std::string& name, const std::string& bytes) {
    std::string path = prepareResources() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

void cleanUpAfterInput() {
    pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
    pollen::AutoreleasePool::getInstance()->clear();
    // Names like "./page.png" and ".//page.png" are separate cache entries of one picture;
    // kept, they add up to gigabytes over a long run.
    pollen::TextureCache::getInstance()->removeUnusedTextures();
}

}  // namespace fuzzing
