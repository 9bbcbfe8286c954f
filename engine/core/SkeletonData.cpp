/*
 * Turns a JSON skeleton and an optional atlas text into SkeletonData, shared through a
 * process-wide cache. createCached resolves the paths, reads both texts and hands them to
 * initWithStrings, which cuts the atlas into sprite frames first and then parses the skeleton.
 * Names in the JSON become vector indexes as they are read, so bones, slots, skins and animations
 * have to be loaded in that order. A missing atlas is tolerated, while an unusable JSON document
 * fails the load. The find methods then serve lookups, falling back to the default skin and the
 * sprite-frame cache.
 */
#include "core/SkeletonData.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"
#include "core/TextureCache.h"

namespace pollen {

namespace {

using nlohmann::json;

std::map<std::string, RefPtr<SkeletonData>>& dataCache() {
    static std::map<std::string, RefPtr<SkeletonData>> cache;
    return cache;
}

float number(const json& object, const char* key, float fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return fallback;
    return it->get<float>();
}

// A JSON null, a number and a missing key all yield the fallback. readSlotTimelines relies on this
// to turn a null attachment name into the empty string.
std::string text(const json& object, const char* key, const std::string& fallback = "") {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return fallback;
    return it->get<std::string>();
}

/// "rrggbbaa" (or "rrggbb"); white when unreadable.
SkeletonColor parseColor(const std::string& hex, const std::string& where) {
    SkeletonColor color;
    bool ok =
        (hex.size() == 8 || hex.size() == 6) &&
        std::all_of(hex.begin(), hex.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (!ok) {
        log("SkeletonData: %s: colour \"%s\" is not rrggbbaa", where.c_str(), hex.c_str());
        return color;
    }
    // Two hex digits starting at `at` become a fraction of 255. For "ff800040" the channels are
    // 255, 128, 0 and 64, giving about 1, 0.502, 0 and 0.251.
    auto channel = [&](size_t at) {
        return std::strtol(hex.substr(at, 2).c_str(), nullptr, 16) / 255.f;
    };
    color.r = channel(0);
    color.g = channel(2);
    color.b = channel(4);
    color.a = hex.size() == 8 ? channel(6) : 1.f;
    return color;
}

// Carriage returns are stripped as well, because getline splits only at the newline and would
// leave one on each line of a CRLF file.
std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// Commas become blanks so that stream extraction can split the list: "2, 4" gives 2 and 4. Reading
// stops at the first piece that is not a number.
std::vector<float> numbersIn(const std::string& value) {
    std::vector<float> out;
    std::string cleaned = value;
    std::replace(cleaned.begin(), cleaned.end(), ',', ' ');
    std::istringstream in(cleaned);
    float v;
    while (in >> v) out.push_back(v);
    return out;
}

bool endsWithPng(const std::string& s) {
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".png";
}

}  // namespace

// Returns a borrowed pointer: the cache owns the reference, so a caller that keeps the data past
// purgeCache has to retain it. A failed load stores nothing, and the next call with the same names
// tries the files again.
SkeletonData* SkeletonData::createCached(const std::string& jsonFile, const std::string& atlasFile,
                                         float scale) {
    FileUtils* files = FileUtils::getInstance();
    std::string jsonPath = files->fullPathForFilename(jsonFile);
    std::string atlasPath = atlasFile.empty() ? "" : files->fullPathForFilename(atlasFile);
    // The key uses resolved paths, so two spellings that resolve to one file share an entry. The
    // scale is part of it because lengths are multiplied while parsing; to_string writes six
    // decimals, so 0.5 appears as 0.500000.
    std::string key = jsonPath + "|" + atlasPath + "|" + std::to_string(scale);
    auto it = dataCache().find(key);
    if (it != dataCache().end()) return it->second.get();

    if (jsonPath.empty() || !files->isFileExist(jsonPath)) {
        log("SkeletonData: missing skeleton file %s", jsonFile.c_str());
        return nullptr;
    }
    std::string jsonText = files->getStringFromFile(jsonPath);
    std::string atlasText;
    if (!atlasFile.empty()) {
        if (!atlasPath.empty() && files->isFileExist(atlasPath)) {
            atlasText = files->getStringFromFile(atlasPath);
        } else {
            log("SkeletonData: missing atlas %s; regions come from the sprite frames",
                atlasFile.c_str());
        }
    }
    auto* data = new SkeletonData();
    if (!data->initWithStrings(jsonText, atlasText, jsonPath, atlasPath, scale)) {
        delete data;
        return nullptr;
    }
    // Storing comes before release: the object starts with the reference from new, the cache adds
    // its own, and giving up the first leaves exactly one. Releasing first would destroy the
    // object.
    dataCache()[key] = data;
    data->release();  // the cache keeps the only reference
    return data;
}

void SkeletonData::purgeCache() {
    dataCache().clear();
}

bool SkeletonData::initWithStrings(const std::string& jsonText, const std::string& atlasText,
                                   const std::string& jsonPath, const std::string& atlasPath,
                                   float scale) {
    // The path is stored before parsing because parseSkeleton and its helpers name it in their log
    // lines. The result of parseAtlas is not needed: a region it did not produce is looked up as a
    // sprite frame later.
    m_path = jsonPath;
    m_scale = scale;
    if (!atlasText.empty()) parseAtlas(atlasText, atlasPath);
    return parseSkeleton(jsonText, scale);
}

// ---------------------------------------------------------------------------------------------
// Atlas: a page line (a picture name ending in .png), then regions: a name line followed by
// indented "key: value" lines (xy, size, rotate, orig, offset), all in pixels of the page.

bool SkeletonData::parseAtlas(const std::string& atlasText, const std::string& atlasPath) {
    size_t slash = atlasPath.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : atlasPath.substr(0, slash + 1);
    FileUtils* files = FileUtils::getInstance();

    struct Region {
        std::string name;
        float x = 0, y = 0, w = 0, h = 0, origW = 0, origH = 0, offX = 0, offY = 0;
        bool rotated = false;
        bool hasRect = false;
    };
    Texture2D* page = nullptr;
    std::string pageName;
    Region region;
    // Turns the collected region into a frame and starts a blank one. It runs before a new name or
    // page is taken over, so the region is cut from the page it was listed under. A region without
    // a page or rectangle is logged and dropped.
    auto flush = [&] {
        if (region.name.empty()) return;
        if (!page) {
            log("SkeletonData: %s: region %s has no page picture", atlasPath.c_str(),
                region.name.c_str());
        } else if (!region.hasRect) {
            log("SkeletonData: %s: region %s has no xy/size", atlasPath.c_str(),
                region.name.c_str());
        } else {
            // Worked example: a part 10 wide kept from a picture 20 wide, starting 2 from its left
            // edge, has its centre at 2 + 5 = 7. The picture's centre is at 10, so the stored
            // offset is -3.
            float origW = region.origW > 0 ? region.origW : region.w;
            float origH = region.origH > 0 ? region.origH : region.h;
            // The file gives the kept part's bottom-left inside the original; frames keep the
            // offset of its centre.
            Vec2 centreOffset(region.offX + region.w * 0.5f - origW * 0.5f,
                              region.offY + region.h * 0.5f - origH * 0.5f);
            SpriteFrame* frame =
                SpriteFrame::createWithPixels(page, Rect(region.x, region.y, region.w, region.h),
                                              region.rotated, centreOffset, Size(origW, origH));
            frame->setName(region.name);
            m_regions[region.name] = frame;
        }
        region = Region();
    };

    std::istringstream in(atlasText);
    std::string raw;
    while (std::getline(in, raw)) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Blanks were trimmed, so indentation carries no meaning here. The colon alone separates
        // the two kinds of line: with one it is a setting, without one it opens a page or region.
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            flush();
            if (endsWithPng(line)) {
                pageName = line;
                std::string pagePath = dir + line;
                // The picture is looked for beside the atlas first and then under its bare name.
                // If it does not load, page becomes null and flush logs the regions that follow
                // instead of cutting them from the previous page.
                if (!files->isFileExist(pagePath)) pagePath = line;
                page = TextureCache::getInstance()->addImage(pagePath);
                if (!page)
                    log("SkeletonData: %s: page %s is missing", atlasPath.c_str(), line.c_str());
            } else {
                region.name = line;
            }
            continue;
        }
        if (region.name.empty()) continue;  // page settings (size, filter) need nothing here
        std::string key = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        std::vector<float> values = numbersIn(value);
        if (key == "rotate") {
            region.rotated = value == "true" || value == "90";
        } else if (key == "xy" && values.size() == 2) {
            region.x = values[0], region.y = values[1];
            region.hasRect = region.hasRect || region.w > 0;
        } else if (key == "size" && values.size() == 2) {
            region.w = values[0], region.h = values[1];
            region.hasRect = true;
        } else if (key == "orig" && values.size() == 2) {
            region.origW = values[0], region.origH = values[1];
        } else if (key == "offset" && values.size() == 2) {
            region.offX = values[0], region.offY = values[1];
        }
    }
    // Regions are finished by the line that follows them, so the last one needs this extra call.
    flush();
    return !m_regions.empty();
}

