#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DirectorTestSupport.h"
#include "SpriteTestSupport.h"
#include "core/Director.h"
#include "core/Image.h"
#include "core/Texture2D.h"
#include "core/TextureCache.h"

namespace pollen {
namespace {

using sprite_testing::TempFolder;
using testing_support::LogCapture;

TEST(ImageDecode, ReadsBackEveryPixelOfAWrittenPicture) {
    TempFolder folder;
    std::string path = folder.writePng("grid.png", 5, 3);
    Image* image = Image::createWithFile(path);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 5);
    ASSERT_EQ(image->getHeight(), 3);
    const std::vector<uint8_t>& pixels = image->getPixels();
    ASSERT_EQ(pixels.size(), 5u * 3u * 4u);
    // Rows from the top: pixel (x, y) holds (x, y, 7, 255).
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = &pixels[(y * 5 + x) * 4];
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], 7);
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(ImageDecode, BrokenOrMissingFilesGiveNullAndALogLine) {
    TempFolder folder;
    std::string good = folder.writePng("good.png", 8, 8);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Case {
        const char* name;
        std::string content;
        bool create;
    };
    const Case cases[] = {
        {"missing.png", "", false},
        {"empty.png", "", true},
        {"garbage.png", "this is not a picture at all", true},
        {"truncated.png", bytes.substr(0, bytes.size() / 2), true},
        {"header-only.png", bytes.substr(0, 8), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.create) folder.write(c.name, c.content);
        LogCapture logs;
        EXPECT_EQ(Image::createWithFile(folder.path(c.name)), nullptr);
        EXPECT_TRUE(logs.contains("Image:"));
        EXPECT_EQ(TextureCache::getInstance()->addImage(folder.path(c.name)), nullptr);
    }
}

TEST(TextureCacheTest, LoadsOncePerFullPath) {
    TempFolder folder;
    std::string path = folder.writePng("once.png", 4, 2);
    Texture2D* first = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage(path), first);
    EXPECT_EQ(first->getPixelsWide(), 4);
    EXPECT_EQ(first->getPixelsHigh(), 2);
    EXPECT_EQ(first->getPath(), path);
    TextureCache::getInstance()->removeTextureForKey(path);
    EXPECT_EQ(TextureCache::getInstance()->textureForKey(path), nullptr);
}

TEST(TextureCacheTest, ReloadForgetsBackendHandlesButKeepsPixels) {
    TempFolder folder;
    Texture2D* texture = TextureCache::getInstance()->addImage(folder.writePng("ctx.png", 2, 2));
    ASSERT_NE(texture, nullptr);
    int fakeHandle = 0;
    texture->setBackendHandle(&fakeHandle);
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_EQ(texture->getBackendHandle(), nullptr);
    EXPECT_EQ(texture->getPixels().size(), 2u * 2u * 4u);
}

TEST(TextureCacheTest, ContentSizeIsInPointsOfTheScaleFactor) {
    Director* director = Director::getInstance();
    float saved = director->getContentScaleFactor();
    director->setContentScaleFactor(2.f);
    Texture2D* texture = Texture2D::createWithPixels(8, 4, std::vector<uint8_t>(8 * 4 * 4, 0));
    director->setContentScaleFactor(saved);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(4.f, 2.f));
}

TEST(TextureCacheTest, PixelsThatDoNotMatchTheSizeAreRefused) {
    LogCapture logs;
    EXPECT_EQ(Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(10, 0)), nullptr);
    EXPECT_TRUE(logs.contains("Texture2D"));
}

}  // namespace
}  // namespace pollen
