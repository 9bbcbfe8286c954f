/*
 * Resolves content names to paths and reads the bytes behind them, from disk or from an installed
 * content source. fullPathForFilename does the resolving; the readers then pick the backend from
 * the path itself: with a source set, a path without a leading slash goes to the source, any other
 * is opened as a file. That test is repeated in existsAt, readContent, contentSize and readWhole,
 * so a change to it must reach all four. A path resolved under one root or source may not fit
 * another, so set these up first. The writable folder is independent of them.
 */
#include "core/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/ContentSource.h"
#include "core/Log.h"

namespace fs = std::filesystem;

namespace pollen {

namespace {

// Splits at both slash kinds and compares whole components, so "a/../b" and "..\b" match while
// "a..b" and "..." do not.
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

// An empty dir adds no slash: with a source the root is empty, and "hd" plus "a.png" must become
// the relative "hd/a.png", not "/hd/a.png", which would count as an absolute file path.
std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The error_code overload keeps a failing lookup from throwing; the failure then reads as "not
// there".
bool regularFileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset. With neither variable usable the folder is
    // relative to the working directory.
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
    // Tested before the absolute path case, so an absolute path with a ".." component is refused
    // too.
    if (hasParentComponent(filename)) {
        log("FileUtils: refused a name that leaves its folder: %s", filename.c_str());
        return "";
    }
    if (filename.front() == '/') return filename;
    // A source's names are relative to the package's content root.
    const std::string root = m_source ? std::string() : m_resourceRoot;
    for (const std::string& resolution : m_resolutions) {
        std::string candidate = joinPath(joinPath(root, resolution), filename);
        if (existsAt(candidate)) return candidate;
    }
    // Not checked for existence: a non-empty result does not mean the file is there.
    return joinPath(root, filename);
}

bool FileUtils::existsAt(const std::string& path) const {
    if (m_source && !path.empty() && path.front() != '/') return m_source->exists(path);
    return regularFileExists(path);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return existsAt(fullPathForFilename(filename));
}

namespace {

enum class ReadResult { OK, CANNOT_OPEN, READ_ERROR };

/// The whole file in one read when its size is known (pictures are large; byte by byte through
/// a stream buffer was a noticeable part of a launch), then whatever is left until the end.
template <typename Bytes>
ReadResult readFileInto(const std::string& path, Bytes& out) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return ReadResult::CANNOT_OPEN;
    // Not a regular file (a folder, a pipe): no size, read in pieces until the end.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    constexpr size_t PIECE = 65536;
    // One byte more than the size lets a single read also detect the end: for 10 bytes the chunk
    // is 11, fread returns 10, and the short count ends the loop. An empty file gets a chunk of 1,
    // so &out[length] is always a valid element. Sizes of 2^40 or more are read in pieces instead
    // of being allocated at once.
    size_t chunk = !ec && size < (std::uintmax_t{1} << 40) ? static_cast<size_t>(size) + 1 : PIECE;
    size_t length = 0;
    for (;;) {
        out.resize(length + chunk);
        const size_t n = std::fread(&out[length], 1, chunk, file);
        length += n;
        if (n < chunk) break;
        // Reached when the chunk came back full, so the file holds more than its size told, or the
        // size was unknown.
        chunk = PIECE;
    }
    out.resize(length);
    // A short read means either end of file or an error; ferror tells them apart and has to be
    // asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        out.clear();
        return ReadResult::READ_ERROR;
    }
    return ReadResult::OK;
}

}  // namespace

bool FileUtils::readContent(const std::string& fullPath, std::vector<uint8_t>& out) const {
    if (m_source && !fullPath.empty() && fullPath.front() != '/')
        return m_source->read(fullPath, out);
    return readFileInto(fullPath, out) == ReadResult::OK;
}

long long FileUtils::contentSize(const std::string& fullPath) const {
    if (m_source && !fullPath.empty() && fullPath.front() != '/')
        return m_source->exists(fullPath) ? 0 : -1;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(fullPath, ec);
    return ec ? -1 : static_cast<long long>(size);
}

template <typename Bytes>
bool FileUtils::readWhole(const std::string& filename, Bytes& out) const {
    std::string path = fullPathForFilename(filename);
    // fullPathForFilename has already logged a refused name; an empty name fails silently.
    if (path.empty()) return false;
    if (m_source && path.front() != '/') {
        // The source fills a byte vector, while Bytes may be a string, hence the copy through a
        // temporary.
        std::vector<uint8_t> bytes;
        if (!m_source->read(path, bytes)) {
            log("FileUtils: cannot read %s from the app's content", path.c_str());
            out.clear();
            return false;
        }
        out.assign(bytes.begin(), bytes.end());
        return true;
    }
    switch (readFileInto(path, out)) {
        case ReadResult::OK:
            return true;
        case ReadResult::CANNOT_OPEN:
            log("FileUtils: cannot open %s", path.c_str());
            return false;
        default:
            log("FileUtils: read error in %s", path.c_str());
            return false;
    }
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string data;
    readWhole(filename, data);
    return data;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    readWhole(filename, data);
    return data;
}

void FileUtils::setWritablePath(const std::string& dir) {
    m_writablePath = dir;
    // Callers append file names directly, so the slash is added here once. An empty dir stays
    // empty, which selects the default folder again.
    if (!m_writablePath.empty() && m_writablePath.back() != '/') m_writablePath += '/';
}

std::string FileUtils::getWritablePath() const {
    std::string path = m_writablePath.empty() ? defaultWritablePath() + "/" : m_writablePath;
    std::error_code ec;
    // Runs on each call, so a folder deleted meanwhile comes back. On failure the path is still
    // returned, and the caller's own file access will fail.
    fs::create_directories(path, ec);
    if (ec)
        log("FileUtils: cannot create the data folder %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

}  // namespace pollen
