#pragma once
/// A skeleton read from our JSON skeleton file and its ".atlas" text file: bones, slots, skins,
/// animations and the pictures the attachments name. Shared (cached by file names and scale)
/// by every SkeletonNode made from the same files; holds its atlas pages and frames.
/// Units: points (file values × scale), degrees counter-clockwise, seconds.
///
/// Skeleton file (JSON; every field but names optional):
///   "bones": [{"name", "parent" (an earlier bone), "x", "y", "rotation", "scaleX", "scaleY"}]
///   "slots": [{"name", "bone", "attachment" (setup attachment), "color" ("rrggbbaa")}]
///            in drawing order
///   "skins": {skin: {slot: {attachment: {"name" (region; the key when left out), "x", "y",
///            "rotation", "scaleX", "scaleY", "width", "height" (the region's size when left
///            out)}}}}; attachments missing from a skin are looked up in "default"
///   "animations": {name: {"duration" (else the last key), "bones": {bone: {"rotate":
///            [{"time", "angle"}], "translate": [{"time", "x", "y"}], "scale": [{"time", "x",
///            "y"}]}}, "slots": {slot: {"attachment": [{"time", "name" (null hides)}],
///            "color": [{"time", "color"}]}}}}; keys blend linearly, "curve": "stepped" holds
///   Rotate and translate add to the setup pose, scale multiplies it.
/// Atlas file (text): a page line naming its PNG (beside the atlas), then per region a name
/// line and indented "xy: x, y" (top-left, pixels), "size: w, h" (as shown), "rotate: true"
/// (stored turned 90° clockwise), "orig: w, h" and "offset: x, y" (kept part's bottom-left in
/// the untrimmed picture). Regions not in the atlas are looked up as sprite frames.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ref.h"
#include "core/SpriteFrame.h"
#include "core/Types.h"

namespace pollen {

struct SkeletonColor {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
};

/// Where a bone is relative to its parent: what animations change, frame by frame.
struct SkeletonBonePose {
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

struct SkeletonBoneData : SkeletonBonePose {
    std::string name;
    int parent = -1;  ///< index of an earlier bone, -1 for a root
};

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  ///< shown in the setup pose; "" for none
    SkeletonColor color;
};

struct SkeletonAttachment {
    std::string name;    ///< key in the skin
    std::string region;  ///< atlas region, or sprite-frame name when the atlas has none
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
    float width = 0.f, height = 0.f;
};

/// slot index -> attachment name -> attachment
using SkeletonSkin = std::map<int, std::map<std::string, SkeletonAttachment>>;

struct SkeletonKey {
    float time = 0.f;
    float values[4] = {0.f, 0.f, 0.f, 0.f};  ///< angle | x, y | r, g, b, a
    bool stepped = false;                    ///< hold until the next key instead of blending
};

struct SkeletonAttachmentKey {
    float time = 0.f;
    std::string name;  ///< "" hides the slot
};

struct SkeletonBoneTimeline {
    int bone = 0;
    std::vector<SkeletonKey> rotate, translate, scale;
};

struct SkeletonSlotTimeline {
    int slot = 0;
    std::vector<SkeletonAttachmentKey> attachment;
    std::vector<SkeletonKey> color;
};

struct SkeletonAnimation {
    std::string name;
    float duration = 0.f;
    std::vector<SkeletonBoneTimeline> bones;
    std::vector<SkeletonSlotTimeline> slots;
};

class SkeletonData : public Ref {
public:
    /// Cached by (json, atlas, scale). Null (logged) when the skeleton file is missing or broken;
    /// a missing atlas only leaves the regions to the sprite-frame cache (logged).
    static SkeletonData* createCached(const std::string& jsonFile, const std::string& atlasFile,
                                      float scale);
    static void purgeCache();

    /// Parses the texts; `atlasPath` places the page pictures. False (logged) on a broken
    /// skeleton.
    bool initWithStrings(const std::string& json, const std::string& atlasText,
                         const std::string& jsonPath, const std::string& atlasPath, float scale);

    const std::vector<SkeletonBoneData>& getBones() const { return m_bones; }
    const std::vector<SkeletonSlotData>& getSlots() const { return m_slots; }
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    /// Null when unknown.
    const SkeletonSkin* findSkin(const std::string& name) const;
    const SkeletonAnimation* findAnimation(std::string_view name) const;
    /// The attachment in `skin` (or in the "default" skin), or null.
    const SkeletonAttachment* findAttachment(const SkeletonSkin* skin, int slot,
                                             const std::string& name) const;
    /// An atlas region, else a sprite frame of that name; null (logged once) when neither.
    SpriteFrame* findRegion(const std::string& name) const;
    const std::string& getPath() const { return m_path; }
    /// The scale the lengths were read at.
    float getScale() const { return m_scale; }

    /// Parses the atlas text into frames (exposed for tests).
    bool parseAtlas(const std::string& text, const std::string& atlasPath);

private:
    bool parseSkeleton(const std::string& json, float scale);

    std::string m_path;
    float m_scale = 1.f;
    std::vector<SkeletonBoneData> m_bones;
    std::vector<SkeletonSlotData> m_slots;
    std::map<std::string, SkeletonSkin> m_skins;
    std::map<std::string, SkeletonAnimation, std::less<>> m_animations;
    std::map<std::string, RefPtr<SpriteFrame>> m_regions;
    mutable std::map<std::string, bool> m_missingRegions;
};

}  // namespace pollen
