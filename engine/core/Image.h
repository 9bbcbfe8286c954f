#pragma once
/// A decoded picture: RGBA8 straight pixels, rows from the top. Owns its pixel buffer; a
/// texture takes the pixels over with `takePixels`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Ref.h"

namespace pollen {

class Image : public Ref {
public:
    /// Reads a PNG by resource name or full path; null (logged) when missing or broken.
    static Image* createWithFile(const std::string& path);
    /// Decodes PNG bytes; `what` names the source in log lines.
    static Image* createWithData(const std::vector<uint8_t>& bytes, const std::string& what);

    /// Decodes PNG bytes into RGBA8 without logging, so that any thread may call it. False
    /// when the bytes are no usable PNG; `problem` is then the line to log.
    static bool decodePng(const uint8_t* bytes, size_t size, const std::string& what, int& width,
                          int& height, std::vector<uint8_t>& pixels, std::string& problem);

    bool initWithFile(const std::string& path);
    bool initWithData(const std::vector<uint8_t>& bytes, const std::string& what);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    std::vector<uint8_t> takePixels() { return std::move(m_pixels); }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

}  // namespace pollen
