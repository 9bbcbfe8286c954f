/*
 * Writes small PNG files into a temporary folder, decodes them and checks the pixels, then checks
 * the texture cache that is fed from such files. Decoding is compared with pixels known in advance
 * or with libpng's simplified reader as an independent reference. Damaged, cut and absent files
 * must give null and a log line. The cache and the director are shared by the whole process, so
 * several tests remove their keys or restore the scale factor before they end.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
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

/// The same bytes with one byte of the first IDAT chunk's data inverted, by default the middle one.
std::string withIdatByteFlipped(std::string png, size_t at = std::string::npos) {
    // A PNG chunk is a four-byte big-endian length, a four-byte type, the data and a checksum. The
    // length therefore starts 4 bytes before the type and the data 4 bytes after it. A file
    // without the chunk comes back unchanged.
    const size_t type = png.find("IDAT");
    if (type == std::string::npos || type < 4) return png;
    // Read as unsigned, since a plain char may be negative and would spoil the shifts below.
    const auto* b = reinterpret_cast<const unsigned char*>(png.data()) + type - 4;
    const size_t length = (size_t(b[0]) << 24) | (size_t(b[1]) << 16) | (size_t(b[2]) << 8) | b[3];
    if (at == std::string::npos) at = length / 2;
    // Inverting guarantees a different value whatever the byte was. Length and checksum stay as
    // written, so the checksum no longer matches the data.
    png[type + 4 + at] = static_cast<char>(~png[type + 4 + at]);
    return png;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// One kind of PNG file, written with libpng's row API so every variant can be made.
struct PngKind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    bool gamma;         ///< a gAMA chunk of 1.0 (pixels need converting)
    bool transparency;  ///< a tRNS chunk
    bool stored =
        false;  ///< no compression and no row filters: the pixels lie in the file as they are
};

// The header comes first, and palette, transparency, gamma and compression settings must all be in
// place before png_write_info and the rows. The caller must have set the libpng error jump
// already, because any call in here may take it.
void writeRows(png_structp png, png_infop info, const PngKind& kind, int width, int height) {
    png_set_IHDR(png, info, width, height, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Entry i is (16i, 255 - 9i, 5i) with alpha 17i. For i = 15 that is (240, 120, 75) with alpha
    // 255, so nothing wraps and all 16 entries differ.
    png_color palette[16];
    png_byte alphas[16];
    for (int i = 0; i < 16; ++i) {
        palette[i] = {png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
        alphas[i] = png_byte(i * 17);
    }
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 16);
    if (kind.transparency) {
        png_color_16 key{};
        key.red = 3, key.green = 20, key.blue = 7;
        // A palette takes one alpha per entry; the other colour types take the single key colour
        // and no alpha array.
        png_set_tRNS(png, info, alphas, kind.colorType == PNG_COLOR_TYPE_PALETTE ? 16 : 0, &key);
    }
    if (kind.gamma) png_set_gAMA(png, info, 1.0);
    if (kind.stored) {
        // Level 0 makes zlib store the data uncompressed, and without filters a row is one zero
        // byte followed by its raw pixels. That makes the file offset of a given pixel byte
        // predictable.
        png_set_compression_level(png, 0);
        png_set_filter(png, 0, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    // Taken from the header just set: 1 for a palette, 2 for grey with alpha, 3 for RGB, 4 for
    // RGBA.
    const int channels = png_get_channels(png, info);
    // Only depths of 8 and 16 work here; a smaller depth would give 0 bytes per sample.
    const int bytesPerSample = kind.bitDepth / 8;
    std::vector<png_byte> rows(size_t(width) * height * channels * bytesPerSample);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                png_byte* at = &rows[((size_t(y) * width + x) * channels + c) * bytesPerSample];
                // Palette values are indices and must stay below 16. Other samples mix x, y and
                // channel, so swapped axes or channels show: x = 1, y = 2, c = 1 gives 31 + 34 +
                // 53 = 118. Larger sums wrap when cast to a byte.
                const int v = kind.colorType == PNG_COLOR_TYPE_PALETTE ? (x + 3 * y) % 16
                                                                       : (x * 31 + y * 17 + c * 53);
                // PNG stores the high byte of a 16-bit sample first. The step of 101 makes the low
                // byte differ (118, then 219), so a reader that keeps the wrong half is noticed.
                for (int k = 0; k < bytesPerSample; ++k) at[k] = png_byte(v + k * 101);
            }
        }
    }
    std::vector<png_bytep> pointers(height);
    for (int y = 0; y < height; ++y)
        pointers[y] = &rows[size_t(y) * width * channels * bytesPerSample];
    // png_write_image runs all the passes of an interlaced file itself, so both layouts share this
    // code.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
}

bool writeKind(const std::string& path, const PngKind& kind, int width, int height) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back here with a nonzero value, which skips the writing
    // and falls through to the cleanup. ok is set last, so after a jump it is still false.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        writeRows(png, info, kind, width, height);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

/// What libpng's simplified reader makes of a file: RGBA8, every conversion applied.
std::vector<uint8_t> simplifiedRead(const std::string& path) {
    png_image image;
    // The simplified API wants a zeroed structure with its version filled in before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> pixels;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        // The output format is chosen after the header is read and before the size is computed, as
        // PNG_IMAGE_SIZE depends on both. A stride of 0 in the read below means tightly packed
        // rows from the top.
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        // A failed read leaves an empty result, which the caller's size check catches.
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
    }
    png_image_free(&image);
    return pixels;
}

TEST(ImageDecode, EveryKindOfPngGivesWhatTheGeneralReaderGives) {
    const PngKind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, false},
        {"rgba-interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, false},
        {"rgb-interlaced", PNG_COLOR_TYPE_RGB, 8, true, false, false},
        {"rgb-linear-gamma", PNG_COLOR_TYPE_RGB, 8, false, true, false},
        {"rgb-colour-key", PNG_COLOR_TYPE_RGB, 8, false, false, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false, false},
        {"palette-alpha", PNG_COLOR_TYPE_PALETTE, 8, false, false, true},
        {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
        {"rgba-16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, false},
    };
    TempFolder folder;
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = folder.path(std::string(kind.name) + ".png");
        // 13x7 is no multiple of the 8x8 interlacing pattern, so the interlaced kinds also go
        // through incomplete blocks.
        ASSERT_TRUE(writeKind(path, kind, 13, 7));
        const std::vector<uint8_t> expected = simplifiedRead(path);
        // Without this check, a reference reader that failed would be compared as if its empty
        // result were correct.
        ASSERT_EQ(expected.size(), 13u * 7u * 4u);
        Image* image = Image::createWithFile(path);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->getWidth(), 13);
        EXPECT_EQ(image->getHeight(), 7);
        EXPECT_EQ(image->getPixels(), expected);
    }
}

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
            // Four bytes per pixel, rows without padding: pixel (2, 1) starts at (1 * 5 + 2) * 4 =
            // 28.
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
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    struct Case {
        const char* name;
        std::string content;
        // False leaves the file absent, which tests a failed open rather than empty content.
        bool create;
    };
    const Case cases[] = {
        {"missing.png", "", false},
        {"empty.png", "", true},
        {"garbage.png", "this is not a picture at all", true},
        {"truncated.png", bytes.substr(0, bytes.size() / 2), true},
        {"header-only.png", bytes.substr(0, 8), true},
        // The chunk checksums are what refuses damaged pixel data.
        {"damaged-data.png", withIdatByteFlipped(bytes), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.create) folder.write(c.name, c.content);
        // Created anew in each round, so a line logged for an earlier case cannot satisfy the
        // check for this one.
        LogCapture logs;
        EXPECT_EQ(Image::createWithFile(folder.path(c.name)), nullptr);
        EXPECT_TRUE(logs.contains("Image:"));
        EXPECT_EQ(TextureCache::getInstance()->addImage(folder.path(c.name)), nullptr);
    }
}

TEST(ImageDecode, ChangedPixelBytesAreRefusedByTheChunkChecksum) {
    // Stored, the changed byte is still a valid zlib stream: only a checksum can tell.
    TempFolder folder;
    const std::string path = folder.path("stored.png");
    ASSERT_TRUE(
        writeKind(path, {"stored", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, false, true}, 8, 8));
    // The untouched file must decode first; only then can the refusal below be put down to the one
    // changed byte.
    ASSERT_NE(Image::createWithFile(path), nullptr);
    // zlib header (2), stored block header (5), row filter byte (1): then row 0's pixels.
    folder.write("changed.png", withIdatByteFlipped(readBytes(path), 2 + 5 + 1 + 6));
    // The offset 2 + 5 + 1 + 6 skips the 8 leading bytes and six pixel bytes, so the change hits
    // the blue of row 0's second pixel. It was 31 + 2 * 53 = 137 and becomes 118.
    LogCapture logs;
    EXPECT_EQ(Image::createWithFile(folder.path("changed.png")), nullptr);
    EXPECT_TRUE(logs.contains("Image: broken PNG data"));
}

TEST(TextureCacheTest, LoadsOncePerFullPath) {
    TempFolder folder;
    std::string path = folder.writePng("once.png", 4, 2);
    Texture2D* first = TextureCache::getInstance()->addImage(path);
    ASSERT_NE(first, nullptr);
    // The same pointer, not just an equal texture, shows that the second call was answered from
    // the cache.
    EXPECT_EQ(TextureCache::getInstance()->addImage(path), first);
    EXPECT_EQ(first->getPixelsWide(), 4);
    EXPECT_EQ(first->getPixelsHigh(), 2);
    EXPECT_EQ(first->getPath(), path);
    TextureCache::getInstance()->removeTextureForKey(path);
    // The file still exists at this point, so null also shows that textureForKey only looks up and
    // does not load.
    EXPECT_EQ(TextureCache::getInstance()->textureForKey(path), nullptr);
}

TEST(TextureCacheTest, ReloadForgetsBackendHandlesButKeepsPixels) {
    TempFolder folder;
    Texture2D* texture = TextureCache::getInstance()->addImage(folder.writePng("ctx.png", 2, 2));
    ASSERT_NE(texture, nullptr);
    int fakeHandle = 0;
    texture->setBackendHandle(&fakeHandle);
    TextureCache::getInstance()->reloadAllTextures();
    // The texture object itself survives the reload: the handle is cleared, while its 2 * 2 * 4 =
    // 16 pixel bytes stay in memory.
    EXPECT_EQ(texture->getBackendHandle(), nullptr);
    EXPECT_EQ(texture->getPixels().size(), 2u * 2u * 4u);
}

TEST(TextureCacheTest, ContentSizeIsInPointsOfTheScaleFactor) {
    Director* director = Director::getInstance();
    float saved = director->getContentScaleFactor();
    director->setContentScaleFactor(2.f);
    Texture2D* texture = Texture2D::createWithPixels(8, 4, std::vector<uint8_t>(8 * 4 * 4, 0));
    // Restored before the first assertion, because a failing ASSERT leaves the test at once and
    // later tests would inherit the factor 2. The 8x4 pixels then measure 4x2 points.
    director->setContentScaleFactor(saved);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getContentSize(), Size(4.f, 2.f));
}

TEST(TextureCacheTest, PixelsThatDoNotMatchTheSizeAreRefused) {
    LogCapture logs;
    // 4x4 pixels need 64 bytes; 10 are given.
    EXPECT_EQ(Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(10, 0)), nullptr);
    EXPECT_TRUE(logs.contains("Texture2D"));
}

TEST(TextureCachePreload, MakesTheTexturesAddImageWouldAndLeavesFailuresToFirstUse) {
    TempFolder folder;
    TextureCache* cache = TextureCache::getInstance();
    // More pictures than preload threads, of different sizes, one named twice.
    std::vector<std::string> pictures;
    for (int i = 0; i < 9; ++i)
        pictures.push_back(folder.writePng("p" + std::to_string(i) + ".png", 3 + i * 7, 2 + i));
    const std::string loaded = folder.writePng("loaded.png", 4, 4);
    const std::string broken = folder.write("broken.png", "not a picture");
    const std::string missing = folder.path("missing.png");
    // Cached before the preload, so the check further down can tell whether preloading replaced a
    // texture already in use.
    Texture2D* before = cache->addImage(loaded);
    ASSERT_NE(before, nullptr);

    std::vector<std::string> list = pictures;
    list.insert(list.end(), {pictures[0], loaded, broken, missing});
    {
        LogCapture logs;
        cache->preloadImages(list);
        // Preloading stays silent even for the broken and the missing file. The message is built
        // only on failure, when front() has a line to return.
        EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i]);
        Texture2D* texture = cache->textureForKey(pictures[i]);
        ASSERT_NE(texture, nullptr);
        // The sizes run from 3x2 to 59x10 and are all different, so a result stored under the
        // wrong path is caught here.
        EXPECT_EQ(texture->getPixelsWide(), 3 + int(i) * 7);
        EXPECT_EQ(texture->getPixelsHigh(), 2 + int(i));
        EXPECT_EQ(texture->getPath(), pictures[i]);
        EXPECT_EQ(texture->getPixels(), Image::createWithFile(pictures[i])->getPixels());
        EXPECT_EQ(cache->addImage(pictures[i]), texture) << "not loaded again";
    }
    EXPECT_EQ(cache->textureForKey(loaded), before);
    EXPECT_EQ(cache->textureForKey(broken), nullptr);
    EXPECT_EQ(cache->textureForKey(missing), nullptr);
    {
        LogCapture logs;
        // A file that failed to preload is tried again on demand, and only now is the failure
        // logged.
        EXPECT_EQ(cache->addImage(broken), nullptr);
        EXPECT_TRUE(logs.contains("Image: not a readable PNG"));
    }
    // The cache outlives the test. The list names one picture twice and two files that were never
    // cached, so removal is also called for absent keys.
    for (const std::string& path : list) cache->removeTextureForKey(path);
}

}  // namespace
}  // namespace pollen
