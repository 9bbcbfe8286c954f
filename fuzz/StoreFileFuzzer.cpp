// Fuzzes opening a damaged store: the input is the store file's bytes, optionally followed by
// the line "@@wal@@" and the bytes of a -wal beside it. The store opens it (checks, reads,
// sets aside or restores), the game writes a key and flushes, and the store closes. A file the
// store sets aside must be kept exactly as it was found.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.h"
#include "core/Log.h"
#include "core/UserDefault.h"

namespace {

namespace fs = std::filesystem;

const std::string& storeDir() {
    static const std::string dir = [] {
        // In memory where there is a tmpfs: the store syncs, and the disk would set the pace.
        std::error_code ec;
        std::string base = fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/buzzkin-fuzz-store-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        pollen::setLogToStdout(false);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& dir = storeDir();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove(entry.path(), ec);

    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string marker = "\n@@wal@@\n";
    const size_t split = input.find(marker);
    const std::string file = input.substr(0, split);
    const std::string path = dir + "/" + pollen::UserDefault::FILE_NAME;
    writeBytes(path, file);
    if (split != std::string::npos) writeBytes(path + "-wal", input.substr(split + marker.size()));

    pollen::UserDefault* store = pollen::UserDefault::getInstance();
    store->open(path);
    for (const auto& entry : store->getAllEntries()) {
        pollen::StoreValue value;
        store->getValue(entry.first, value);
        store->getIntegerForKey(entry.first, 0);
        store->getStringForKey(entry.first, "");
    }
    store->setIntegerForKey("level", 7);
    store->flush();
    store->close();

    // A file set aside is kept as it was found. (With a -wal beside it SQLite may have read
    // frames into it before the damage showed, so only files without one are compared.)
    if (split == std::string::npos) {
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".broken-") == std::string::npos ||
                name.find("-wal") != std::string::npos || name.find("-shm") != std::string::npos)
                continue;
            if (readBytes(entry.path()) != file) std::abort();
        }
    }
    fuzzing::cleanUpAfterInput();
    return 0;
}
