/*
 * Builds a small tree of files in a temporary folder, points the shared FileUtils at it and checks
 * two steps: how a name becomes a path, and what is read from that path. A relative name is looked
 * for in the folders of the search order and then in the root, or in a content source while one is
 * set; an absolute path goes to the disk. The fixture restores the root and the search order,
 * while tests that change the writable path or the content source put those back themselves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/ContentSource.h"
#include "core/FileUtils.h"
#include "core/Log.h"

namespace fs = std::filesystem;
using namespace pollen;

namespace {

// A resource root with an "sd" and an "hd" folder; restores the shared FileUtils afterwards.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/fileutils-test-XXXXXX";
        m_root = mkdtemp(pattern);
        // Files that share a name hold different bytes, so the text read back tells which copy was
        // opened.
        write("sd/both.png", "sd copy");
        write("both.png", "root copy");
        write("rootOnly.png", "root only");
        write("hd/hdOnly.png", "hd only");
        write("fonts/label.fnt", "font");
        write("sd/fonts/label.fnt", "sd font");

        // Both settings are read before anything is changed. The search order is not set here, so
        // a test that depends on it sets its own.
        m_savedRoot = files()->getResourceRoot();
        m_savedOrder = files()->getSearchResolutionsOrder();
        files()->setResourceRoot(m_root);
        m_sink = addLogSink([this](const std::string& line) { m_log.push_back(line); });
    }

    void TearDown() override {
        removeLogSink(m_sink);
        files()->setResourceRoot(m_savedRoot);
        files()->setSearchResolutionsOrder(m_savedOrder);
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    FileUtils* files() { return FileUtils::getInstance(); }

    void write(const std::string& relative, const std::string& bytes) {
        // Joining with an absolute path would discard m_root, so the name given has to be
        // relative.
        fs::path path = fs::path(m_root) / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps the bytes as given. The temporary stream closes at the end of the
        // statement, so the file is complete when this returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::string m_root;
    std::string m_savedRoot;
    std::vector<std::string> m_savedOrder;
    std::vector<std::string> m_log;
    int m_sink = 0;
};

TEST_F(FileUtilsTest, ResolutionFolderComesFirstThenTheRoot) {
    struct SearchCase {
        std::vector<std::string> order;
        const char* name;
        const char* expected;  // relative to the root
        bool exists;
    };
    // The rows pair each name with different orders. With "hd", both.png falls back to the root
    // because that folder has no copy; with "sd", hdOnly.png is not found because "hd" is not in
    // the order. An empty order searches the root alone.
    const std::vector<SearchCase> cases = {
        {{"sd"}, "both.png", "sd/both.png", true},
        {{"hd"}, "both.png", "both.png", true},
        {{"sd"}, "rootOnly.png", "rootOnly.png", true},
        {{"hd"}, "hdOnly.png", "hd/hdOnly.png", true},
        {{"sd"}, "hdOnly.png", "hdOnly.png", false},
        {{"sd"}, "fonts/label.fnt", "sd/fonts/label.fnt", true},
        {{"hd"}, "fonts/label.fnt", "fonts/label.fnt", true},
        {{}, "both.png", "both.png", true},
        {{"sd"}, "missing.png", "missing.png", false},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        files()->setSearchResolutionsOrder(c.order);
        // A name found nowhere still gets a path, the one in the root, so a path is no proof that
        // the file exists; isFileExist has to be asked.
        EXPECT_EQ(files()->fullPathForFilename(c.name), m_root + "/" + c.expected);
        EXPECT_EQ(files()->isFileExist(c.name), c.exists);
    }
}

TEST_F(FileUtilsTest, AbsolutePathsAreTakenAsTheyAre) {
    files()->setSearchResolutionsOrder({"sd"});
    std::string absolute = m_root + "/both.png";
    EXPECT_EQ(files()->fullPathForFilename(absolute), absolute);
    // The relative name would give "sd copy" under this order, so these bytes show that the search
    // was skipped.
    EXPECT_EQ(files()->getStringFromFile(absolute), "root copy");
}

TEST_F(FileUtilsTest, NamesThatClimbOutOfTheFolderAreRefused) {
    files()->setSearchResolutionsOrder({"sd"});
    // Makes "inner" a real folder, so the name that climbs out through it starts from a place that
    // exists.
    write("sd/inner/x.png", "x");
    // A parent step is refused wherever it stands, not worked out: "sd/../both.png" would end at a
    // file inside the root and is still turned down. Backslashes count as separators, and absolute
    // paths get the same check.
    for (const char* name : {"..", "../both.png", "sd/../both.png", "inner/../../etc/passwd",
                             "a\\..\\b.png", "/tmp/../etc/passwd"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the line checked below must come from this refusal and not
        // from an earlier one.
        m_log.clear();
        EXPECT_EQ(files()->fullPathForFilename(name), "");
        EXPECT_FALSE(files()->isFileExist(name));
        EXPECT_EQ(files()->getStringFromFile(name), "");
        EXPECT_FALSE(m_log.empty()) << "a refusal is logged";
    }
    // Dots inside a name are not a parent step.
    write("a..b.png", "dots");
    // Found through the root, while inner/x.png below is found through the "sd" folder.
    EXPECT_EQ(files()->getStringFromFile("a..b.png"), "dots");
    EXPECT_EQ(files()->getStringFromFile("inner/x.png"), "x");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsTextOrBytes) {
    files()->setSearchResolutionsOrder({"sd"});
    // The length is given because the text holds a zero byte: without it the string would end
    // after the first 4 of its 8 bytes. The line-break bytes would show up any text conversion.
    const std::string binary("\x89PNG\0\r\n\xff", 8);
    write("sd/image.bin", binary);
    EXPECT_EQ(files()->getStringFromFile("image.bin"), binary);
    std::vector<uint8_t> data = files()->getDataFromFile("image.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), binary);

    m_log.clear();
    // A missing file gives no data, just as an empty file would; the log line is what tells them
    // apart.
    EXPECT_TRUE(files()->getDataFromFile("missing.png").empty());
    // An ASSERT, because back() on an empty list is undefined.
    ASSERT_FALSE(m_log.empty());
    EXPECT_NE(m_log.back().find(m_root + "/missing.png"), std::string::npos)
        << "the log names the path looked for";
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithASlash) {
    // The fixture does not save the writable path, so this test restores it itself.
    std::string saved = files()->getWritablePath();
    // Two levels that do not exist yet and no final slash: setting the path has to create both
    // folders and add the slash.
    std::string data = m_root + "/data/nested";
    files()->setWritablePath(data);
    EXPECT_EQ(files()->getWritablePath(), data + "/");
    EXPECT_TRUE(fs::is_directory(data));
    files()->setWritablePath(saved);
}

}  // namespace

// Content inside an app package, read through a source instead of a folder.
class MapContent : public ContentSource {
public:
    std::map<std::string, std::string> files;
    mutable std::vector<std::string> reads;
    bool exists(const std::string& name) const override { return files.count(name) > 0; }
    bool read(const std::string& name, std::vector<uint8_t>& out) const override {
        reads.push_back(name);
        auto it = files.find(name);
        // An unknown name returns false and leaves the caller's buffer as it was; a known one
        // replaces whatever the buffer held.
        if (it == files.end()) return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    }
};

TEST_F(FileUtilsTest, AContentSourceAnswersForRelativeNamesAndFilesForAbsolutePaths) {
    MapContent package;
    package.files = {{"sd/both.png", "package sd"},
                     {"both.png", "package root"},
                     {"rootOnly.png", "package root only"}};
    files()->setSearchResolutionsOrder({"sd"});
    // FileUtils is given the address of a local, so the source has to be detached before this test
    // ends.
    files()->setContentSource(&package);
    struct Case {
        const char* name;
        const char* path;
        const char* bytes;  ///< null: cannot be read
    };
    // A named string, because the table below keeps pointers into it.
    const std::string onDisk = m_root + "/hd/hdOnly.png";
    // Names answered by the source resolve to paths without the root in front, since they are keys
    // of the source and not places on disk. The search order still applies: both.png finds the
    // "sd" entry first, and rootOnly.png falls back to the plain name.
    const Case cases[] = {
        {"both.png", "sd/both.png", "package sd"},
        {"rootOnly.png", "rootOnly.png", "package root only"},
        {"hdOnly.png", "hdOnly.png", nullptr},  // only in the folder, which is not asked
        {onDisk.c_str(), onDisk.c_str(), "hd only"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files()->fullPathForFilename(c.name), c.path) << c.name;
        EXPECT_EQ(files()->isFileExist(c.name), c.bytes != nullptr) << c.name;
        EXPECT_EQ(files()->getStringFromFile(c.name), c.bytes ? c.bytes : "") << c.name;
        std::vector<uint8_t> bytes;
        // readContent takes a resolved path, so the name goes through fullPathForFilename first.
        // Its result tells a failed read from an empty file, which getStringFromFile cannot.
        EXPECT_EQ(files()->readContent(files()->fullPathForFilename(c.name), bytes),
                  c.bytes != nullptr)
            << c.name;
    }
    EXPECT_NE(std::find(m_log.begin(), m_log.end(),
                        "FileUtils: cannot read hdOnly.png from the app's content"),
              m_log.end());
    files()->setContentSource(nullptr);
    // With the source gone, the same name is read from the folder again: "sd copy" where the
    // source gave "package sd".
    EXPECT_EQ(files()->getStringFromFile("both.png"), "sd copy");
}
