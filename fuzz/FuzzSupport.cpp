#include "FuzzSupport.h"

#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "core/FileUtils.h"
#include "core/ImageWriter.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/SpriteFrameCache.h"

namespace fuzzing {

const std::string& prepareResources() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/buzzkin-fuzz-XXXXXX";
        std::string dir = mkdtemp(pattern) ? std::string(pattern) + "/" : std::string("/tmp/");
        pollen::setLogToStdout(false);
        pollen::FileUtils::getInstance()->setResourceRoot(dir);
        // Big enough that seed rectangles fit, so parsing goes on past the bounds checks.
        const int side = 256;
        std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4, 0x80);
        pollen::ImageWriter::savePng(dir + "page.png", side, side, pixels);
        return dir;
    }();
    return folder;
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
}

}  // namespace fuzzing