// ---------------------------------------------------------------------------------------------
// Skeleton JSON

namespace {

/// The index of the first entry with that name, -1 when none has it.
template <typename Entries>
int indexByName(const Entries& entries, const std::string& name) {
    // Names are compared in order, so the first of several duplicates wins. Callers treat a
    // negative result as an unknown name.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The sort is stable, so keys that share a time keep their file order. The last of them is then in
// force from that time on, which lets two keys make an instant jump.
template <typename Key>
void sortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& l, const Key& r) { return l.time < r.time; });
}

/// Bones in file order; a parent must come before its children. A skeleton without bones gets
/// one root, so slots always have a bone.
std::vector<SkeletonBoneData> readBones(const json& root, float scale, const std::string& path) {
    std::vector<SkeletonBoneData> bones;
    if (root.contains("bones") && root["bones"].is_array()) {
        for (const json& b : root["bones"]) {
            SkeletonBoneData bone;
            bone.name = text(b, "name");
            std::string parent = text(b, "parent");
            if (!parent.empty()) {
                // The search covers only the bones read so far, so a match has a smaller index
                // than this bone. SkeletonNode relies on that to compute parents before children.
                // An unknown parent leaves -1, and the bone becomes a root.
                bone.parent = indexByName(bones, parent);
                if (bone.parent < 0) {
                    log("SkeletonData: %s: bone %s names an unknown or later parent %s",
                        path.c_str(), bone.name.c_str(), parent.c_str());
                }
            }
            bone.x = number(b, "x", 0.f) * scale;
            bone.y = number(b, "y", 0.f) * scale;
            bone.rotation = number(b, "rotation", 0.f);
            bone.scaleX = number(b, "scaleX", 1.f);
            bone.scaleY = number(b, "scaleY", 1.f);
            bones.push_back(bone);
        }
    }
    if (bones.empty()) {
        SkeletonBoneData rootBone;
        rootBone.name = "root";
        bones.push_back(rootBone);
    }
    return bones;
}

