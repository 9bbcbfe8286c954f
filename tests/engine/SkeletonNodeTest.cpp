/*
 * Loads a small skeleton from JSON and an atlas, then checks its pose, animation playback, skins,
 * drawing and handling of bad files. The tests set animations or skins, advance time with update,
 * and read back bones, slots or recorded quads. Animation keys for bones are relative to the setup
 * pose: angles and offsets are added and scales multiplied, so most expected values are a setup
 * value combined with a key value. The last test puts the node in a running scene, where the
 * frames advance it instead of direct calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DirectorTestSupport.h"
#include "SpriteTestSupport.h"
#include "core/Scene.h"
#include "core/SkeletonData.h"
#include "core/SkeletonNode.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace pollen {
namespace {

using sprite_testing::TempFolder;
using testing_support::LogCapture;
using testing_support::RecordingRenderer;

// Root; an arm 10 right of it turned 90° (counter-clockwise); a hand 5 along the arm,
// twice as wide.
const char* const SKELETON = R"({
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 90},
    {"name": "hand", "parent": "arm", "x": 5, "y": 0, "scaleX": 2}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "hand", "bone": "hand", "attachment": "fist", "color": "ff000080"}
  ],
  "skins": {
    "default": {
      "body": {"body": {"name": "body_region", "width": 20, "height": 10}},
      "hand": {"fist": {"name": "fist_region", "width": 4, "height": 4},
               "open": {"name": "fist_region", "width": 8, "height": 8}}
    },
    "big": {"body": {"body": {"name": "body_region", "width": 40, "height": 20}}}
  },
  "animations": {
    "wave": {
      "bones": {
        "arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}],
                "translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 4, "y": -2}]},
        "hand": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 1}]}
      },
      "slots": {
        "hand": {"attachment": [{"time": 0.5, "name": "open"}],
                 "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}
      }
    },
    "idle": {"bones": {"arm": {"rotate": [{"time": 0, "angle": -90}, {"time": 2, "angle": -90}]}}},
    "blink": {"duration": 1, "slots": {"body": {"attachment": [{"time": 0, "name": null},
                                                {"time": 0.5, "name": "body"}]}}}
  }
})";

// The fist region leaves out the orig and offset lines that the body has, and is marked as turned,
// so both forms of entry are read.
const char* const ATLAS =
    "skel.png\n"
    "size: 64, 32\n"
    "body_region\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 20, 10\n"
    "  orig: 20, 10\n"
    "  offset: 0, 0\n"
    "fist_region\n"
    "  rotate: true\n"
    "  xy: 30, 0\n"
    "  size: 4, 6\n";

class SkeletonNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The atlas names this page, so the image must be in the same folder before the skeleton
        // is created. Its size matches the 64 × 32 given in the atlas.
        folder.writePng("skel.png", 64, 32);
        json = folder.write("skel.json", SKELETON);
        atlas = folder.write("skel.atlas", ATLAS);
        skeleton = SkeletonNode::createWithFile(json, atlas, 1.f);
        ASSERT_NE(skeleton, nullptr);
    }
    void TearDown() override {
        // Both caches are shared by the whole process. Emptying them keeps data of this test's
        // temporary files from reaching the next test.
        SkeletonData::purgeCache();
        TextureCache::getInstance()->removeAllTextures();
    }
    float boneRotation(const std::string& bone) {
        SkeletonBoneData local;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. An unknown bone is reported and the default rotation comes back.
        EXPECT_TRUE(skeleton->getBoneLocal(bone, local));
        return local.rotation;
    }
    std::vector<Quad> draw() {
        RecordingRenderer renderer;
        skeleton->draw(&renderer, AffineTransform::IDENTITY);
        return renderer.quads;
    }
    TempFolder folder;
    std::string json, atlas;
    SkeletonNode* skeleton = nullptr;
};

TEST_F(SkeletonNodeTest, SetupPoseChainsBoneTransforms) {
    AffineTransform hand;
    ASSERT_TRUE(skeleton->getBoneWorldTransform("hand", hand));
    // The arm stands at (10, 0) and points up, so 5 along it is (10, 5).
    EXPECT_NEAR(hand.tx, 10.f, 1e-4f);
    EXPECT_NEAR(hand.ty, 5.f, 1e-4f);
    EXPECT_EQ(skeleton->getSlotAttachment("hand"), "fist");

    std::vector<Quad> quads = draw();
    ASSERT_EQ(quads.size(), 2u);  // slot order: body, then hand
    // Attachments are centred on their bone: the 20 × 10 body reaches from (-10, -5) to (10, 5).
    EXPECT_NEAR(quads[0].corners[0].position.x, -10.f, 1e-4f);
    EXPECT_NEAR(quads[0].corners[0].position.y, -5.f, 1e-4f);
    EXPECT_NEAR(quads[0].corners[3].position.x, 10.f, 1e-4f);
    EXPECT_NEAR(quads[0].corners[3].position.y, 5.f, 1e-4f);
    EXPECT_NEAR(quads[0].corners[0].u, 0.f, 1e-5f);
    EXPECT_NEAR(quads[0].corners[0].v, 10.f / 32.f, 1e-5f);
    // The hand's (−2, −2) corner: doubled along the arm, which points up.
    EXPECT_NEAR(quads[1].corners[0].position.x, 12.f, 1e-4f);
    // Traced: (-2, -2) is doubled in x to (-4, -2), a quarter turn makes it (2, -4), and adding
    // the bone's (10, 5) gives (12, 1).
    EXPECT_NEAR(quads[1].corners[0].position.y, 1.f, 1e-4f);
    EXPECT_TRUE(quads[1].color == Color4B(255, 0, 0, 128));
}

TEST_F(SkeletonNodeTest, AnimationIsSampledBetweenKeys) {
    ASSERT_TRUE(skeleton->setAnimation(0, "wave", false));
    skeleton->update(0.5f);
    // Halfway between the keys 0 and 90 is 45, added to the arm's setup angle of 90.
    EXPECT_NEAR(boneRotation("arm"), 135.f, 1e-3f);
    SkeletonBoneData arm, hand;
    skeleton->getBoneLocal("arm", arm);
    skeleton->getBoneLocal("hand", hand);
    // The translate keys give (2, -1) at half time, added to the setup position (10, 0).
    EXPECT_NEAR(arm.x, 12.f, 1e-4f);
    EXPECT_NEAR(arm.y, -1.f, 1e-4f);
    EXPECT_NEAR(hand.scaleX, 4.f, 1e-4f);  // setup 2 × key 2
    // The attachment key sits at exactly 0.5, so a key already applies at its own time.
    // Attachments switch and are not blended.
    EXPECT_EQ(skeleton->getSlotAttachment("hand"), "open");
    SkeletonColor color = skeleton->getSlotColor("hand");
    EXPECT_NEAR(color.r, 0.5f, 1e-4f);
    // Colour keys replace the setup colour. Multiplied with the slot's own alpha of about 0.5,
    // this would be about 0.25.
    EXPECT_NEAR(color.a, 0.5f, 1e-4f);
}

TEST_F(SkeletonNodeTest, LoopsWrapAndOneShotsHoldTheirLastKey) {
    struct Case {
        bool loop;
        float elapsed;
        float rotation;
    };
    // The animation is 1 s long, the time of its last key. Looping at 1.25 wraps to 0.25, which is
    // 22.5 + 90 = 112.5; without looping the last key holds at 90 + 90 = 180.
    const Case cases[] = {
        {true, 1.25f, 112.5f}, {false, 1.25f, 180.f}, {false, 5.f, 180.f}, {true, 0.f, 90.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loop) + " at " + std::to_string(c.elapsed));
        // Setting the animation again restarts the track, which the last case shows: it reads 90
        // straight after a track that stood at 5 s.
        skeleton->setAnimation(0, "wave", c.loop);
        skeleton->update(c.elapsed);
        EXPECT_NEAR(boneRotation("arm"), c.rotation, 1e-3f);
    }
}

TEST_F(SkeletonNodeTest, TimeScaleSpeedsTheTracks) {
    skeleton->setTimeScale(2.f);
    skeleton->setAnimation(0, "wave", true);
    skeleton->update(0.25f);
    // The track time itself is scaled, not just the pose: 0.25 × 2 = 0.5.
    EXPECT_NEAR(skeleton->getTrackTime(0), 0.5f, 1e-5f);
    EXPECT_NEAR(boneRotation("arm"), 135.f, 1e-3f);
}

TEST_F(SkeletonNodeTest, QueuedAnimationFollowsWhenThePreviousEnds) {
    skeleton->setAnimation(0, "wave", false);
    ASSERT_TRUE(skeleton->addAnimation(0, "idle", true));
    skeleton->update(0.9f);
    EXPECT_EQ(skeleton->getCurrentAnimationName(0), "wave");
    skeleton->update(0.3f);
    EXPECT_EQ(skeleton->getCurrentAnimationName(0), "idle");
    // The updates add up to 1.2 s and the first animation ends at 1, so the queued one starts with
    // the 0.2 s left over. Starting it at 0 would lose time at each change.
    EXPECT_NEAR(skeleton->getTrackTime(0), 0.2f, 1e-4f);
    // The idle keys hold -90, which cancels the setup angle of 90.
    EXPECT_NEAR(boneRotation("arm"), 0.f, 1e-3f);

    // On an empty track the delay counts from now.
    skeleton->clearTracks();
    skeleton->addAnimation(1, "wave", false, 0.25f);
    // 0.2 s is short of the 0.25 s delay, so the track has no current animation yet; the next 0.1
    // s passes it.
    skeleton->update(0.2f);
    EXPECT_EQ(skeleton->getCurrentAnimationName(1), "");
    skeleton->update(0.1f);
    EXPECT_EQ(skeleton->getCurrentAnimationName(1), "wave");
}

TEST_F(SkeletonNodeTest, TracksCombineAndAnEmptyAttachmentHidesItsSlot) {
    skeleton->setAnimation(0, "wave", true);
    skeleton->setAnimation(1, "blink", true);
    skeleton->update(0.2f);
    // The null key at time 0 reads back as an empty name, and the slot then gives no quad, leaving
    // the hand alone.
    EXPECT_EQ(skeleton->getSlotAttachment("body"), "");
    EXPECT_EQ(draw().size(), 1u);
    skeleton->update(0.4f);
    EXPECT_EQ(skeleton->getSlotAttachment("body"), "body");
    EXPECT_EQ(draw().size(), 2u);
    // At 0.6 s the first track adds 0.6 × 90 = 54 to the setup angle. The second track has no keys
    // for the arm and leaves it as it is.
    EXPECT_NEAR(boneRotation("arm"), 90.f + 54.f, 1e-3f);
}

TEST_F(SkeletonNodeTest, SkinsReplaceAttachmentsAndFallBackToTheDefaultSkin) {
    ASSERT_TRUE(skeleton->setSkin("big"));
    std::vector<Quad> quads = draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].corners[3].position.x, 20.f, 1e-4f);  // 40 wide from the big skin
    EXPECT_NEAR(quads[1].corners[0].position.x, 12.f, 1e-4f);  // the hand from default
}

TEST_F(SkeletonNodeTest, UnknownSkinOrAnimationIsLoggedAndChangesNothing) {
    skeleton->setSkin("big");
    skeleton->setAnimation(0, "wave", true);
    skeleton->update(0.5f);
    // Started after the valid calls, so that it holds messages from the three refused ones alone.
    LogCapture logs;
    EXPECT_FALSE(skeleton->setSkin("no_such_skin"));
    EXPECT_FALSE(skeleton->setAnimation(0, "no_such_animation", true));
    EXPECT_FALSE(skeleton->addAnimation(0, "no_such_animation", true));
    EXPECT_TRUE(logs.contains("no_such_skin"));
    EXPECT_TRUE(logs.contains("no_such_animation"));
    EXPECT_EQ(skeleton->getSkinName(), "big");
    EXPECT_EQ(skeleton->getCurrentAnimationName(0), "wave");
    // A refused call must not restart the track either, so its time is still 0.5.
    EXPECT_NEAR(skeleton->getTrackTime(0), 0.5f, 1e-5f);
}

TEST_F(SkeletonNodeTest, SetupPoseResetsSlotsThatAnimationsChanged) {
    skeleton->setAnimation(0, "wave", false);
    skeleton->update(0.75f);
    EXPECT_EQ(skeleton->getSlotAttachment("hand"), "open");
    skeleton->clearTracks();
    // Slots go back to the setup pose through this call, while the bones have no such call here:
    // the update of 0 s leaves the arm at its setup angle once no track moves it.
    skeleton->setSlotsToSetupPose();
    skeleton->update(0.f);
    EXPECT_EQ(skeleton->getSlotAttachment("hand"), "fist");
    EXPECT_NEAR(skeleton->getSlotColor("hand").a, 128.f / 255.f, 1e-4f);
    EXPECT_NEAR(boneRotation("arm"), 90.f, 1e-4f);
}

TEST_F(SkeletonNodeTest, AtlasRegionsKeepTheirTurnAndRectangle) {
    SpriteFrame* fist = skeleton->getData()->findRegion("fist_region");
    ASSERT_NE(fist, nullptr);
    EXPECT_TRUE(fist->isRotated());
    // The rectangle keeps the order written in the atlas, 4 × 6, although the region is turned.
    // Width and height are not swapped while loading.
    EXPECT_TRUE(fist->getRectInPixels().equals(Rect(30, 0, 4, 6)));
    EXPECT_FALSE(skeleton->getData()->findRegion("body_region")->isRotated());
}

TEST_F(SkeletonNodeTest, MissingOrBrokenFilesGiveASkeletonThatDrawsNothing) {
    std::string broken = folder.write("broken.json", "{ \"bones\": [ ");
    std::string wrongTypes = folder.write("types.json", R"({"bones": [{"name": 5, "x": "a"}]})");
    // One file does not exist and the other breaks off inside an array. Both must give a node that
    // can be updated and drawn like any other, with the failure logged.
    for (const std::string& file : {folder.path("absent.json"), broken}) {
        SCOPED_TRACE(file);
        LogCapture logs;
        SkeletonNode* empty = SkeletonNode::createWithFile(file, atlas, 1.f);
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(logs.contains("SkeletonData"));
        EXPECT_FALSE(empty->setAnimation(0, "wave", true));
        empty->update(0.1f);
        RecordingRenderer renderer;
        empty->draw(&renderer, AffineTransform::IDENTITY);
        EXPECT_TRUE(renderer.quads.empty());
    }
    // Values of the wrong type read as their defaults.
    EXPECT_NE(SkeletonNode::createWithFile(wrongTypes, atlas, 1.f), nullptr);
}

// Bytes above 0x7F are negative chars on x86-64 and positive ones on ARM; on neither are they
// hex digits.
TEST_F(SkeletonNodeTest, SlotColoursAreReadOnlyFromHexDigits) {
    // Six digits leave alpha at 1. Each unreadable value is expected to give a default-constructed
    // SkeletonColor. The two accented cases are eight bytes long, so a check on length alone would
    // let them through.
    const struct {
        const char* colour;
        bool readable;
        SkeletonColor expected;
    } cases[] = {
        {"ff000080", true, {1.f, 0.f, 0.f, 128 / 255.f}},
        {"00ff80", true, {0.f, 1.f, 128 / 255.f, 1.f}},
        {"ff00zz80", false, {}},
        {"ff00é80", false, {}},  // an accented letter: eight bytes
        {"あいff", false, {}},   // two kana and "ff": eight bytes
        {"ff00008", false, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Each case gets its own file name, so it cannot be answered with skeleton data cached for
        // the one before. The counter goes up here, after the trace above has taken its value.
        const std::string file = folder.write(
            "colour" + std::to_string(n++) + ".json",
            std::string(
                R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", )") +
                R"("color": ")" + c.colour + R"("}]})");
        LogCapture logs;
        SkeletonNode* node = SkeletonNode::createWithFile(file, atlas, 1.f);
        ASSERT_NE(node, nullptr);
        const SkeletonColor got = node->getSlotColor("s");
        EXPECT_EQ(logs.contains("is not rrggbbaa"), !c.readable);
        EXPECT_NEAR(got.r, c.expected.r, 1e-4f);
        EXPECT_NEAR(got.g, c.expected.g, 1e-4f);
        EXPECT_NEAR(got.b, c.expected.b, 1e-4f);
        EXPECT_NEAR(got.a, c.expected.a, 1e-4f);
    }
}

TEST_F(SkeletonNodeTest, ScaleArgumentScalesLengthsNotAngles) {
    // The fixture has already loaded the same two files at scale 1, so this data must be kept
    // apart by scale as well.
    SkeletonNode* half = SkeletonNode::createWithFile(json, atlas, 0.5f);
    AffineTransform hand;
    ASSERT_TRUE(half->getBoneWorldTransform("hand", hand));
    // Both lengths are halved, 10 to 5 and 5 to 2.5. The hand is still straight above the arm's
    // origin, which shows that the 90° turn was left alone.
    EXPECT_NEAR(hand.tx, 5.f, 1e-4f);
    EXPECT_NEAR(hand.ty, 2.5f, 1e-4f);
}

TEST_F(SkeletonNodeTest, BoundingBoxCoversEveryShownAttachment) {
    // The hand is 4 × 4, doubled along the upright arm, so it covers 10 ± 2 across and 5 ± 4 up.
    // Joined with the body's ±10 by ±5, the box runs from (-10, -5) to (12, 9).
    Rect box = skeleton->getAttachmentsBoundingBox();
    EXPECT_NEAR(box.getMinX(), -10.f, 1e-4f);
    EXPECT_NEAR(box.getMaxX(), 12.f, 1e-4f);
    EXPECT_NEAR(box.getMinY(), -5.f, 1e-4f);
    EXPECT_NEAR(box.getMaxY(), 9.f, 1e-4f);
}

TEST_F(SkeletonNodeTest, RegionsOutsideTheAtlasComeFromSpriteFramesOrAreLoggedOnce) {
    std::string bodyOnly =
        folder.write("body.atlas", "skel.png\nbody_region\n  xy: 0, 0\n  size: 20, 10\n");
    LogCapture logs;
    SkeletonNode* partial = SkeletonNode::createWithFile(json, bodyOnly, 1.f);
    // The missing hand adds nothing, so the box is the body's 20 × 10. It is asked for twice so
    // that a message logged on each lookup would be counted twice.
    EXPECT_EQ(partial->getAttachmentsBoundingBox().size, Size(20, 10));
    EXPECT_EQ(partial->getAttachmentsBoundingBox().size, Size(20, 10));
    int mentions = 0;
    for (const std::string& line : logs.lines()) {
        if (line.find("fist_region") != std::string::npos) ++mentions;
    }
    EXPECT_EQ(mentions, 1);

    Texture2D* page = TextureCache::getInstance()->addImage(folder.path("skel.png"));
    // Added after the lookup has already failed. The draw below must find it, so a missing region
    // is looked for again and not written off.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithPixels(page, Rect(40, 0, 4, 4)), "fist_region");
    RecordingRenderer renderer;
    partial->draw(&renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(renderer.quads.size(), 2u);
    // The sprite frame cache is shared too and TearDown does not clear it, so the frame would
    // otherwise stay for later tests.
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("fist_region");
}

class SkeletonOnStageTest : public testing_support::DirectorFixture {};

TEST_F(SkeletonOnStageTest, AdvancesWithTheFramesOnceRunning) {
    TempFolder folder;
    folder.writePng("skel.png", 64, 32);
    Scene* scene = runScene();
    SkeletonNode* skeleton = SkeletonNode::createWithFile(folder.write("skel.json", SKELETON),
                                                          folder.write("skel.atlas", ATLAS));
    RefPtr<SkeletonNode> keep(skeleton);  // outlives its removal from the scene
    skeleton->setAnimation(0, "wave", true);
    scene->addChild(skeleton);
    // No direct update here: being in the running scene is what moves the track, by 0.25 for each
    // frame.
    frame(0.25f);
    frame(0.25f);
    EXPECT_NEAR(skeleton->getTrackTime(0), 0.5f, 1e-4f);
    skeleton->removeFromParent();
    frame(0.25f);
    // Once removed, the node is no longer advanced by the frames, and its track keeps the time it
    // had.
    EXPECT_NEAR(skeleton->getTrackTime(0), 0.5f, 1e-4f);
    // This fixture does not share the TearDown of the other one, so the cached skeleton data is
    // dropped here.
    SkeletonData::purgeCache();
}

}  // namespace
}  // namespace pollen
