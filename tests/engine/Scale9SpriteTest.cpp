/*
 * Draws a stretchable nine-slice sprite and checks where its slices land and which texels they
 * show. A shared atlas page supplies one upright and one turned frame; tests build a sprite from a
 * frame name, usually resize it, and draw it into a recording renderer. The recorded quads are
 * then compared with stage positions and texture coordinates worked out by hand. Quads come in
 * rows from the bottom, left to right, so with all nine present index 0 is the bottom-left cap, 4
 * the centre and 8 the top-right cap.
 */
#include <gtest/gtest.h>

#include <string>

#include "DirectorTestSupport.h"
#include "SpriteTestSupport.h"
#include "core/Scale9Sprite.h"

namespace pollen {
namespace {

using sprite_testing::AtlasFixture;
using sprite_testing::CornerExpect;
using sprite_testing::expectCorners;
using testing_support::LogCapture;
using testing_support::RecordingRenderer;

// Page pixels to texture coordinates, by the page's width of 64 here and its height of 32 in V. V
// counts down from the top of the page, so the bottom edge of the 30 pixel panel is V(30).
constexpr float U(float px) {
    return px / 64.f;
}
constexpr float V(float px) {
    return px / 32.f;
}

// A 64 × 32 page with a 30 × 30 "panel" at (0, 0) and the same size "turned" stored turned
// at (32, 0).
class Scale9SpriteTest : public AtlasFixture {
protected:
    // The expected 2 is one for each frame entry in the plist. A fatal failure here makes gtest
    // skip the test body, so no test runs against a half-loaded atlas.
    void SetUp() override {
        ASSERT_EQ(loadAtlas("nine", 64, 32,
                            "<key>panel.png</key><dict><key>frame</key><string>{{0,0},{30,30}}"
                            "</string></dict>"
                            "<key>turned.png</key><dict><key>frame</key><string>{{32,0},{30,30}}"
                            "</string><key>rotated</key><true/></dict>"),
                  2);
    }
    // The identity transform leaves the quads in the sprite's own coordinates, with (0, 0) at its
    // bottom-left.
    static std::vector<Quad> draw(Scale9Sprite* sprite) {
        RecordingRenderer renderer;
        sprite->draw(&renderer, AffineTransform::IDENTITY);
        return renderer.quads;
    }
    /// Left, right, bottom and top of each quad, rows from the bottom.
    static void expectLayout(const std::vector<Quad>& quads, const float (&xs)[4],
                             const float (&ys)[4]) {
        // Has to be fatal, because the loops index up to quads[8]. It leaves just this helper, not
        // the calling test.
        ASSERT_EQ(quads.size(), 9u);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                SCOPED_TRACE("row " + std::to_string(row) + " col " + std::to_string(col));
                const Quad& q = quads[row * 3 + col];
                // Corner 0 is a quad's bottom-left and corner 3 its top-right, so these two give
                // all four edges. Neighbours share an entry of xs or ys, which also proves that
                // there are no gaps between slices.
                EXPECT_FLOAT_EQ(q.corners[0].position.x, xs[col]);
                EXPECT_FLOAT_EQ(q.corners[3].position.x, xs[col + 1]);
                EXPECT_FLOAT_EQ(q.corners[0].position.y, ys[row]);
                EXPECT_FLOAT_EQ(q.corners[3].position.y, ys[row + 1]);
            }
        }
    }
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeAndTheCentreStretches) {
    // Insets from the top-left: left 10, top 5, centre 10 × 15, so right 10 and bottom 10.
    Scale9Sprite* sprite =
        Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(10, 5, 10, 15));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 30));
    // The caps stay 10 + 10 wide and 10 + 5 high, which leaves 100 - 20 = 80 by 50 - 15 = 35 for
    // the centre.
    sprite->setContentSize(Size(100, 50));
    std::vector<Quad> quads = draw(sprite);
    expectLayout(quads, {0, 10, 90, 100}, {0, 10, 45, 50});
    // The bottom-left corner shows the bottom-left of the picture, the centre its middle.
    expectCorners(
        quads[0],
        {{0, 0, U(0), V(30)}, {10, 0, U(10), V(30)}, {0, 10, U(0), V(20)}, {10, 10, U(10), V(20)}});
    // The centre shows texels 10 to 20 across and 5 to 20 down, stretched from 10 × 15 to 80 × 35.
    // Its lower edge has the larger V.
    expectCorners(quads[4], {{10, 10, U(10), V(20)},
                             {90, 10, U(20), V(20)},
                             {10, 45, U(10), V(5)},
                             {90, 45, U(20), V(5)}});
    expectCorners(quads[8], {{90, 45, U(20), V(5)},
                             {100, 45, U(30), V(5)},
                             {90, 50, U(20), V(0)},
                             {100, 50, U(30), V(0)}});
}

