/*
 * Checks the quads a sprite hands to the renderer: corner positions, texture coordinates, tint and
 * order. SetUp loads one small atlas page; the tests make sprites from it, draw them into a
 * RecordingRenderer and compare the recorded quads with numbers worked out by hand. Calling draw
 * directly puts the content's bottom-left corner at the origin of the given transform, while visit
 * also applies the sprite's own position and anchor. The fixture's base class drops frames and
 * textures after each test, so the page is loaded anew every time.
 */
#include <gtest/gtest.h>

#include <string>

#include "DirectorTestSupport.h"
#include "SpriteTestSupport.h"
#include "core/Director.h"
#include "core/Sprite.h"
#include "core/SpriteBatchNode.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace pollen {
namespace {

using sprite_testing::AtlasFixture;
using sprite_testing::CornerExpect;
using sprite_testing::expectCorners;
using testing_support::LogCapture;
using testing_support::RecordingRenderer;

// Sets only the shift, relying on a default-made AffineTransform being the identity.
AffineTransform translation(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

// A 64 × 32 page: "plain" at (2, 4) 10 × 6; "turned" stored turned, 10 × 6 as shown, at
// (20, 2); "trimmed" a 4 × 4 part of a 12 × 8 picture, its centre 2 right and 1 up.
class SpriteTest : public AtlasFixture {
protected:
    // A failed assertion here makes gtest skip the test body, so the tests can count on all three
    // frames being loaded.
    void SetUp() override {
        ASSERT_EQ(
            loadAtlas("sprites", 64, 32,
                      "<key>plain.png</key><dict><key>frame</key><string>{{2,4},{10,6}}</string>"
                      "<key>rotated</key><false/></dict>"
                      "<key>turned.png</key><dict><key>frame</key><string>{{20,2},{10,6}}</string>"
                      "<key>rotated</key><true/></dict>"
                      "<key>trimmed.png</key><dict><key>frame</key><string>{{30,0},{4,4}}</string>"
                      "<key>offset</key><string>{2,1}</string><key>sourceSize</key>"
                      "<string>{12,8}</string></dict>"),
            3);
    }
    /// The one quad a sprite draws under a translation of (100, 50).
    Quad drawOne(Sprite* sprite) {
        // A new renderer for each call keeps the count at one even when a test draws the same
        // sprite twice.
        RecordingRenderer renderer;
        sprite->draw(&renderer, translation(100, 50));
        EXPECT_EQ(renderer.quads.size(), 1u);
        // The check above does not stop the test, so an empty recording has to be handled here
        // rather than indexed.
        return renderer.quads.empty() ? Quad() : renderer.quads[0];
    }
};

// Page pixels to texture coordinates; 64 and the 32 below must match the page size given in SetUp.
// U(2) is 0.03125.
constexpr float U(float px) {
    return px / 64.f;
}
// v counts down from the picture's top row, while positions count upwards. A quad's bottom corners
// therefore carry the larger v: "plain" has V(10) at the bottom and V(4) at the top.
constexpr float V(float px) {
    return px / 32.f;
}

TEST_F(SpriteTest, ShowsAFrameWithItsOwnSizeAndCentredAnchor) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getShownFrameName(), "plain.png");
    expectCorners(drawOne(sprite), {{100, 50, U(2), V(10)},
                                    {110, 50, U(12), V(10)},
                                    {100, 56, U(2), V(4)},
                                    {110, 56, U(12), V(4)}});
}