std::vector<SkeletonSlotData> readSlots(const json& root,
                                        const std::vector<SkeletonBoneData>& bones,
                                        const std::string& path) {
    std::vector<SkeletonSlotData> slots;
    // The contains test must come first: root is const, and reading a missing key with operator[]
    // on a const json object is undefined behaviour, not an empty value.
    if (!root.contains("slots") || !root["slots"].is_array()) return slots;
    for (const json& s : root["slots"]) {
        SkeletonSlotData slot;
        slot.name = text(s, "name");
        std::string bone = text(s, "bone");
        slot.bone = indexByName(bones, bone);
        if (slot.bone < 0) {
            log("SkeletonData: %s: slot %s names an unknown bone %s", path.c_str(),
                slot.name.c_str(), bone.c_str());
            // The slot is kept and hung on the first bone, which exists because readBones returns
            // at least one.
            slot.bone = 0;
        }
        slot.attachment = text(s, "attachment");
        if (s.contains("color")) slot.color = parseColor(text(s, "color"), slot.name);
        slots.push_back(slot);
    }
    return slots;
}

// Only lengths are multiplied by the scale; angles and factors stay as written. A width or height
// of 0 stands for a size that was not given, and SkeletonNode then takes it from the picture.
SkeletonAttachment readAttachment(const std::string& key, const json& a, float scale) {
    SkeletonAttachment attachment;
    attachment.name = key;
    attachment.region = text(a, "name", key);
    attachment.x = number(a, "x", 0.f) * scale;
    attachment.y = number(a, "y", 0.f) * scale;
    attachment.rotation = number(a, "rotation", 0.f);
    attachment.scaleX = number(a, "scaleX", 1.f);
    attachment.scaleY = number(a, "scaleY", 1.f);
    attachment.width = number(a, "width", 0.f) * scale;
    attachment.height = number(a, "height", 0.f) * scale;
    return attachment;
}

