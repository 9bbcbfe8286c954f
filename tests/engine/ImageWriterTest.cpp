// PNG and JPEG files written from pixel buffers, read back to check what they hold.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/Image.h"
#include "core/ImageWriter.h"
#include "core/Log.h"
#include "core/Ref.h"

namespace pollen {
namespace {

namespace fs = std::filesystem;

class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs and different tests out of each other's
        // files. A parameterised name contains a slash, as in ".../white", so the path may have
        // one level more, which create_directories makes too.
        dir = fs::temp_directory_path() /
              ("imagewriter-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override {
        AutoreleasePool::getInstance()->clear();  // the decoded images
        fs::remove_all(dir);
    }

    // Only builds the name and creates no folder, so a path such as "missing/dir/a.png" stays
    // unwritable.
    std::string path(const char* name) const { return (dir / name).string(); }

    /// 4 x 3: top row red, middle row half-transparent green, bottom row transparent.
    static std::vector<uint8_t> sample() {
        // The result is 4 * 3 * 4 = 48 bytes. The transparent row keeps blue in its colour bytes,
        // so an encoder that clears or premultiplies hidden colours would fail the round trip.
        std::vector<uint8_t> px;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                if (y == 0) px.insert(px.end(), {255, 0, 0, 255});
                if (y == 1) px.insert(px.end(), {0, 255, 0, 128});
                if (y == 2) px.insert(px.end(), {0, 0, 255, 0});
            }
        }
        return px;
    }

    fs::path dir;
};

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces stand for the end-of-stream iterator. A file that cannot be opened gives an
    // empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

