#pragma once
/// Finds and reads content files under the resource root (one resolution folder first), or
/// through a content source when one is installed (the app package on a phone), and owns the
/// path of the writable data folder. One instance per process.

#include <cstdint>
#include <string>
#include <vector>

namespace pollen {

class ContentSource;

class FileUtils {
public:
    static FileUtils* getInstance();

    /// The folder that holds the content (the Resources folder).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return m_resourceRoot; }

    /// Not owned; null goes back to the resource folder. With a source, relative names are
    /// looked up and read through it; absolute paths are still files.
    void setContentSource(const ContentSource* source) { m_source = source; }
    const ContentSource* getContentSource() const { return m_source; }

    /// Sub-folders of the root tried, in order, before the root itself (the game sets "sd" or
    /// "hd").
    void setSearchResolutionsOrder(const std::vector<std::string>& order);
    const std::vector<std::string>& getSearchResolutionsOrder() const { return m_resolutions; }

    /// Absolute paths come back as they are; otherwise the first existing of
    /// root/<resolution>/<name> and root/<name>, or root/<name> when none exists so the caller
    /// can log what it looked for. Names with ".." components give "" (logged).
    std::string fullPathForFilename(const std::string& filename) const;

    /// Takes names as fullPathForFilename does, or full paths.
    bool isFileExist(const std::string& filename) const;
    /// Empty when the file cannot be read (logged).
    std::string getStringFromFile(const std::string& filename) const;
    std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
    /// Reads a file by the path fullPathForFilename gave, without logging, so that any thread
    /// may call it; false (and `out` empty) when it cannot be read.
    bool readContent(const std::string& fullPath, std::vector<uint8_t>& out) const;
    /// Bytes of a content file, 0 when unknown (a source need not tell); -1 when missing.
    long long contentSize(const std::string& fullPath) const;

    /// The data folder (store, screenshot); created when missing. Returned with a trailing '/'.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

private:
    FileUtils() = default;
    template <typename Bytes>
    bool readWhole(const std::string& filename, Bytes& out) const;

    bool existsAt(const std::string& path) const;

    const ContentSource* m_source = nullptr;
    std::string m_resourceRoot;
    std::vector<std::string> m_resolutions;
    std::string m_writablePath;
};

}  // namespace pollen
