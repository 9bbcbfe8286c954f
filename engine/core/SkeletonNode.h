#pragma once
/// A skeletal animation: bones posed by animations on numbered tracks, slots showing the
/// attachments of the current skin. Holds its SkeletonData; advances in update(dt) once it is
/// on stage. Later tracks are applied over earlier ones.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Node.h"
#include "core/Renderer.h"
#include "core/SkeletonData.h"

namespace pollen {

class SkeletonNode : public Node {
public:
    /// `scale` multiplies every length of the files. Missing or broken files give an empty
    /// skeleton (logged) that draws nothing, never null.
    static SkeletonNode* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                        float scale = 1.f);
    static SkeletonNode* createWithData(SkeletonData* data);

    SkeletonNode();
    virtual bool initWithData(SkeletonData* data);

    // --- Skins and pose ---------------------------------------------------------------------
    /// False (logged) for an unknown skin; the skin in use stays.
    bool setSkin(const std::string& name);
    const std::string& getSkinName() const { return m_skinName; }
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    /// Sets a slot's attachment by name ("" hides it); false when the slot is unknown.
    bool setAttachment(const std::string& slot, const std::string& attachment);

    // --- Animation --------------------------------------------------------------------------
    /// Replaces what the track plays and clears its queue. False (logged) when unknown.
    bool setAnimation(int track, std::string_view name, bool loop);
    /// Queues after the track's last entry: it starts `delay` seconds after that entry
    /// started, or, for delay <= 0, when it ends plus delay. False (logged) when unknown.
    bool addAnimation(int track, std::string_view name, bool loop, float delay = 0.f);
    void clearTracks();
    void clearTrack(int track);
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }
    /// The animation a track plays, or "".
    std::string getCurrentAnimationName(int track) const;
    /// Seconds into the track's current animation (not wrapped for loops); 0 without one.
    float getTrackTime(int track) const;

    /// Advances by dt × time scale and poses the skeleton; update(0) poses without advancing.
    void update(float dt) override;
    /// Poses the skeleton from the tracks at their current times (after setSkin or a reset).
    void updateWorldTransform() { update(0.f); }
    void onEnter() override;
    void cleanup() override;

    // --- State (drawing, tests, tools) ------------------------------------------------------
    SkeletonData* getData() const { return m_data.get(); }
    /// A bone's transform into the node's space; false for an unknown bone.
    bool getBoneWorldTransform(const std::string& bone, AffineTransform& out) const;
    /// Local pose values of a bone: x, y, rotation, scaleX, scaleY.
    bool getBoneLocal(const std::string& bone, SkeletonBoneData& out) const;
    std::string getSlotAttachment(const std::string& slot) const;
    SkeletonColor getSlotColor(const std::string& slot) const;

    /// One quad per visible attachment, in slot order, under `toWorld`.
    void computeQuads(const AffineTransform& toWorld, std::vector<Quad>& out,
                      std::vector<const Texture2D*>* textures = nullptr) const;
    /// What the attachments cover, in the node's space; empty when nothing shows.
    Rect getAttachmentsBoundingBox() const;
    void draw(Renderer* renderer, const AffineTransform& toWorld) override;

private:
    struct TrackEntry {
        const SkeletonAnimation* animation = nullptr;
        bool loop = false;
        float delay = 0.f;  ///< seconds into the previous entry when this one starts
        float time = 0.f;
    };
    struct Track {
        TrackEntry current;
        std::vector<TrackEntry> queue;
        bool active = false;
    };
    struct SlotState {
        std::string attachment;
        SkeletonColor color;
    };

    void applyTracks();
    void computeWorldTransforms() const;

    RefPtr<SkeletonData> m_data;
    const SkeletonSkin* m_skin = nullptr;
    std::string m_skinName;
    std::vector<SkeletonBonePose> m_pose;  ///< per bone; names and parents stay in the data
    std::vector<SlotState> m_slots;
    std::map<int, Track> m_tracks;
    float m_timeScale = 1.f;
    bool m_updateScheduled = false;
    mutable std::vector<AffineTransform> m_world;
    mutable std::set<std::string> m_missingAttachments;
    // Kept between draws so drawing allocates nothing once they have grown.
    std::vector<Quad> m_drawQuads;
    std::vector<const Texture2D*> m_drawTextures;
};

}  // namespace pollen
