/*
 * Reads the text of a bitmap font line by line into maps of glyphs, kerning amounts and page
 * textures, and shares the result by full path. createCached looks in the cache first and parses
 * only on a miss. initWithString splits each line into a tag and its pairs, and the number readers
 * check a value against its range before it is stored. A line that cannot be used is skipped and
 * the rest still loads; a font without glyphs is refused. Of two lines with the same id, the later
 * wins.
 */
#include "core/BMFontConfiguration.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/TextureCache.h"

namespace pollen {

namespace {

// Keyed by the path FileUtils resolves, not by the name asked for. Built on the first call, so it
// can be used from static initializers elsewhere.
std::map<std::string, RefPtr<BMFontConfiguration>>& configCache() {
    static std::map<std::string, RefPtr<BMFontConfiguration>> cache;
    return cache;
}

/// `tag key=value key="quoted value" ...` into the tag and its pairs.
std::string splitLine(const std::string& line, std::map<std::string, std::string>& pairs) {
    size_t i = 0;
    size_t n = line.size();
    auto skipSpaces = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipSpaces();
    size_t tagStart = i;
    while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    std::string tag = line.substr(tagStart, i - tagStart);
    // Each round moves i past one pair or bare word. From `page id=0 file="a b.png"` it stores id
    // as 0 and file as a b.png; the space survives because the quotes bound the value.
    while (i < n) {
        skipSpaces();
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') {
            continue;  // a bare word carries nothing
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // Without a closing quote the value runs to the end of the line; i then becomes n + 1,
            // which still ends the loop.
            if (close == std::string::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            size_t valueStart = i;
            while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        // A repeated key keeps its last value, and text such as `=5` has no key and is dropped.
        if (!key.empty()) pairs[key] = value;
    }
    return tag;
}

// Pixels of a page: anything beyond this is no font of ours, and floats stay exact.
constexpr double MAX_PIXELS = 1e6;
// The last Unicode code point, which also fits the 32 bits kerningKey gives each character.
constexpr double MAX_CODE_POINT = 0x10FFFF;
constexpr double MAX_PAGE = 65535;

// Absent and out of range are kept apart so that a caller can use a default for a missing key yet
// refuse a wild value, as char lines do with `page`.
enum NumberRead { NUMBER_ABSENT, NUMBER_OK, NUMBER_OUT_OF_RANGE };

/// The value of `key` within [min, max] (whole when asked); a text that is no number counts as
/// absent, one outside the range (inf, nan, 1e10) as out of range.
NumberRead readNumber(const std::map<std::string, std::string>& pairs, const char* key, double min,
                      double max, bool whole, double& out) {
    auto it = pairs.find(key);
    if (it == pairs.end() || it->second.empty()) return NUMBER_ABSENT;
    char* end = nullptr;
    // strtod takes the longest number at the start: `12px` gives 12, while `abc` leaves end where
    // it began and counts as absent.
    double value = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str()) return NUMBER_ABSENT;
    // Written as a negated test so that NaN, which fails both comparisons, lands here too. With
    // `whole` set, 2.5 does as well.
    if (!(value >= min && value <= max) || (whole && value != std::floor(value))) {
        return NUMBER_OUT_OF_RANGE;
    }
    out = value;
    return NUMBER_OK;
}

/// A measure in pixels; false (and `out` untouched) when absent or out of range.
bool pixels(const std::map<std::string, std::string>& pairs, const char* key, float& out) {
    double value = 0;
    if (readNumber(pairs, key, -MAX_PIXELS, MAX_PIXELS, false, value) != NUMBER_OK) return false;
    out = static_cast<float>(value);
    return true;
}

/// A whole number within [min, max]; false when absent or out of range.
bool wholeNumber(const std::map<std::string, std::string>& pairs, const char* key, double min,
                 double max, long& out) {
    double value = 0;
    if (readNumber(pairs, key, min, max, true, value) != NUMBER_OK) return false;
    // The cast loses nothing: the value is whole, and the ranges callers pass fit even a 32-bit
    // long.
    out = static_cast<long>(value);
    return true;
}

uint64_t kerningKey(char32_t first, char32_t second) {
    // The first character fills the upper 32 bits and the second the lower, so order counts: 65
    // then 86 gives 65 * 2^32 + 86, a different key from 86 then 65.
    return (static_cast<uint64_t>(first) << 32) | static_cast<uint64_t>(second);
}

}  // namespace

BMFontConfiguration* BMFontConfiguration::createCached(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(fntFile);
    auto it = configCache().find(path);
    // The caller gets a borrowed pointer and must retain it to keep the font past purgeCache.
    if (it != configCache().end()) return it->second.get();
    if (path.empty() || !files->isFileExist(path)) {
        log("BMFont: missing font file %s", fntFile.c_str());
        return nullptr;
    }
    std::string text = files->getStringFromFile(path);
    auto* config = new BMFontConfiguration();
    if (!config->initWithString(text, path)) {
        // A failed font is not cached, so the next request reads the file again.
        delete config;
        return nullptr;
    }
    configCache()[path] = config;
    config->release();  // the cache holds the only reference
    return config;
}

void BMFontConfiguration::purgeCache() {
    // A font someone else still retains lives on, but a later createCached parses a separate new
    // copy.
    configCache().clear();
}

bool BMFontConfiguration::initWithString(const std::string& text, const std::string& fntPath) {
    m_path = fntPath;
    size_t slash = fntPath.find_last_of('/');
    // Keeps the final slash, so `fonts/a.fnt` gives `fonts/` and a page name can be appended
    // directly.
    std::string dir = slash == std::string::npos ? std::string() : fntPath.substr(0, slash + 1);
    FileUtils* files = FileUtils::getInstance();

    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    int badChars = 0;
    int badKernings = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline cuts at the newline only; a carriage return left over from Windows line ends
        // would stick to the last unquoted value, such as a file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::map<std::string, std::string> pairs;
        std::string tag = splitLine(line, pairs);
        if (tag == "common") {
            // An unreadable value leaves the field as it was, 0 at first; the check after the loop
            // logs a missing line height.
            pixels(pairs, "lineHeight", m_lineHeight);
            pixels(pairs, "base", m_base);
        } else if (tag == "page") {
            long id = 0;
            if (!wholeNumber(pairs, "id", 0, MAX_PAGE, id)) {
                log("BMFont: %s:%d: page id %s is not a page number (0 to 65535); page skipped",
                    fntPath.c_str(), lineNumber, pairs["id"].c_str());
                continue;
            }
            std::string file = pairs["file"];
            if (file.empty()) {
                log("BMFont: %s:%d: page without file", fntPath.c_str(), lineNumber);
                continue;
            }
            std::string pagePath = dir + file;
            if (!files->isFileExist(pagePath)) pagePath = file;
            Texture2D* texture = TextureCache::getInstance()->addImage(pagePath);
            if (!texture) {
                log("BMFont: %s: page %ld picture %s is missing", fntPath.c_str(), id,
                    file.c_str());
            }
            // Stored even when null: getPageTexture gives the same null for a missing picture as
            // for an unknown page.
            m_pages[static_cast<int>(id)] = texture;
        } else if (tag == "char") {
            long id = 0;
            double page = 0;  // none given: the first page
            BMFontGlyph glyph;
            float x = 0.f, y = 0.f, w = 0.f, h = 0.f;
            // Id, position and size are required. A size of 0 passes, since a space may have no
            // pixels. A missing page means page 0, but one out of range drops the line.
            if (!wholeNumber(pairs, "id", 0, MAX_CODE_POINT, id) || !pixels(pairs, "x", x) ||
                !pixels(pairs, "y", y) || !pixels(pairs, "width", w) ||
                !pixels(pairs, "height", h) || w < 0.f || h < 0.f ||
                readNumber(pairs, "page", 0, MAX_PAGE, true, page) == NUMBER_OUT_OF_RANGE) {
                // Logs the first bad line only, so a badly damaged file does not flood the log.
                if (badChars++ == 0) {
                    log("BMFont: %s:%d: unreadable char line skipped", fntPath.c_str(), lineNumber);
                }
                continue;
            }
            // These three are optional; an unreadable one keeps the glyph's default of 0.
            pixels(pairs, "xoffset", glyph.xOffset);
            pixels(pairs, "yoffset", glyph.yOffset);
            pixels(pairs, "xadvance", glyph.xAdvance);
            glyph.rect = Rect(x, y, w, h);
            glyph.page = static_cast<int>(page);
            m_glyphs[static_cast<char32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            long first = 0, second = 0;
            float amount = 0.f;
            if (wholeNumber(pairs, "first", 0, MAX_CODE_POINT, first) &&
                wholeNumber(pairs, "second", 0, MAX_CODE_POINT, second) &&
                pixels(pairs, "amount", amount)) {
                m_kernings[kerningKey(static_cast<char32_t>(first),
                                      static_cast<char32_t>(second))] = amount;
            } else if (badKernings++ == 0) {
                log("BMFont: %s:%d: unreadable kerning line skipped", fntPath.c_str(), lineNumber);
            }
        }
    }
    if (m_glyphs.empty()) {
        log("BMFont: %s has no glyphs", fntPath.c_str());
        return false;
    }
    // Logged but not refused, so callers must cope with a line height of 0 or less.
    if (m_lineHeight <= 0.f) {
        log("BMFont: %s has no line height", fntPath.c_str());
    }
    return true;
}

const BMFontGlyph* BMFontConfiguration::glyphFor(char32_t c) const {
    auto it = m_glyphs.find(c);
    // Points into the map, so it is good only while this configuration lives; retain the font
    // while using it.
    return it == m_glyphs.end() ? nullptr : &it->second;
}

float BMFontConfiguration::kerningAmount(char32_t first, char32_t second) const {
    if (m_kernings.empty()) return 0.f;
    auto it = m_kernings.find(kerningKey(first, second));
    return it == m_kernings.end() ? 0.f : it->second;
}

Texture2D* BMFontConfiguration::getPageTexture(int page) const {
    auto it = m_pages.find(page);
    return it == m_pages.end() ? nullptr : it->second.get();
}

bool BMFontConfiguration::noteMissingGlyph(char32_t c) {
    return m_missingReported.insert(c).second;
}

}  // namespace pollen
