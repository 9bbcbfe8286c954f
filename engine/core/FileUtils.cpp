#include "core/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/Log.h"

namespace fs = std::filesystem;

namespace pollen {

namespace {

bool hasParentComponent(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool regularFileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return joinPath(xdg, "buzzkin");
    const char* home = std::getenv("HOME");
    if (home && *home) return joinPath(home, ".local/share/buzzkin");
    return "buzzkin-data";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    m_resourceRoot = dir;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order) {
    m_resolutions = order;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (hasParentComponent(filename)) {
        log("FileUtils: refused a name that leaves its folder: %s", filename.c_str());
        return "";
    }
    if (filename.front() == '/') return filename;
    for (const std::string& resolution : m_resolutions) {
        std::string candidate = joinPath(joinPath(m_resourceRoot, resolution), filename);
        if (regularFileExists(candidate)) return candidate;
    }
    return joinPath(m_resourceRoot, filename);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return regularFileExists(fullPathForFilename(filename));
}

bool FileUtils::readWhole(const std::string& filename, std::string& out) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("FileUtils: cannot open %s", path.c_str());
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        log("FileUtils: read error in %s", path.c_str());
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string data;
    readWhole(filename, data);
    return data;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string data;
    if (!readWhole(filename, data)) return {};
    return std::vector<uint8_t>(data.begin(), data.end());
}

void FileUtils::setWritablePath(const std::string& dir) {
    m_writablePath = dir;
    if (!m_writablePath.empty() && m_writablePath.back() != '/') m_writablePath += '/';
}

std::string FileUtils::getWritablePath() const {
    std::string path = m_writablePath.empty() ? defaultWritablePath() + "/" : m_writablePath;
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        log("FileUtils: cannot create the data folder %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

}  // namespace pollen
