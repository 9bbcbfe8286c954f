#pragma once
/// Named sprite frames from atlases (an Apple property list beside its PNG). Holds one
/// reference to every frame it lists; a frame asked for but missing is logged once per name.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ref.h"
#include "core/SpriteFrame.h"

namespace pollen {

class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Reads the frames of an atlas. The picture is the plist's own `textureFileName` (beside
    /// the plist), else the plist's name with ".png". Returns the number of frames added.
    int addSpriteFramesWithFile(const std::string& plist);
    /// `png` is looked up as a resource name, then beside the plist.
    int addSpriteFramesWithFile(const std::string& plist, const std::string& png);
    int addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// The frame, or an empty frame (never null) when there is none; logged once per name.
    /// Looked up by view, so a name in a literal needs no temporary string.
    SpriteFrame* spriteFrameByName(std::string_view name);
    SpriteFrame* getSpriteFrameByName(std::string_view name) { return spriteFrameByName(name); }
    /// Whether the name is known, without logging.
    bool hasSpriteFrame(std::string_view name) const;

    void removeSpriteFrames();
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    size_t getSpriteFrameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    int parseFrames(const std::string& plistPath, const std::string& xml, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> m_frames;
    std::map<std::string, std::vector<std::string>> m_framesByFile;
    std::set<std::string, std::less<>> m_reportedMissing;
};

}  // namespace pollen