TEST_F(SpriteTest, RotatedFrameIsTurnedBackAndFlipsMirrorIt) {
    // Stored 6 wide and 10 high at (20, 2): u 20..26, v 2..12.
    struct Case {
        const char* name;
        bool flipX, flipY;
        CornerExpect corners[4];
    };
    // In a turned frame the shown x axis runs along v and the shown y axis along u: left to right
    // is v 2 to 12, bottom to top is u 20 to 26. Flipping in x therefore swaps the v values and
    // flipping in y the u values, the opposite of an unturned frame. The positions stay put in
    // every case.
    const Case cases[] = {
        {"as stored",
         false,
         false,
         {{100, 50, U(20), V(2)},
          {110, 50, U(20), V(12)},
          {100, 56, U(26), V(2)},
          {110, 56, U(26), V(12)}}},
        {"flip x",
         true,
         false,
         {{100, 50, U(20), V(12)},
          {110, 50, U(20), V(2)},
          {100, 56, U(26), V(12)},
          {110, 56, U(26), V(2)}}},
        {"flip y",
         false,
         true,
         {{100, 50, U(26), V(2)},
          {110, 50, U(26), V(12)},
          {100, 56, U(20), V(2)},
          {110, 56, U(20), V(12)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::createWithSpriteFrameName("turned.png");
        // The size is the shown 10 × 6, not the stored 6 × 10.
        EXPECT_EQ(sprite->getContentSize(), Size(10, 6));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        expectCorners(drawOne(sprite), c.corners);
    }
}

TEST_F(SpriteTest, PlainFrameFlippedInXSwapsLeftAndRight) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    sprite->setFlipX(true);
    // Only u trades places, 2 for 12; the corners keep their positions because this frame fills
    // its whole content size.
    expectCorners(drawOne(sprite), {{100, 50, U(12), V(10)},
                                    {110, 50, U(2), V(10)},
                                    {100, 56, U(12), V(4)},
                                    {110, 56, U(2), V(4)}});
}

TEST_F(SpriteTest, TrimmedFrameKeepsItsPlaceInTheOriginalPicture) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    // The content size is that of the original picture, though the quad drawn covers only the 4 ×
    // 4 part.
    EXPECT_EQ(sprite->getContentSize(), Size(12, 8));
    // Centred in 12 × 8 the part starts at (4, 2); the offset moves it to (6, 3).
    expectCorners(drawOne(sprite), {{106, 53, U(30), V(4)},
                                    {110, 53, U(34), V(4)},
                                    {106, 57, U(30), V(0)},
                                    {110, 57, U(34), V(0)}});
    // Flipping mirrors the part's place as well as its pixels. It spans x 6 to 10 of 12, so
    // mirrored it spans 2 to 6, which the translation by 100 turns into 102 to 106.
    sprite->setFlipX(true);
    Quad flipped = drawOne(sprite);
    EXPECT_FLOAT_EQ(flipped.corners[0].position.x, 102.f);
    EXPECT_FLOAT_EQ(flipped.corners[1].position.x, 106.f);
}

TEST_F(SpriteTest, VisitPlacesTheAnchorAtThePositionAndTintsTheQuad) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    sprite->setPosition(50, 50);
    sprite->setColor(Color3B(10, 20, 30));
    sprite->setOpacity(40);
    RecordingRenderer renderer;
    // With a centred anchor, half of the 10 × 6 size is taken off the position: 50 - 5 = 45 and 50
    // - 3 = 47. The opposite corner lies at 55, 53.
    sprite->visit(&renderer, AffineTransform::IDENTITY);
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.quads[0].corners[0].position.x, 45.f);
    EXPECT_FLOAT_EQ(renderer.quads[0].corners[0].position.y, 47.f);
    EXPECT_FLOAT_EQ(renderer.quads[0].corners[3].position.x, 55.f);
    EXPECT_FLOAT_EQ(renderer.quads[0].corners[3].position.y, 53.f);
    // Opacity becomes the alpha, and the colour channels arrive unscaled by it.
    EXPECT_TRUE(renderer.quads[0].color == Color4B(10, 20, 30, 40));
}

TEST_F(SpriteTest, ChangingTheFrameChangesSizeAndShownName) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    // The size must follow the new frame's original picture, 12 × 8, not its 4 × 4 rectangle.
    sprite->setSpriteFrame("trimmed.png");
    EXPECT_EQ(sprite->getContentSize(), Size(12, 8));
    EXPECT_EQ(sprite->getShownFrameName(), "trimmed.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(
        SpriteFrameCache::getInstance()->spriteFrameByName("trimmed.png")));
}

