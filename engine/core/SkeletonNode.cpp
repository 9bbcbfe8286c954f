/*
 * Plays animations from a SkeletonData on numbered tracks and draws the posed skeleton as textured
 * quads. update advances the track times, switches to queued entries and calls applyTracks, which
 * rebuilds the bone pose from the setup pose and writes slot attachments and colours. At drawing
 * time computeQuads derives bone transforms from that pose, resolves each slot's attachment
 * through the current skin and emits the quads in slot order. Without data the node stays valid
 * but empty, so the methods that need data test m_data first.
 */
#include "core/SkeletonNode.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace pollen {

namespace {

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.f;

/// Values of the keys at time t: held before the first and after the last key, blended
/// linearly in between unless the earlier key is stepped.
bool sample(const std::vector<SkeletonKey>& keys, float t, int count, float* out) {
    // False leaves out untouched, so the caller keeps the value it had when a timeline has no
    // keys. The keys must be sorted by time, which the loader ensures.
    if (keys.empty()) return false;
    const SkeletonKey* from = &keys.front();
    const SkeletonKey* to = nullptr;
    if (t >= keys.back().time) {
        from = &keys.back();
    } else if (t > keys.front().time) {
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
            // The interval includes its start and excludes its end, so exactly on a key that key
            // applies. Keys at 0 s with 0 and at 2 s with 90 give, at 0.5 s, alpha 0.25 and the
            // value 22.5.
            if (t >= keys[i].time && t < keys[i + 1].time) {
                from = &keys[i];
                to = &keys[i + 1];
                break;
            }
        }
    }
    float alpha = 0.f;
    if (to && !from->stepped && to->time > from->time)
        alpha = (t - from->time) / (to->time - from->time);
    for (int v = 0; v < count; ++v) {
        out[v] = to ? from->values[v] + (to->values[v] - from->values[v]) * alpha : from->values[v];
    }
    return true;
}

/// x' = T(x, y) · R(rotation, counter-clockwise) · S(scaleX, scaleY) · x
AffineTransform localTransform(float x, float y, float rotation, float scaleX, float scaleY) {
    float radians = rotation * DEG_TO_RAD;
    float cosR = std::cos(radians);
    float sinR = std::sin(radians);
    AffineTransform t;
    // a and b are where the x axis ends up, c and d the y axis. At 90 degrees and scale 1 they are
    // 0, 1, -1 and 0, so the point (1, 0) turns to (0, 1).
    t.a = cosR * scaleX;
    t.b = sinR * scaleX;
    t.c = -sinR * scaleY;
    t.d = cosR * scaleY;
    t.tx = x;
    t.ty = y;
    return t;
}

uint8_t toByte(float v) {
    if (v <= 0.f) return 0;
    if (v >= 1.f) return 255;
    return static_cast<uint8_t>(std::lround(v * 255.f));
}

}  // namespace

SkeletonNode* SkeletonNode::createWithFile(const std::string& jsonFile,
                                           const std::string& atlasFile, float scale) {
    SkeletonData* data = SkeletonData::createCached(jsonFile, atlasFile, scale);
    if (!data) log("SkeletonNode: %s gives an empty skeleton", jsonFile.c_str());
    return createWithData(data);
}

SkeletonNode* SkeletonNode::createWithData(SkeletonData* data) {
    return createWith<SkeletonNode>([&](SkeletonNode* node) { return node->initWithData(data); });
}

SkeletonNode::SkeletonNode() = default;

