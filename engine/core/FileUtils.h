#pragma once
/// Finds and reads content files under the resource root (one resolution folder first) and
/// owns the path of the writable data folder. One instance per process.

#include <cstdint>
#include <string>
#include <vector>

namespace pollen {

class FileUtils {
public:
    static FileUtils* getInstance();

    /// The folder that holds the content (the Resources folder).
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return m_resourceRoot; }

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
    /// Reads a file by full path without logging, so that any thread may call it; false (and
    /// `out` empty) when it cannot be read.
    static bool readFile(const std::string& fullPath, std::vector<uint8_t>& out);

    /// The data folder (store, screenshot); created when missing. Returned with a trailing '/'.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

private:
    FileUtils() = default;
    template <typename Bytes>
    bool readWhole(const std::string& filename, Bytes& out) const;

    std::string m_resourceRoot;
    std::vector<std::string> m_resolutions;
    std::string m_writablePath;
};

}  // namespace pollen