TEST_F(SpriteTest, MissingPicturesGiveEmptySpritesThatDrawNothing) {
    // Opened before the first lookup, because the cache logs a missing frame name only once.
    LogCapture logs;
    Sprite* byFrame = Sprite::createWithSpriteFrameName("no_such_frame_for_sprite.png");
    Sprite* byFile = Sprite::create(folder.path("no_such_file.png"));
    for (Sprite* sprite : {byFrame, byFile}) {
        // A missing picture still yields a sprite, so callers get an object to place and draw
        // rather than null.
        ASSERT_NE(sprite, nullptr);
        RecordingRenderer renderer;
        sprite->draw(&renderer, AffineTransform::IDENTITY);
        EXPECT_TRUE(renderer.quads.empty());
        EXPECT_EQ(sprite->getShownFrameName(), "");
    }
    EXPECT_TRUE(logs.contains("no_such_frame_for_sprite.png"));
    EXPECT_TRUE(logs.contains("no_such_file.png"));

    // A frame switched to a missing one shows nothing either.
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain.png");
    // Starting from a frame that does draw shows that the old quad is not left behind.
    sprite->setSpriteFrame("no_such_frame_for_sprite.png");
    RecordingRenderer renderer;
    sprite->draw(&renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.quads.empty());
}

TEST_F(SpriteTest, FileSpriteCoversTheWholePictureAndAFrameNameWorksAsAFile) {
    Sprite* whole = Sprite::create(folder.path("sprites.png"));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getContentSize(), Size(64, 32));
    // The whole page spans 0 to 1 both ways, with v 1 at the bottom.
    expectCorners(drawOne(whole),
                  {{100, 50, 0, 1}, {164, 50, 1, 1}, {100, 82, 0, 0}, {164, 82, 1, 0}});
    // A bare name rather than a path in the test folder: create has to find it among the loaded
    // frames.
    Sprite* byName = Sprite::create("plain.png");
    EXPECT_EQ(byName->getShownFrameName(), "plain.png");
    EXPECT_EQ(byName->getContentSize(), Size(10, 6));
}

TEST_F(SpriteTest, HighResolutionFramesAreMeasuredInPoints) {
    Director* director = Director::getInstance();
    // The director is shared by all tests, so its scale is saved here and put back before any
    // check runs.
    float saved = director->getContentScaleFactor();
    director->setContentScaleFactor(2.f);
    Texture2D* page = TextureCache::getInstance()->addImage(folder.path("sprites.png"));
    SpriteFrame* frame = SpriteFrame::createWithPixels(page, Rect(2, 4, 10, 6));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    director->setContentScaleFactor(saved);
    // At a scale of 2, 10 × 6 pixels measure 5 × 3 points. The size is read after the scale is
    // restored, so it must have been settled while the sprite was being made.
    EXPECT_EQ(sprite->getContentSize(), Size(5, 3));
    // Only the positions shrink; the texture coordinates still cover the full 10 × 6 pixels of the
    // page.
    expectCorners(drawOne(sprite), {{100, 50, U(2), V(10)},
                                    {105, 50, U(12), V(10)},
                                    {100, 53, U(2), V(4)},
                                    {105, 53, U(12), V(4)}});
}

TEST_F(SpriteTest, BatchNodeDrawsItsChildrenInOrder) {
    SpriteBatchNode* batch = SpriteBatchNode::create(folder.path("sprites.png"), 10);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTexture()->getPixelsWide(), 64);
    Sprite* back = Sprite::createWithSpriteFrameName("plain.png");
    Sprite* front = Sprite::createWithSpriteFrameName("turned.png");
    // Added front first on purpose: drawing in order of insertion would put "turned" before
    // "plain", so only sorting by z passes.
    batch->addChild(front, 1);
    batch->addChild(back, 0);
    RecordingRenderer renderer;
    batch->visit(&renderer, AffineTransform::IDENTITY);
    // Has to stop on a wrong count, since both quads are indexed next. The u of the bottom-left
    // corner is enough to tell the two frames apart.
    ASSERT_EQ(renderer.quads.size(), 2u);
    EXPECT_FLOAT_EQ(renderer.quads[0].corners[0].u, U(2));   // plain first (z 0)
    EXPECT_FLOAT_EQ(renderer.quads[1].corners[0].u, U(20));  // then turned (z 1)
}

}  // namespace
}  // namespace pollen
