/*
 * Turns property-list atlases into sprite frames stored by name, and hands them out by that name.
 * The loading overloads resolve the plist's path and obtain a texture, then pass the text to
 * parseFrames, which fills the frame map and notes the names under the resolved path. Removal by
 * file depends on that note, so loading and removing must resolve the plist name to the same path.
 * Lookups read only the frame map and answer a miss with a fresh empty frame.
 */
#include "core/SpriteFrameCache.h"

#include <tinyxml2.h>

#include <cstring>
#include <sstream>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Texture2D.h"
#include "core/TextureCache.h"

namespace pollen {

namespace {

using tinyxml2::XMLElement;

// Keeps the trailing slash so a file name can be appended directly: "ui/menu.plist" gives "ui/",
// and a bare "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutExtension(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "v1.2/menu" comes back whole, while
    // "v1.2/menu.plist" loses only ".plist".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

/// The value element following <key>name</key> in a plist dict.
const XMLElement* dictValue(const XMLElement* dict, const char* name) {
    for (const XMLElement* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const char* text = key->GetText();
        // The sibling is taken whatever its tag, because a value may be a string, a dict or a bare
        // <true/>. It is null when the key comes last.
        if (text && std::strcmp(text, name) == 0) return key->NextSiblingElement();
    }
    return nullptr;
}

// Null means there is no element; an element without text gives "", so callers can tell the two
// apart.
const char* valueText(const XMLElement* value) {
    if (!value) return nullptr;
    const char* text = value->GetText();
    return text ? text : "";
}

// A missing element leaves `out` alone, but text without a leading number sets it to 0 and returns
// false. Trailing characters are tolerated: "12px" reads as 12.
bool valueNumber(const XMLElement* value, float& out) {
    const char* text = valueText(value);
    if (!text) return false;
    char* end = nullptr;
    out = std::strtof(text, &end);
    return end != text;
}

// A plist boolean is the tag itself, so the tag name is tested before the text. Text may also be
// "true", "YES" or a non-zero number; anything else, or no element, counts as false.
bool valueBool(const XMLElement* value) {
    if (!value) return false;
    if (std::strcmp(value->Name(), "true") == 0) return true;
    if (std::strcmp(value->Name(), "false") == 0) return false;
    const char* text = valueText(value);
    if (text && (std::strcmp(text, "true") == 0 || std::strcmp(text, "YES") == 0)) return true;
    float number = 0.f;
    return valueNumber(value, number) && number != 0.f;
}

/// "{{x,y},{w,h}}", "{x,y}" and the like: the numbers in order.
std::vector<float> parseNumbers(const char* text) {
    std::vector<float> numbers;
    if (!text) return numbers;
    std::string cleaned(text);
    for (char& c : cleaned) {
        if (c == '{' || c == '}' || c == ',') c = ' ';
    }
    // Reading stops at the first piece that is not a number, so "{4,x,6}" yields only 4 and then
    // fails the count check in readFloats.
    std::istringstream in(cleaned);
    float number;
    while (in >> number) numbers.push_back(number);
    return numbers;
}

// Writes `out` only when exactly `count` numbers were found, so a missing or malformed optional
// field keeps the caller's default.
bool readFloats(const XMLElement* value, size_t count, float* out) {
    std::vector<float> numbers = parseNumbers(valueText(value));
    if (numbers.size() != count) return false;
    for (size_t i = 0; i < count; ++i) out[i] = numbers[i];
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Never deleted, so static destruction at exit does not release the frames it holds.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    FileUtils* files = FileUtils::getInstance();
    std::string plistPath = files->fullPathForFilename(plist);
    std::string xml = plistPath.empty() ? std::string() : files->getStringFromFile(plistPath);
    if (xml.empty()) {
        log("SpriteFrameCache: missing or unreadable atlas %s", plist.c_str());
        return 0;
    }
    std::string png;
    tinyxml2::XMLDocument doc;
    // This pass only looks for the picture's name. A parse failure is not reported here: the name
    // falls back to the plist's own, and parseFrames parses the same text again and logs the
    // error.
    if (doc.Parse(xml.data(), xml.size()) == tinyxml2::XML_SUCCESS) {
        const XMLElement* root = doc.FirstChildElement("plist");
        const XMLElement* top = root ? root->FirstChildElement("dict") : nullptr;
        const XMLElement* meta = top ? dictValue(top, "metadata") : nullptr;
        if (meta && std::strcmp(meta->Name(), "dict") == 0) {
            const char* name = valueText(dictValue(meta, "textureFileName"));
            if (name && *name) png = directoryOf(plistPath) + name;
        }
    }
    if (png.empty()) png = withoutExtension(plistPath) + ".png";
    Texture2D* texture = TextureCache::getInstance()->addImage(png);
    if (!texture) {
        log("SpriteFrameCache: atlas %s: missing picture %s", plist.c_str(), png.c_str());
        return 0;
    }
    return parseFrames(plistPath, xml, texture);
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& png) {
    FileUtils* files = FileUtils::getInstance();
    std::string plistPath = files->fullPathForFilename(plist);
    std::string pngPath = png;
    // If neither place has the file, pngPath keeps the name as given and the null texture below
    // reports the failure.
    if (!files->isFileExist(pngPath)) {
        std::string beside = directoryOf(plistPath) + png;
        if (files->isFileExist(beside)) pngPath = beside;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(pngPath);
    if (!texture) {
        log("SpriteFrameCache: atlas %s: missing picture %s", plist.c_str(), png.c_str());
        return 0;
    }
    return addSpriteFramesWithFile(plist, texture);
}

int SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    std::string plistPath = files->fullPathForFilename(plist);
    std::string xml = plistPath.empty() ? std::string() : files->getStringFromFile(plistPath);
    if (xml.empty()) {
        log("SpriteFrameCache: missing or unreadable atlas %s", plist.c_str());
        return 0;
    }
    if (!texture) {
        log("SpriteFrameCache: atlas %s has no texture", plist.c_str());
        return 0;
    }
    return parseFrames(plistPath, xml, texture);
}

int SpriteFrameCache::parseFrames(const std::string& plistPath, const std::string& xml,
                                  Texture2D* texture) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("SpriteFrameCache: broken property list %s: %s", plistPath.c_str(), doc.ErrorStr());
        return 0;
    }
    const XMLElement* root = doc.FirstChildElement("plist");
    const XMLElement* top = root ? root->FirstChildElement("dict") : nullptr;
    const XMLElement* frames = top ? dictValue(top, "frames") : nullptr;
    if (!frames || std::strcmp(frames->Name(), "dict") != 0) {
        log("SpriteFrameCache: %s has no frames dictionary", plistPath.c_str());
        return 0;
    }

