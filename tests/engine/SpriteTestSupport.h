#pragma once
// Fixture files for the picture tests, written into a fresh temporary folder per test, and a
// fixture that loads one atlas page of them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/Image.h"
#include "core/ImageWriter.h"
#include "core/Renderer.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace pollen {
namespace sprite_testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "pollen-sprites-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        m_path = made ? std::string(made) + "/" : ::testing::TempDir();
    }
    std::string path(const std::string& name) const { return m_path + name; }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream out(path(name), std::ios::binary);
        out << text;
        return path(name);
    }
    /// A width × height picture whose pixel (x, y) is (x, y, 7, 255).
    std::string writePng(const std::string& name, int width, int height) const {
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = 7;
                p[3] = 255;
            }
        }
        ImageWriter::savePng(path(name), width, height, rgba);
        return path(name);
    }

private:
    std::string m_path;
};

/// One atlas page per test; its frames and textures are forgotten afterwards.
class AtlasFixture : public ::testing::Test {
protected:
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
    /// Writes `name`.png (see TempFolder::writePng) and `name`.plist whose frames are the given
    /// plist entries, and loads them; the number of frames loaded.
    int loadAtlas(const std::string& name, int width, int height, const std::string& frames) {
        const std::string png = folder.writePng(name + ".png", width, height);
        const std::string plist =
            folder.write(name + ".plist", "<plist><dict><key>frames</key><dict>" + frames +
                                              "</dict></dict></plist>");
        return SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, png);
    }

    TempFolder folder;
};

struct CornerExpect {
    float x, y, u, v;
};

/// Checks corners in the order bottom-left, bottom-right, top-left, top-right.
inline void expectCorners(const Quad& quad, const CornerExpect (&expected)[4]) {
    const char* names[4] = {"bottom-left", "bottom-right", "top-left", "top-right"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(names[k]);
        EXPECT_NEAR(quad.corners[k].position.x, expected[k].x, 1e-4f);
        EXPECT_NEAR(quad.corners[k].position.y, expected[k].y, 1e-4f);
        EXPECT_NEAR(quad.corners[k].u, expected[k].u, 1e-5f);
        EXPECT_NEAR(quad.corners[k].v, expected[k].v, 1e-5f);
    }
}

}  // namespace sprite_testing
}  // namespace pollen
