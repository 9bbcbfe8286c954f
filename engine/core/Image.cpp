#include "core/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/FileUtils.h"
#include "core/Log.h"

namespace pollen {

namespace {

constexpr png_uint_32 MAX_SIDE = 16384;

// Most pictures are 8-bit RGB or RGBA without gamma or transparency chunks. For those
// the pixels are the file's own bytes (plus an opaque alpha for RGB), so they are read with
// libpng's row API, which also lets zlib skip its Adler-32 sum: every chunk's CRC is still
// checked, so damaged data is still refused. Anything else, and any failure, goes to the
// simplified API, which converts every kind of PNG and gives the log line.
struct PlainReader {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* reader = static_cast<PlainReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->at) png_error(png, "unexpected end of data");
    std::memcpy(out, reader->bytes + reader->at, length);
    reader->at += length;
}

// Neither prints: the simplified API is asked again for the verdict and the message.
void onPlainError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void onPlainWarning(png_structp, png_const_charp) {}

/// libpng leaves through longjmp on errors: only its own frames and the C-style callbacks
/// above lie between, and nothing read after the jump is a local changed after setjmp.
bool readPlainRows(png_structp png, png_infop info, int& width, int& height,
                   std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    const bool plainType = type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA;
    if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || !plainType ||
        png_get_bit_depth(png, info) != 8 || png_get_valid(png, info, PNG_INFO_gAMA) ||
        png_get_valid(png, info, PNG_INFO_tRNS))
        return false;
    if (type == PNG_COLOR_TYPE_RGB) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(w) * 4;
    if (png_get_rowbytes(png, info) != stride) return false;
    pixels.resize(stride * h);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + stride * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool decodePlain(const uint8_t* bytes, size_t size, int& width, int& height,
                 std::vector<uint8_t>& pixels) {
    if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPlainError, onPlainWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PlainReader reader{bytes, size, 0};
    std::vector<png_bytep> rows;
    bool ok = false;
    if (info) {
        png_set_read_fn(png, &reader, readFromMemory);
        try {
            ok = readPlainRows(png, info, width, height, pixels, rows);
        } catch (...) {  // out of memory for the pixels
            png_destroy_read_struct(&png, &info, nullptr);
            throw;
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) pixels.clear();
    return ok;
}

bool decodeAnyPng(const uint8_t* bytes, size_t size, const std::string& what, int& width,
                  int& height, std::vector<uint8_t>& pixels, std::string& problem) {
    // The simplified libpng API reports errors through the struct, so no longjmp crosses
    // our frames.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (size < 8 || !png_image_begin_read_from_memory(&image, bytes, size)) {
        problem = stringFormat("Image: not a readable PNG: %s (%s)", what.c_str(),
                               image.message[0] ? image.message : "too short");
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (image.width == 0 || image.height == 0 || image.width > MAX_SIDE ||
        image.height > MAX_SIDE) {
        problem = stringFormat("Image: unsupported size %ux%u in %s", image.width, image.height,
                               what.c_str());
        png_image_free(&image);
        return false;
    }
    pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        problem = stringFormat("Image: broken PNG data in %s (%s)", what.c_str(), image.message);
        png_image_free(&image);
        pixels.clear();
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

}  // namespace

Image* Image::createWithFile(const std::string& path) {
    return createWith<Image>([&](Image* image) { return image->initWithFile(path); });
}

Image* Image::createWithData(const std::vector<uint8_t>& bytes, const std::string& what) {
    return createWith<Image>([&](Image* image) { return image->initWithData(bytes, what); });
}

bool Image::decodePng(const uint8_t* bytes, size_t size, const std::string& what, int& width,
                      int& height, std::vector<uint8_t>& pixels, std::string& problem) {
    if (decodePlain(bytes, size, width, height, pixels)) return true;
    return decodeAnyPng(bytes, size, what, width, height, pixels, problem);
}

bool Image::initWithFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty() || !files->isFileExist(fullPath)) {
        log("Image: missing picture %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = files->getDataFromFile(fullPath);
    if (bytes.empty()) {
        log("Image: empty picture %s", fullPath.c_str());
        return false;
    }
    return initWithData(bytes, fullPath);
}

bool Image::initWithData(const std::vector<uint8_t>& bytes, const std::string& what) {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::string problem;
    if (!decodePng(bytes.data(), bytes.size(), what, width, height, pixels, problem)) {
        log("%s", problem.c_str());
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
    return true;
}

}  // namespace pollen