/// Decodes a JPEG file to RGB rows from the top; empty when it cannot be read.
std::vector<uint8_t> decodeJpeg(const std::string& path, int& w, int& h) {
    std::vector<uint8_t> bytes = readBytes(path);
    std::vector<uint8_t> out;
    if (bytes.empty()) return out;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler has to be attached before the decoder is created, as creation may already
    // report through it.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    // The decoder reads straight from this buffer, which must therefore stay alive and unchanged
    // until decoding ends.
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets a default output colour space, so the override goes after it and
    // before the start of decompression.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output size is final only once decompression has started.
    w = static_cast<int>(cinfo.output_width);
    h = static_cast<int>(cinfo.output_height);
    out.resize(static_cast<size_t>(w) * h * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each read advances output_scanline, which both moves the target row and ends the loop.
        // Row 2 of a picture 32 wide starts at 2 * 32 * 3 = 192.
        JSAMPROW row = out.data() + static_cast<size_t>(cinfo.output_scanline) * w * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

TEST_F(ImageWriterTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    std::vector<uint8_t> px = sample();
    ASSERT_TRUE(ImageWriter::savePng(path("a.png"), 4, 3, px));
    RefPtr<Image> image(Image::createWithFile(path("a.png")));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 4);
    EXPECT_EQ(image->getHeight(), 3);
    // Equality is exact because PNG is lossless. It includes the half-transparent row, whose
    // colour must not be multiplied by its alpha.
    EXPECT_EQ(image->getPixels(), px);
}

struct JpegCase {
    const char* name;
    Color3B background;
};

class ImageWriterJpeg : public ImageWriterTest, public ::testing::WithParamInterface<JpegCase> {};

TEST_P(ImageWriterJpeg, JpegLaysAlphaOverTheBackground) {
    const JpegCase& c = GetParam();
    // Big enough that compression blocks do not smear the rows into each other much.
    const int w = 32, h = 48;
    // Three bands of 16 rows each. The bands begin on multiples of 16, in line with JPEG's blocks,
    // and the checks below sample their middle rows 8, 24 and 40, well away from the edges.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (y < 16)
                px.insert(px.end(), {255, 0, 0, 255});
            else if (y < 32)
                px.insert(px.end(), {0, 255, 0, 128});
            else
                px.insert(px.end(), {0, 0, 255, 0});
        }
    }
    ASSERT_TRUE(ImageWriter::saveJpeg(path("a.jpg"), w, h, px, 90, c.background));
    std::vector<uint8_t> bytes = readBytes(path("a.jpg"));
    ASSERT_GE(bytes.size(), 4u);
    // A JPEG file starts with the marker FF D8 and ends with FF D9, so finding both shows that the
    // file was also finished.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);

    int dw = 0, dh = 0;
    std::vector<uint8_t> rgb = decodeJpeg(path("a.jpg"), dw, dh);
    ASSERT_EQ(dw, w);
    ASSERT_EQ(dh, h);
    auto at = [&](int x, int y, int ch) {
        // Three bytes per pixel: the green of (16, 24) is at (24 * 32 + 16) * 3 + 1 = 2353.
        return int(rgb[(static_cast<size_t>(y) * w + x) * 3 + ch]);
    };
    // Room for the losses of quality 90 and for the halves below, which treat alpha 128 as exactly
    // one half.
    const int tol = 12;
    // Opaque red stays red.
    EXPECT_NEAR(at(16, 8, 0), 255, tol);
    EXPECT_NEAR(at(16, 8, 1), 0, tol);
    // Half green over the background.
    EXPECT_NEAR(at(16, 24, 0), c.background.r / 2, tol) << c.name;
    // Over black the expected green is 127, while 128/255 of 255 is really 128. Over white it
    // stays 255, and it is red that drops to 127.
    EXPECT_NEAR(at(16, 24, 1), (255 + c.background.g) / 2, tol) << c.name;
    // Transparent is the background alone, whatever colour it hid.
    EXPECT_NEAR(at(16, 40, 0), c.background.r, tol) << c.name;
    // The hidden colour is full blue, so over black a writer that ignored alpha would give about
    // 255 here instead of 0.
    EXPECT_NEAR(at(16, 40, 2), c.background.b, tol) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, ImageWriterJpeg,
                         ::testing::Values(JpegCase{"white", Color3B::WHITE},
                                           JpegCase{"black", Color3B::BLACK}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageWriterTest, SaveChoosesTheEncoderByFormat) {
    std::vector<uint8_t> px = sample();
    // Neither name has an extension, so only the format argument can decide. The second byte tells
    // the files apart: 'P' in the PNG signature, D8 in the JPEG start marker.
    ASSERT_TRUE(ImageWriter::save(path("p"), ImageFormat::IMAGE_FORMAT_PNG, 4, 3, px));
    ASSERT_TRUE(ImageWriter::save(path("j"), ImageFormat::IMAGE_FORMAT_JPEG, 4, 3, px));
    EXPECT_EQ(readBytes(path("p"))[1], 'P');
    EXPECT_EQ(readBytes(path("j"))[1], 0xD8);

    struct {
        const char* name;
        ImageFormat format;
    } cases[] = {{"shot.jpg", ImageFormat::IMAGE_FORMAT_JPEG},
                 {"shot.JPEG", ImageFormat::IMAGE_FORMAT_JPEG},
                 {"shot.png", ImageFormat::IMAGE_FORMAT_PNG},
                 {"dir.jpg/shot", ImageFormat::IMAGE_FORMAT_PNG},
                 {"noext", ImageFormat::IMAGE_FORMAT_PNG}};
    // Upper case counts as well, and only the last path component matters: "dir.jpg/shot" has no
    // extension of its own and falls back to PNG, as does "noext".
    for (const auto& c : cases) EXPECT_EQ(ImageWriter::formatForPath(c.name), c.format) << c.name;
}

TEST_F(ImageWriterTest, BadBuffersAndPathsAreLoggedAndWriteNothing) {
    std::vector<std::string> lines;
    int sink = addLogSink([&](const std::string& l) { lines.push_back(l); });
    std::vector<uint8_t> px = sample();
    // 5x3 pixels need 60 bytes and the sample holds 48.
    EXPECT_FALSE(ImageWriter::savePng(path("short.png"), 5, 3, px));
    EXPECT_FALSE(ImageWriter::saveJpeg(path("zero.jpg"), 0, 3, px));
    // The writer does not create missing folders, so opening the file fails.
    EXPECT_FALSE(ImageWriter::savePng(path("missing/dir/a.png"), 4, 3, px));
    EXPECT_FALSE(ImageWriter::saveJpeg(path("missing/dir/a.jpg"), 4, 3, px));
    // The sink refers to the local list, so it must be gone before the list is. Four failed calls
    // have left one line each.
    removeLogSink(sink);
    EXPECT_EQ(lines.size(), 4u);
    // A buffer that does not fit the size is refused before any file appears, so no empty one is
    // left behind.
    EXPECT_FALSE(fs::exists(path("short.png")));
    EXPECT_FALSE(fs::exists(path("zero.jpg")));
}

}  // namespace
}  // namespace pollen
