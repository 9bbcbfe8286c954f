#include "core/Image.h"

#include <png.h>

#include <cstring>

#include "core/FileUtils.h"
#include "core/Log.h"

namespace pollen {

Image* Image::createWithFile(const std::string& path) {
    Image* image = new Image();
    if (image->initWithFile(path)) {
        image->autorelease();
        return image;
    }
    delete image;
    return nullptr;
}

Image* Image::createWithData(const std::vector<uint8_t>& bytes, const std::string& what) {
    Image* image = new Image();
    if (image->initWithData(bytes, what)) {
        image->autorelease();
        return image;
    }
    delete image;
    return nullptr;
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
    // The simplified libpng API reports errors through the struct, so no longjmp crosses
    // our frames.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (bytes.size() < 8 || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        log("Image: not a readable PNG: %s (%s)", what.c_str(),
            image.message[0] ? image.message : "too short");
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        log("Image: unsupported size %ux%u in %s", image.width, image.height, what.c_str());
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        log("Image: broken PNG data in %s (%s)", what.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    m_width = static_cast<int>(image.width);
    m_height = static_cast<int>(image.height);
    m_pixels = std::move(pixels);
    png_image_free(&image);
    return true;
}

}  // namespace pollen