bool SkeletonNode::initWithData(SkeletonData* data) {
    if (!Node::init()) return false;
    m_data = data;
    setToSetupPose();
    applyTracks();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Skins and pose

bool SkeletonNode::setSkin(const std::string& name) {
    if (!m_data) return false;
    const SkeletonSkin* skin = m_data->findSkin(name);
    if (!skin) {
        log("SkeletonNode: %s: missing skin \"%s\"", m_data->getPath().c_str(), name.c_str());
        return false;
    }
    // Only the skin changes here. Slots keep their attachment names, and computeQuads resolves
    // them in the new skin at the next draw. An unknown name leaves the old skin in place.
    m_skin = skin;
    m_skinName = name;
    return true;
}

void SkeletonNode::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void SkeletonNode::setBonesToSetupPose() {
    if (m_data) m_pose.assign(m_data->getBones().begin(), m_data->getBones().end());
}

void SkeletonNode::setSlotsToSetupPose() {
    m_slots.clear();
    if (!m_data) return;
    for (const SkeletonSlotData& slot : m_data->getSlots()) {
        m_slots.push_back(SlotState{slot.attachment, slot.color});
    }
}

bool SkeletonNode::setAttachment(const std::string& slot, const std::string& attachment) {
    int index = m_data ? m_data->findSlot(slot) : -1;
    if (index < 0 || index >= static_cast<int>(m_slots.size())) return false;
    // The name is stored unchecked: an empty one hides the slot, and one found in no searched skin
    // is logged when drawn. A playing animation that keys this slot's attachment replaces it again
    // at the next update after its first key is reached.
    m_slots[index].attachment = attachment;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tracks

bool SkeletonNode::setAnimation(int track, std::string_view name, bool loop) {
    const SkeletonAnimation* animation = m_data ? m_data->findAnimation(name) : nullptr;
    if (!animation) {
        log("SkeletonNode: %s: missing animation \"%.*s\"", m_data ? m_data->getPath().c_str() : "",
            static_cast<int>(name.size()), name.data());
        return false;
    }
    Track& t = m_tracks[track];
    t.current = TrackEntry{animation, loop, 0.f, 0.f};
    t.queue.clear();
    t.active = true;
    return true;
}

bool SkeletonNode::addAnimation(int track, std::string_view name, bool loop, float delay) {
    const SkeletonAnimation* animation = m_data ? m_data->findAnimation(name) : nullptr;
    if (!animation) {
        log("SkeletonNode: %s: missing animation \"%.*s\"", m_data ? m_data->getPath().c_str() : "",
            static_cast<int>(name.size()), name.data());
        return false;
    }
    Track& t = m_tracks[track];
    if (!t.active) {
        // Nothing plays yet: wait `delay` with the pose as it is.
        t.current = TrackEntry{};
        t.queue.clear();
        t.active = true;
        t.queue.push_back(TrackEntry{animation, loop, std::max(0.f, delay), 0.f});
        return true;
    }
    // A positive delay counts from the start of the previous entry. Zero or less counts from its
    // end: after an animation of 2 seconds, -0.5 starts this one at 1.5. The reference is not used
    // after push_back, which may move the entries.
    const TrackEntry& last = t.queue.empty() ? t.current : t.queue.back();
    float start = delay;
    if (delay <= 0.f) {
        float duration = last.animation ? last.animation->duration : 0.f;
        start = std::max(0.f, duration + delay);
    }
    t.queue.push_back(TrackEntry{animation, loop, start, 0.f});
    return true;
}

// Neither slots nor pose are touched here. The next update puts the bones back to the setup pose,
// while slots keep their last attachment and colour.
void SkeletonNode::clearTracks() {
    m_tracks.clear();
}

void SkeletonNode::clearTrack(int track) {
    m_tracks.erase(track);
}

std::string SkeletonNode::getCurrentAnimationName(int track) const {
    auto it = m_tracks.find(track);
    if (it == m_tracks.end() || !it->second.current.animation) return {};
    return it->second.current.animation->name;
}

// The time is not wrapped for loops: 5 seconds into a 2-second loop this returns 5. While a
// delayed first animation waits, it returns the time waited.
float SkeletonNode::getTrackTime(int track) const {
    auto it = m_tracks.find(track);
    return it == m_tracks.end() ? 0.f : it->second.current.time;
}

void SkeletonNode::update(float dt) {
    float step = dt * m_timeScale;
    if (step < 0.f) step = 0.f;
    for (auto& entry : m_tracks) {
        Track& t = entry.second;
        if (!t.active) continue;
        t.current.time += step;
        // The loop lets one long step pass several entries and carries the remainder over. With
        // delays of 1 and 0.5 and a step of 2 seconds, the first entry gets time 1 and the second
        // 0.5. The delay is compared with the unwrapped time, so a looping animation gives way
        // too.
        while (!t.queue.empty() && t.current.time >= t.queue.front().delay) {
            TrackEntry next = t.queue.front();
            t.queue.erase(t.queue.begin());
            next.time = t.current.time - next.delay;
            t.current = next;
        }
    }
    applyTracks();
}

void SkeletonNode::applyTracks() {
    if (!m_data) return;
    // Bones start from the setup pose each time so that a bone no animation keys stays put;
    // slots keep what the last animation set, until setSlotsToSetupPose.
    const std::vector<SkeletonBoneData>& setup = m_data->getBones();
    // Only the numbers: copying the bones' names every frame was a sixth of the frame.
    m_pose.resize(setup.size());
    for (size_t i = 0; i < setup.size(); ++i) m_pose[i] = setup[i];
    for (const auto& entry : m_tracks) {
        const TrackEntry& current = entry.second.current;
        const SkeletonAnimation* animation = current.animation;
        if (!animation) continue;
        float t = current.time;
        // A loop wraps, so 5 seconds into a 2-second animation samples at 1; otherwise the last
        // pose is held. The duration test keeps fmod from getting a zero divisor.
        if (current.loop && animation->duration > 0.f) {
            t = std::fmod(t, animation->duration);
        } else {
            t = std::min(t, animation->duration);
        }
        for (const SkeletonBoneTimeline& timeline : animation->bones) {
            SkeletonBonePose& bone = m_pose[timeline.bone];
            const SkeletonBoneData& base = setup[timeline.bone];
            float v[4];
            // Values are combined with the setup pose, not with what another track wrote. If two
            // tracks key the same property of a bone, the one applied later replaces the other. A
            // setup rotation of 30 with a key of 15 gives 45.
            if (sample(timeline.rotate, t, 1, v)) bone.rotation = base.rotation + v[0];
            if (sample(timeline.translate, t, 2, v)) {
                bone.x = base.x + v[0];
                bone.y = base.y + v[1];
            }
            if (sample(timeline.scale, t, 2, v)) {
                bone.scaleX = base.scaleX * v[0];
                bone.scaleY = base.scaleY * v[1];
            }
        }
        for (const SkeletonSlotTimeline& timeline : animation->slots) {
            if (timeline.slot >= static_cast<int>(m_slots.size())) continue;
            SlotState& slot = m_slots[timeline.slot];
            const SkeletonAttachmentKey* shown = nullptr;
            // Keys are sorted, so the last match is the latest key reached. Before the first key
            // nothing matches and the slot keeps its attachment.
            for (const SkeletonAttachmentKey& key : timeline.attachment) {
                if (key.time <= t) shown = &key;
            }
            if (shown) slot.attachment = shown->name;
            float v[4];
            if (sample(timeline.color, t, 4, v)) slot.color = SkeletonColor{v[0], v[1], v[2], v[3]};
        }
    }
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    // The node can enter again without a cleanup in between, and the flag keeps update from being
    // scheduled twice. cleanup clears it so that a later onEnter schedules anew.
    if (!m_updateScheduled) {
        scheduleUpdate();
        m_updateScheduled = true;
    }
}

void SkeletonNode::cleanup() {
    Node::cleanup();
    m_updateScheduled = false;
}

// ---------------------------------------------------------------------------------------------
// State and drawing

void SkeletonNode::computeWorldTransforms() const {
    // One pass is enough because a parent has a smaller index than its children. The local
    // transform is applied first, then the parent's. The result is in the node's own space, as
    // toWorld is added only in computeQuads.
    m_world.resize(m_data ? m_pose.size() : 0);
    if (!m_data) return;
    const std::vector<SkeletonBoneData>& bones = m_data->getBones();
    for (size_t i = 0; i < m_pose.size(); ++i) {
        const SkeletonBonePose& bone = m_pose[i];
        const int parent = bones[i].parent;
        AffineTransform local =
            localTransform(bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY);
        m_world[i] =
            parent >= 0 && parent < static_cast<int>(i) ? local.concat(m_world[parent]) : local;
    }
}

bool SkeletonNode::getBoneWorldTransform(const std::string& bone, AffineTransform& out) const {
    int index = m_data ? m_data->findBone(bone) : -1;
    if (index < 0 || index >= static_cast<int>(m_pose.size())) return false;
    computeWorldTransforms();
    out = m_world[index];
    return true;
}

bool SkeletonNode::getBoneLocal(const std::string& bone, SkeletonBoneData& out) const {
    int index = m_data ? m_data->findBone(bone) : -1;
    if (index < 0 || index >= static_cast<int>(m_pose.size())) return false;
    // The setup record supplies name and parent; the next assignment overwrites just the pose part
    // with the current values.
    out = m_data->getBones()[index];
    static_cast<SkeletonBonePose&>(out) = m_pose[index];
    return true;
}

std::string SkeletonNode::getSlotAttachment(const std::string& slot) const {
    int index = m_data ? m_data->findSlot(slot) : -1;
    if (index < 0 || index >= static_cast<int>(m_slots.size())) return {};
    return m_slots[index].attachment;
}

SkeletonColor SkeletonNode::getSlotColor(const std::string& slot) const {
    int index = m_data ? m_data->findSlot(slot) : -1;
    if (index < 0 || index >= static_cast<int>(m_slots.size())) return {};
    return m_slots[index].color;
}

// Appends a quad for each slot that can be drawn, without clearing out first, and pushes one
// texture with each quad so that both lists stay parallel.
void SkeletonNode::computeQuads(const AffineTransform& toWorld, std::vector<Quad>& out,
                                std::vector<const Texture2D*>* textures) const {
    if (!m_data) return;
    computeWorldTransforms();
    const std::vector<SkeletonSlotData>& slots = m_data->getSlots();
    for (size_t s = 0; s < m_slots.size() && s < slots.size(); ++s) {
        const SlotState& slot = m_slots[s];
        if (slot.attachment.empty()) continue;
        const SkeletonAttachment* attachment =
            m_data->findAttachment(m_skin, static_cast<int>(s), slot.attachment);
        if (!attachment) {
            if (m_missingAttachments.insert(slots[s].name + "/" + slot.attachment).second) {
                log("SkeletonNode: %s: slot %s: missing attachment %s in skin \"%s\"",
                    m_data->getPath().c_str(), slots[s].name.c_str(), slot.attachment.c_str(),
                    m_skinName.c_str());
            }
            continue;
        }
        SpriteFrame* frame = m_data->findRegion(attachment->region);
        float u[4], v[4];
        if (!frame || !frame->getCornerUVs(u, v)) continue;

        Size original = frame->getOriginalSize();
        const Rect& kept = frame->getRect();
        if (original.width <= 0.f || original.height <= 0.f) continue;
        float width =
            attachment->width > 0.f ? attachment->width : original.width * m_data->getScale();
        float height =
            attachment->height > 0.f ? attachment->height : original.height * m_data->getScale();
        float sx = width / original.width;
        float sy = height / original.height;
        Vec2 offset = frame->getOffset();
        // Places the kept part inside the untrimmed picture, which is centred on the attachment.
        // For an original width of 20, a kept width of 10 and an offset of -3 at full size, x0 is
        // -10 + (5 - 3) = -8 and x1 is 2.
        float x0 = -width * 0.5f + ((original.width - kept.size.width) * 0.5f + offset.x) * sx;
        float y0 = -height * 0.5f + ((original.height - kept.size.height) * 0.5f + offset.y) * sy;
        float x1 = x0 + kept.size.width * sx;
        float y1 = y0 + kept.size.height * sy;

        AffineTransform local = localTransform(attachment->x, attachment->y, attachment->rotation,
                                               attachment->scaleX, attachment->scaleY);
        int bone = slots[s].bone;
        AffineTransform boneWorld = bone >= 0 && bone < static_cast<int>(m_world.size())
                                        ? m_world[bone]
                                        : AffineTransform();
        AffineTransform full = local.concat(boneWorld).concat(toWorld);
        Quad quad;
        // The corners run bottom-left, bottom-right, top-left, top-right, and the texture
        // coordinates from getCornerUVs are matched to them by index.
        Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        for (int k = 0; k < 4; ++k) {
            quad.corners[k].position = full.apply(corners[k]);
            quad.corners[k].u = u[k];
            quad.corners[k].v = v[k];
        }
        quad.color = Color4B(toByte(m_displayedColor.r / 255.f * slot.color.r),
                             toByte(m_displayedColor.g / 255.f * slot.color.g),
                             toByte(m_displayedColor.b / 255.f * slot.color.b),
                             toByte(m_displayedOpacity / 255.f * slot.color.a));
        out.push_back(quad);
        if (textures) textures->push_back(frame->getTexture());
    }
}

Rect SkeletonNode::getAttachmentsBoundingBox() const {
    std::vector<Quad> quads;
    // All corners are compared because rotation can put any of them outermost. Trimmed borders do
    // not count, as the quads cover only the kept part.
    computeQuads(AffineTransform::IDENTITY, quads);
    if (quads.empty()) return Rect();
    float minX = quads[0].corners[0].position.x, maxX = minX;
    float minY = quads[0].corners[0].position.y, maxY = minY;
    for (const Quad& quad : quads) {
        for (const QuadVertex& corner : quad.corners) {
            minX = std::min(minX, corner.position.x);
            maxX = std::max(maxX, corner.position.x);
            minY = std::min(minY, corner.position.y);
            maxY = std::max(maxY, corner.position.y);
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void SkeletonNode::draw(Renderer* renderer, const AffineTransform& toWorld) {
    if (!renderer || !m_data) return;
    // computeQuads appends, so both lists are emptied first. As members they keep their capacity
    // from frame to frame.
    m_drawQuads.clear();
    m_drawTextures.clear();
    computeQuads(toWorld, m_drawQuads, &m_drawTextures);
    for (size_t k = 0; k < m_drawQuads.size(); ++k)
        renderer->drawQuad(m_drawTextures[k], m_drawQuads[k]);
}

}  // namespace pollen
