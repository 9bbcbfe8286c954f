/*
 * Writes RGBA pixel buffers to disk through libpng and libjpeg. Both savers take the same path:
 * check the buffer, open the file, prepare the row memory, then arm setjmp and hand the rows to
 * the library. A library error jumps back to that point, where the encoder is destroyed, the
 * partial file removed and false returned. On the other returns FileCloser closes the handle.
 */
#include "core/ImageWriter.h"

#include <png.h>
#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "core/Log.h"

namespace pollen {

namespace {

struct FileCloser {
    FILE* file = nullptr;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
    /// A half-written picture is worse than none: readers would take it for a whole one.
    void discard(const std::string& path) {
        // Closed before the removal, since some platforms refuse to delete an open file. Clearing
        // the pointer keeps the destructor from closing it twice.
        if (file) std::fclose(file);
        file = nullptr;
        std::remove(path.c_str());
    }
};

// `base` must stay the first member: libjpeg only knows a pointer to it, which jpegErrorExit casts
// back to the whole struct.
struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump so that
// saveJpeg can log it afterwards.
void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    longjmp(manager->jump, 1);
}

void pngError(png_structp png, png_const_charp message) {
    log("ImageWriter: PNG error: %s", message);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

}  // namespace

bool ImageWriter::checkBuffer(const char* what, const std::string& path, int width, int height,
                              const std::vector<uint8_t>& rgba) {
    // The signs are tested before the casts, as a negative side would become a huge size_t. A 2x3
    // picture must bring exactly 2 * 3 * 4 = 24 bytes, which keeps the row offsets below inside
    // the buffer.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("ImageWriter: %s %s: %dx%d pixels do not match %zu bytes; not written", what,
            path.c_str(), width, height, rgba.size());
        return false;
    }
    if (path.empty()) {
        log("ImageWriter: %s without a file name; not written", what);
        return false;
    }
    return true;
}

bool ImageWriter::savePng(const std::string& path, int width, int height,
                          const std::vector<uint8_t>& rgba) {
    if (!checkBuffer("PNG", path, width, height, rgba)) return false;
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (!out.file) {
        log("ImageWriter: cannot open %s for writing", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        log("ImageWriter: out of memory writing %s", path.c_str());
        return false;
    }
    // Allocated before setjmp, so a jump skips no destructor and the vector is freed by the
    // ordinary return.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.discard(path);
        log("ImageWriter: failed writing %s", path.c_str());
        return false;
    }
    png_init_io(png, out.file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are written while the game runs; a quicker, slightly larger file is better.
    png_set_compression_level(png, 3);
    for (int y = 0; y < height; ++y) {
        // libpng wants non-const rows but only reads them here. Widening y first keeps large
        // offsets out of int arithmetic.
        rows[y] = const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4);
    }
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ImageWriter::saveJpeg(const std::string& path, int width, int height,
                           const std::vector<uint8_t>& rgba, int quality,
                           const Color3B& background) {
    if (!checkBuffer("JPEG", path, width, height, rgba)) return false;
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (!out.file) {
        log("ImageWriter: cannot open %s for writing", path.c_str());
        return false;
    }
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it. jpeg_std_error fills in the defaults, so our own exit is set after it.
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    // Rows go through a buffer made before setjmp, so nothing needs freeing after a jump.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        out.discard(path);
        log("ImageWriter: failed writing %s: %s", path.c_str(), errors.message);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out.file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and overwrite the quality tables, hence this place
    // between the two.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::max(1, std::min(100, quality)), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const uint32_t bg[3] = {background.r, background.g, background.b};
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = rgba.data() + static_cast<size_t>(cinfo.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) {
            uint32_t a = src[x * 4 + 3];
            for (int c = 0; c < 3; ++c) {
                // Blends in integers; adding 127 rounds to nearest. Colour 50 with alpha 100 over
                // 255 gives 5000 + 39525 = 44525, and (44525 + 127) / 255 = 175, where plain
                // division would give 174.
                uint32_t v = src[x * 4 + c] * a + bg[c] * (255 - a);
                row[static_cast<size_t>(x) * 3 + c] = static_cast<uint8_t>((v + 127) / 255);
            }
        }
        JSAMPROW rowPointer = row.data();
        // Advances next_scanline, which ends the loop; the one row buffer is refilled each time.
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool ImageWriter::save(const std::string& path, ImageFormat format, int width, int height,
                       const std::vector<uint8_t>& rgba) {
    if (format == ImageFormat::IMAGE_FORMAT_JPEG) return saveJpeg(path, width, height, rgba);
    return savePng(path, width, height, rgba);
}

ImageFormat ImageWriter::formatForPath(const std::string& path) {
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos) return ImageFormat::IMAGE_FORMAT_PNG;
    std::string ext = path.substr(dot + 1);
    // The cast matters: tolower is undefined for negative char values, which bytes of non-ASCII
    // names can be.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "jpg" || ext == "jpeg") return ImageFormat::IMAGE_FORMAT_JPEG;
    return ImageFormat::IMAGE_FORMAT_PNG;
}

}  // namespace pollen