void readSkins(const json& root, const std::vector<SkeletonSlotData>& slots, float scale,
               const std::string& path, std::map<std::string, SkeletonSkin>& skins) {
    if (!root.contains("skins") || !root["skins"].is_object()) return;
    for (auto skinIt = root["skins"].begin(); skinIt != root["skins"].end(); ++skinIt) {
        // The entry is created before the type check, so even a skin without usable contents can
        // be found by name and selected. Lookups in it then fall back to the default skin.
        SkeletonSkin& skin = skins[skinIt.key()];
        if (!skinIt->is_object()) continue;
        for (auto slotIt = skinIt->begin(); slotIt != skinIt->end(); ++slotIt) {
            int slot = indexByName(slots, slotIt.key());
            if (slot < 0 || !slotIt->is_object()) {
                log("SkeletonData: %s: skin %s names an unknown slot %s", path.c_str(),
                    skinIt.key().c_str(), slotIt.key().c_str());
                continue;
            }
            for (auto attIt = slotIt->begin(); attIt != slotIt->end(); ++attIt) {
                if (!attIt->is_object()) continue;
                skin[slot][attIt.key()] = readAttachment(attIt.key(), *attIt, scale);
            }
        }
    }
}

/// Keys of `count` values named `names` (`fallback` when missing), times at least 0, sorted.
void readKeys(const json& keys, int count, const char* const* names, const float* fallback,
              float valueScale, SkeletonAnimation& animation, std::vector<SkeletonKey>& out) {
    if (!keys.is_array()) return;
    for (const json& k : keys) {
        if (!k.is_object()) continue;
        SkeletonKey key;
        key.time = std::max(0.f, number(k, "time", 0.f));
        // The fallback is scaled as well. With a scale of 0.5, a translate key of {"x": 10}
        // becomes 5 and 0. A SkeletonKey holds four values, so count must not exceed 4.
        for (int v = 0; v < count; ++v)
            key.values[v] = number(k, names[v], fallback[v]) * valueScale;
        key.stepped = text(k, "curve") == "stepped";
        animation.duration = std::max(animation.duration, key.time);
        out.push_back(key);
    }
    sortByTime(out);
}

void readBoneTimelines(const json& a, const std::vector<SkeletonBoneData>& bones, float scale,
                       const std::string& path, SkeletonAnimation& animation) {
    if (!a.contains("bones") || !a["bones"].is_object()) return;
    static const char* const angle[] = {"angle"};
    static const char* const xy[] = {"x", "y"};
    // A missing value has to leave the setup pose unchanged: rotate and translate are added, so
    // they default to 0, while scale is multiplied and defaults to 1.
    static const float zero[] = {0.f, 0.f};
    static const float one[] = {1.f, 1.f};
    for (auto boneIt = a["bones"].begin(); boneIt != a["bones"].end(); ++boneIt) {
        int bone = indexByName(bones, boneIt.key());
        if (bone < 0 || !boneIt->is_object()) {
            log("SkeletonData: %s: animation %s names an unknown bone %s", path.c_str(),
                animation.name.c_str(), boneIt.key().c_str());
            continue;
        }
        SkeletonBoneTimeline timeline;
        timeline.bone = bone;
        const json& t = *boneIt;
        if (t.contains("rotate"))
            readKeys(t["rotate"], 1, angle, zero, 1.f, animation, timeline.rotate);
        if (t.contains("translate"))
            readKeys(t["translate"], 2, xy, zero, scale, animation, timeline.translate);
        if (t.contains("scale")) readKeys(t["scale"], 2, xy, one, 1.f, animation, timeline.scale);
        animation.bones.push_back(std::move(timeline));
    }
}

void readSlotTimelines(const json& a, const std::vector<SkeletonSlotData>& slots,
                       const std::string& path, SkeletonAnimation& animation) {
    if (!a.contains("slots") || !a["slots"].is_object()) return;
    for (auto slotIt = a["slots"].begin(); slotIt != a["slots"].end(); ++slotIt) {
        int slot = indexByName(slots, slotIt.key());
        if (slot < 0 || !slotIt->is_object()) {
            log("SkeletonData: %s: animation %s names an unknown slot %s", path.c_str(),
                animation.name.c_str(), slotIt.key().c_str());
            continue;
        }
        SkeletonSlotTimeline timeline;
        timeline.slot = slot;
        const json& t = *slotIt;
        if (t.contains("attachment") && t["attachment"].is_array()) {
            for (const json& k : t["attachment"]) {
                if (!k.is_object()) continue;
                SkeletonAttachmentKey key;
                key.time = std::max(0.f, number(k, "time", 0.f));
                key.name = text(k, "name");  // null hides the slot
                animation.duration = std::max(animation.duration, key.time);
                timeline.attachment.push_back(key);
            }
            sortByTime(timeline.attachment);
        }
        if (t.contains("color") && t["color"].is_array()) {
            for (const json& k : t["color"]) {
                if (!k.is_object()) continue;
                SkeletonKey key;
                key.time = std::max(0.f, number(k, "time", 0.f));
                SkeletonColor c =
                    parseColor(text(k, "color", "ffffffff"), animation.name + "/" + slotIt.key());
                key.values[0] = c.r, key.values[1] = c.g;
                key.values[2] = c.b, key.values[3] = c.a;
                key.stepped = text(k, "curve") == "stepped";
                animation.duration = std::max(animation.duration, key.time);
                timeline.color.push_back(key);
            }
            sortByTime(timeline.color);
        }
        animation.slots.push_back(std::move(timeline));
    }
}

