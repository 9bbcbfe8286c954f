#pragma once
/// Saves RGBA8 pixel buffers (straight alpha, rows from the top) as PNG or JPEG files.
/// JPEG has no alpha: pixels are laid over an opaque background colour (white by default).

#include <cstdint>
#include <string>
#include <vector>

#include "core/Types.h"

namespace pollen {

enum class ImageFormat { IMAGE_FORMAT_PNG, IMAGE_FORMAT_JPEG };

class ImageWriter {
public:
    static constexpr int DEFAULT_JPEG_QUALITY = 90;

    /// False (logged) when the sizes do not match the buffer or the file cannot be written.
    static bool savePng(const std::string& path, int width, int height,
                        const std::vector<uint8_t>& rgba);
    /// Quality 1..100 (clamped). Alpha is dropped by blending onto `background`.
    static bool saveJpeg(const std::string& path, int width, int height,
                         const std::vector<uint8_t>& rgba, int quality = DEFAULT_JPEG_QUALITY,
                         const Color3B& background = Color3B::WHITE);
    static bool save(const std::string& path, ImageFormat format, int width, int height,
                     const std::vector<uint8_t>& rgba);

    /// The format a file name asks for: ".jpg"/".jpeg" (any case) give JPEG, anything else PNG.
    static ImageFormat formatForPath(const std::string& path);

private:
    static bool checkBuffer(const char* what, const std::string& path, int width, int height,
                            const std::vector<uint8_t>& rgba);
};

}  // namespace pollen
