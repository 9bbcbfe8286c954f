/*
 * Maps resolved full paths to textures, so different spellings that resolve to one path share an
 * entry. A single load goes from lookup through decoding to keepTexture; a preload spreads only
 * the decoding over threads and enters the results into the map after they have all joined. The
 * map has no lock, so every public method belongs on one thread.
 */
#include "core/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

#include "core/FileUtils.h"
#include "core/Image.h"
#include "core/Log.h"
#include "core/Texture2D.h"

namespace pollen {

namespace {

constexpr size_t MAX_PRELOAD_THREADS = 4;

struct Preload {
    std::string key;
    std::uintmax_t bytes = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    bool ok = false;
};

/// Runs on any thread: touches only the job and the file.
void decodeFile(Preload& job) {
    // An exception leaving a std::thread's function would end the process, so failures become a
    // flag in the job.
    try {
        std::vector<uint8_t> bytes;
        std::string problem;
        job.ok = FileUtils::getInstance()->readContent(job.key, bytes) && !bytes.empty() &&
                 Image::decodePng(bytes.data(), bytes.size(), job.key, job.width, job.height,
                                  job.pixels, problem);
    } catch (...) {  // out of memory: the first use tries again and fails as it always did
        job.ok = false;
        job.pixels.clear();
    }
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    // Allocated once and never deleted, so no static destructor releases textures at exit.
    static TextureCache* instance = new TextureCache();
    return instance;
}

std::string TextureCache::keyFor(const std::string& path) const {
    if (path.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string key = keyFor(path);
    if (key.empty()) {
        log("TextureCache: no picture named \"%s\"", path.c_str());
        return nullptr;
    }
    auto it = m_textures.find(key);
    if (it != m_textures.end()) return it->second.get();

    Image* image = Image::createWithFile(key);
    if (!image) return nullptr;
    const int width = image->getWidth();
    const int height = image->getHeight();
    return keepTexture(key, width, height, image->takePixels());
}

Texture2D* TextureCache::keepTexture(const std::string& key, int width, int height,
                                     std::vector<uint8_t> pixels) {
    Texture2D* texture = Texture2D::createWithPixels(width, height, std::move(pixels));
    if (!texture) return nullptr;
    texture->setPath(key);
    m_textures[key] = texture;
    return texture;
}

void TextureCache::preloadImages(const std::vector<std::string>& paths) {
    std::vector<Preload> jobs;
    for (const std::string& path : paths) {
        std::string key = keyFor(path);
        if (key.empty() || m_textures.count(key)) continue;
        auto listed = [&key](const Preload& job) { return job.key == key; };
        // A path listed twice is decoded once; two workers never get the same key.
        if (std::any_of(jobs.begin(), jobs.end(), listed)) continue;
        const long long bytes = FileUtils::getInstance()->contentSize(key);
        if (bytes < 0) continue;
        Preload job;
        job.key = std::move(key);
        job.bytes = static_cast<std::uintmax_t>(bytes);
        jobs.push_back(std::move(job));
    }
    if (jobs.empty()) return;

    // Largest files first, so that the longest decodes start at once.
    std::vector<Preload*> order;
    // Pointers are taken only now that jobs is complete, since a push_back could move its elements
    // and leave them dangling.
    for (Preload& job : jobs) order.push_back(&job);
    std::stable_sort(order.begin(), order.end(),
                     [](const Preload* a, const Preload* b) { return a->bytes > b->bytes; });
    std::atomic<size_t> next{0};
    auto work = [&order, &next] {
        // Each fetch-and-increment claims a different index, so no job is shared and no lock is
        // needed. A worker stops at the first index past the end.
        for (size_t i = next++; i < order.size(); i = next++) decodeFile(*order[i]);
    };
    // hardware_concurrency may return 0 when the count is unknown; at least 1 keeps the
    // subtraction below from wrapping around.
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // One is taken off because the calling thread works too: 10 files on 8 cores give min(10, 8,
    // 4) - 1 = 3 helpers, and a single file gives none.
    const size_t helpers = std::min({order.size(), cores, MAX_PRELOAD_THREADS}) - 1;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: this one does the rest
        }
    }
    work();
    // Joining makes the workers' results visible here and must come before the locals they
    // reference go away.
    for (std::thread& thread : threads) thread.join();

    for (Preload& job : jobs) {
        // Failed jobs leave no entry, so a later addImage tries the file again.
        if (job.ok) keepTexture(job.key, job.width, job.height, std::move(job.pixels));
    }
}

void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture || key.empty()) return;
    // An entry already under this key is replaced, which drops the cache's reference to the old
    // texture.
    m_textures[keyFor(key)] = texture;
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = m_textures.find(keyFor(path));
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::reloadAllTextures() {
    // The old handles died with the old context; deleting them would touch freed memory.
    Texture2D::forgetAllBackendHandles();
    log("TextureCache: %zu textures will be uploaded again", m_textures.size());
}

void TextureCache::removeTexture(Texture2D* texture) {
    // The scan goes on after a match because addTexture can put one texture under several keys.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    m_textures.erase(keyFor(path));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 means that the cache's own reference is the last one.
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

}  // namespace pollen