TEST_F(Scale9SpriteTest, ZeroInsetsTakeTheMiddleThird) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName("panel.png");
    // A third of 30 is 10, so the cuts fall 10 in from each edge: 60 - 10 = 50 across and 40 - 10
    // = 30 up.
    sprite->setPreferredSize(Size(60, 40));
    EXPECT_EQ(sprite->getContentSize(), Size(60, 40));
    expectLayout(draw(sprite), {0, 10, 50, 60}, {0, 10, 30, 40});
}

TEST_F(Scale9SpriteTest, SmallerThanItsCapsShrinksTheCapsAndDropsTheCentre) {
    Scale9Sprite* sprite =
        Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(10, 10, 10, 10));
    sprite->setContentSize(Size(10, 10));
    std::vector<Quad> quads = draw(sprite);
    // Two caps of 10 need 20 but have 10, so each is halved to 5. The middle row and column then
    // have no extent and yield no quads, leaving the four corners, with index 3 at the top right.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[0].corners[3].position.x, 5.f);
    EXPECT_FLOAT_EQ(quads[3].corners[3].position.x, 10.f);
    EXPECT_FLOAT_EQ(quads[3].corners[3].position.y, 10.f);
}

TEST_F(Scale9SpriteTest, RotatedFrameSlicesComeFromTheTurnedRegion) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName("turned.png");
    sprite->setContentSize(Size(60, 40));
    std::vector<Quad> quads = draw(sprite);
    ASSERT_EQ(quads.size(), 9u);
    // The picture's bottom-left corner is stored at the region's top-left.
    expectCorners(
        quads[0],
        {{0, 0, U(32), V(0)}, {10, 0, U(32), V(10)}, {0, 10, U(42), V(0)}, {10, 10, U(42), V(10)}});
    // In a turned frame, going right in the picture raises V and going up raises U. The centre
    // cell, 10 to 20 both ways, is therefore read from U 32 + 10 = 42 to 52 and V 10 to 20.
    expectCorners(quads[4], {{10, 10, U(42), V(10)},
                             {50, 10, U(42), V(20)},
                             {10, 30, U(52), V(10)},
                             {50, 30, U(52), V(20)}});
}

TEST_F(Scale9SpriteTest, EverySliceCarriesColourAndOpacity) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName("panel.png");
    sprite->setColor(Color3B(1, 2, 3));
    sprite->setOpacity(99);
    // Opacity goes into alpha alone; the colour channels are not multiplied by it.
    for (const Quad& quad : draw(sprite)) EXPECT_TRUE(quad.color == Color4B(1, 2, 3, 99));
    EXPECT_EQ(sprite->getShownFrameName(), "panel.png");
}

TEST_F(Scale9SpriteTest, MissingFrameDrawsNothing) {
    LogCapture logs;
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrameName("no_nine_slice.png");
    // An unknown frame still gives a usable sprite, so callers can size and draw it without a null
    // check.
    ASSERT_NE(sprite, nullptr);
    sprite->setContentSize(Size(50, 50));
    EXPECT_TRUE(draw(sprite).empty());
    EXPECT_EQ(sprite->getShownFrameName(), "");
    EXPECT_TRUE(logs.contains("no_nine_slice.png"));
}

}  // namespace
}  // namespace pollen