    // Created even if no frame gets added. Loading the same plist again appends its names a second
    // time, which removal tolerates.
    std::vector<std::string>& names = m_framesByFile[plistPath];
    int added = 0;
    for (const XMLElement* key = frames->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        const char* nameText = key->GetText();
        // For a key with no value this is the next key element, which fails the dict test below
        // and is skipped.
        const XMLElement* entry = key->NextSiblingElement();
        std::string name = nameText ? nameText : "";
        if (name.empty() || !entry || std::strcmp(entry->Name(), "dict") != 0) {
            log("SpriteFrameCache: %s: skipped a frame without name or values", plistPath.c_str());
            continue;
        }

        float rect[4] = {0, 0, 0, 0};
        float offset[2] = {0, 0};
        float source[2] = {0, 0};
        bool rotated = false;
        bool ok = false;
        // The layout is recognised by which key is present: "frame", "textureRect" or separate
        // "width" fields. Only the rectangle is required; offset, source size and rotation fall
        // back to zero or false.
        if (const XMLElement* frame = dictValue(entry, "frame")) {
            ok = readFloats(frame, 4, rect);
            readFloats(dictValue(entry, "offset"), 2, offset);
            readFloats(dictValue(entry, "sourceSize"), 2, source);
            rotated = valueBool(dictValue(entry, "rotated"));
        } else if (const XMLElement* textureRect = dictValue(entry, "textureRect")) {
            ok = readFloats(textureRect, 4, rect);
            readFloats(dictValue(entry, "spriteOffset"), 2, offset);
            readFloats(dictValue(entry, "spriteSourceSize"), 2, source);
            rotated = valueBool(dictValue(entry, "textureRotated"));
        } else if (dictValue(entry, "width")) {
            ok = valueNumber(dictValue(entry, "x"), rect[0]) &&
                 valueNumber(dictValue(entry, "y"), rect[1]) &&
                 valueNumber(dictValue(entry, "width"), rect[2]) &&
                 valueNumber(dictValue(entry, "height"), rect[3]);
            valueNumber(dictValue(entry, "offsetX"), offset[0]);
            valueNumber(dictValue(entry, "offsetY"), offset[1]);
            valueNumber(dictValue(entry, "originalWidth"), source[0]);
            valueNumber(dictValue(entry, "originalHeight"), source[1]);
        }
        // An entry matching none of the layouts also ends here, since `ok` stays false. Zero width
        // or height is accepted.
        if (!ok || rect[2] < 0.f || rect[3] < 0.f) {
            log("SpriteFrameCache: %s: frame %s has no readable rectangle", plistPath.c_str(),
                name.c_str());
            continue;
        }
        // A region outside the picture would sample garbage; keep the frame but say so.
        float regionW = rotated ? rect[3] : rect[2];
        float regionH = rotated ? rect[2] : rect[3];
        // The rectangle has the unrotated size, so a rotated 40x60 frame at x 100 covers 60 pixels
        // across and needs a picture at least 160 wide.
        if (rect[0] < 0.f || rect[1] < 0.f || rect[0] + regionW > texture->getPixelsWide() ||
            rect[1] + regionH > texture->getPixelsHigh()) {
            log("SpriteFrameCache: %s: frame %s lies outside its %dx%d picture", plistPath.c_str(),
                name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
        }
        SpriteFrame* frame = SpriteFrame::createWithPixels(
            texture, Rect(rect[0], rect[1], rect[2], rect[3]), rotated, Vec2(offset[0], offset[1]),
            Size(source[0], source[1]));
        frame->setName(name);
        // A later frame of the same name replaces the earlier one and drops the cache's reference
        // to it; both count in the result.
        m_frames[name] = frame;
        names.push_back(name);
        ++added;
    }
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // A frame that already has a name keeps it, so one frame can be stored under several keys.
    // Nothing is recorded under a file here.
    if (frame->getName().empty()) frame->setName(name);
    m_frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(std::string_view name) {
    auto it = m_frames.find(name);
    // The pointer is borrowed: the cache keeps its reference, so a caller that needs the frame
    // beyond its removal must hold its own.
    if (it != m_frames.end()) return it->second.get();
    if (m_reportedMissing.find(name) == m_reportedMissing.end()) {
        m_reportedMissing.emplace(name);
        // A view need not end in a zero byte, so the length is passed along with the data.
        log("SpriteFrameCache: missing sprite frame \"%.*s\"", static_cast<int>(name.size()),
            name.data());
    }
    // Not stored in the map, so hasSpriteFrame stays false and a frame added later under this name
    // is found.
    return SpriteFrame::createEmpty(std::string(name));
}

bool SpriteFrameCache::hasSpriteFrame(std::string_view name) const {
    return m_frames.find(name) != m_frames.end();
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    m_framesByFile.clear();
    // A fresh start reports missing frames again, so each run's log tells the whole story.
    m_reportedMissing.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_framesByFile.find(FileUtils::getInstance()->fullPathForFilename(plist));
    if (it == m_framesByFile.end()) return;
    // Erasing goes by name, so repeated names and ones already removed singly have no effect.
    for (const std::string& name : it->second) m_frames.erase(name);
    m_framesByFile.erase(it);
}

// The name stays in its file's list, and an earlier missing report for it is still remembered.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
}

}  // namespace pollen