void readAnimations(const json& root, const std::vector<SkeletonBoneData>& bones,
                    const std::vector<SkeletonSlotData>& slots, float scale,
                    const std::string& path,
                    std::map<std::string, SkeletonAnimation, std::less<>>& out) {
    if (!root.contains("animations") || !root["animations"].is_object()) return;
    for (auto animIt = root["animations"].begin(); animIt != root["animations"].end(); ++animIt) {
        SkeletonAnimation animation;
        animation.name = animIt.key();
        readBoneTimelines(*animIt, bones, scale, path, animation);
        readSlotTimelines(*animIt, slots, path, animation);
        // An explicit duration lets a loop hold still at its end.
        animation.duration = std::max(animation.duration, number(*animIt, "duration", 0.f));
        // The duration can only have grown: with the last key at 1 second, an explicit 1.5 gives
        // 1.5, but 0.5 still gives 1.
        out[animation.name] = std::move(animation);
    }
}

}  // namespace

bool SkeletonData::parseSkeleton(const std::string& jsonText, float scale) {
    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        log("SkeletonData: %s is not a JSON object", m_path.c_str());
        return false;
    }
    // The order matters because names are resolved against what was read before: slots need bones,
    // skins need slots, and animations need both. Type errors raised by the JSON library end in
    // the catch; what was read up to then stays in the members, and createCached deletes the
    // object.
    try {
        m_bones = readBones(root, scale, m_path);
        m_slots = readSlots(root, m_bones, m_path);
        readSkins(root, m_slots, scale, m_path, m_skins);
        readAnimations(root, m_bones, m_slots, scale, m_path, m_animations);
    } catch (const json::exception& e) {
        log("SkeletonData: %s is broken: %s", m_path.c_str(), e.what());
        return false;
    }
    return true;
}

int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < m_bones.size(); ++i) {
        if (m_bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const SkeletonSkin* SkeletonData::findSkin(const std::string& name) const {
    auto it = m_skins.find(name);
    return it == m_skins.end() ? nullptr : &it->second;
}

// The map's transparent comparator lets a string_view be looked up directly, without building a
// std::string for each call.
const SkeletonAnimation* SkeletonData::findAnimation(std::string_view name) const {
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : &it->second;
}

const SkeletonAttachment* SkeletonData::findAttachment(const SkeletonSkin* skin, int slot,
                                                       const std::string& name) const {
    // The given skin is tried first and the default one second, separately for each lookup. A skin
    // can therefore override a single attachment and inherit the rest. A null skin searches only
    // the default.
    const SkeletonSkin* skins[2] = {skin, findSkin("default")};
    for (const SkeletonSkin* s : skins) {
        if (!s) continue;
        auto slotIt = s->find(slot);
        if (slotIt == s->end()) continue;
        auto it = slotIt->second.find(name);
        if (it != slotIt->second.end()) return &it->second;
    }
    return nullptr;
}

SpriteFrame* SkeletonData::findRegion(const std::string& name) const {
    auto it = m_regions.find(name);
    if (it != m_regions.end()) return it->second.get();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (frames->hasSpriteFrame(name)) return frames->spriteFrameByName(name);
    // Only the log line is remembered, not the failure: the atlas and the sprite-frame cache are
    // asked on each call, so a frame loaded later is still found. The map is mutable so that this
    // const method can record the name.
    if (!m_missingRegions[name]) {
        m_missingRegions[name] = true;
        log("SkeletonData: %s: missing region or sprite frame %s", m_path.c_str(), name.c_str());
    }
    return nullptr;
}

}  // namespace pollen
