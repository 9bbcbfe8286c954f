// The tutorial overlay and its speech bubble: alignment against the origin, the pointer, and
// the bobbing.

#include <string>

#include "DialogTestSupport.h"
#include "Parts/CommentSprite.h"
#include "Scenes/HNYTutorialLayer.h"
#include "Utils/BitmapFontLabel.h"
#include "Utils/Utils.h"
#include "core/Scale9Sprite.h"

namespace {

class TutorialLayerTest : public DialogFixture {
protected:
    // The content size leaves out the label's own scale, so the width as drawn is the product of
    // both. A label 200 wide at scale 0.5 takes up 100 points.
    static float textWidth(CommentSprite* comment) {
        BitmapFontLabel* label = comment->getTextLabel();
        return label->getContentSize().width * label->getScaleX();
    }
};

TEST_F(TutorialLayerTest, OverlayHoldsOneHiddenBubbleAboveTheCentre) {
    HNYTutorialLayer* layer = HNYTutorialLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isVisible());
    CommentSprite* comment = layer->getCommentSprite();
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->getTag(), HNYTutorialLayer::TAG_COMMENT);
    // The bubble stands 20 points above the centre, given in the overlay's coordinates.
    const pollen::Vec2 expected = Utils::getCenterPos() + pollen::Vec2(0, 20);
    EXPECT_FLOAT_EQ(comment->getPositionX(), expected.x);
    EXPECT_FLOAT_EQ(comment->getPositionY(), expected.y);
}

TEST_F(TutorialLayerTest, BubbleStandsAgainstTheOriginAsAligned) {
    struct Case {
        int align;
        float textStart;  // in text widths from the origin
    };
    const Case cases[] = {
        {COMMENT_ALIGN_CENTER, -0.5f},
        {COMMENT_ALIGN_LEFT, 0.f},
        {COMMENT_ALIGN_RIGHT, -1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("align " + std::to_string(c.align));
        CommentSprite* comment = CommentSprite::create();
        // The square brackets are markup: they are taken out of the string that the label shows.
        comment->setString("[レシピ]をタップしよう", c.align, COMMENT_BODY_POINT);
        EXPECT_EQ(comment->getTextLabel()->getString(), "レシピをタップしよう");
        // The width is read after setString() because it depends on the text just set.
        const float w = textWidth(comment);
        ASSERT_GT(w, 0.f);
        pollen::Scale9Sprite* bubble = comment->getBubble();
        // With a text 100 points wide, the label starts at -50, 0 or -100 for centre, left and
        // right. The bubble then starts at -62, -12 or -112 and is 124 wide.
        EXPECT_FLOAT_EQ(comment->getTextLabel()->getPositionX(), c.textStart * w);
        EXPECT_FLOAT_EQ(comment->getTextLabel()->getPositionY(), 9.f);
        // 12 points of bubble on each side of the text.
        EXPECT_FLOAT_EQ(bubble->getPositionX(), c.textStart * w - 12.f);
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, w + 24.f);
        // Only the width follows the text; the height stays that of the unstretched picture.
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, bubble->getOriginalSize().height);
    }
}

TEST_F(TutorialLayerTest, RightAlignedBubbleEndsTwelvePointsPastTheOrigin) {
    CommentSprite* comment = CommentSprite::create();
    comment->setString("[とじる]をタップしよう", COMMENT_ALIGN_RIGHT, COMMENT_BODY_POINT);
    const float w = textWidth(comment);
    pollen::Scale9Sprite* bubble = comment->getBubble();
    EXPECT_FLOAT_EQ(bubble->getPositionX(), -(w + 12.f));
    // The position is the bubble's left edge, so -(w + 12) + (w + 24) leaves 12 whatever the text.
    EXPECT_FLOAT_EQ(bubble->getPositionX() + bubble->getContentSize().width, 12.f);
    EXPECT_FLOAT_EQ(comment->getTextLabel()->getPositionX() + w, 0.f);
}

TEST_F(TutorialLayerTest, PointerShowsUnlessTheBodyIsOne) {
    // Body 2 is here to show that the pointer does not depend on the value 0: of these three, only
    // 1 hides it.
    const struct {
        int body;
        bool pointer;
    } cases[] = {{0, true}, {1, false}, {2, true}};
    CommentSprite* comment = CommentSprite::create();
    EXPECT_FLOAT_EQ(comment->getPoint()->getPositionY(), 4.f);
    for (const auto& c : cases) {
        comment->setString("こんな感じで", COMMENT_ALIGN_CENTER, c.body);
        EXPECT_EQ(comment->getPoint()->isVisible(), c.pointer) << "body " << c.body;
    }
}

TEST_F(TutorialLayerTest, AnUnknownAlignmentMovesNothingAndNullTextIsEmpty) {
    CommentSprite* comment = CommentSprite::create();
    // A known alignment comes first, to give the positions that the unknown one must leave alone.
    comment->setString("あいう", COMMENT_ALIGN_LEFT, COMMENT_BODY_POINT);
    const float textX = comment->getTextLabel()->getPositionX();
    const float bubbleX = comment->getBubble()->getPositionX();
    comment->setString("あいうえおかきくけこ", 7, COMMENT_BODY_POINT);
    EXPECT_FLOAT_EQ(comment->getTextLabel()->getPositionX(), textX);
    EXPECT_FLOAT_EQ(comment->getBubble()->getPositionX(), bubbleX);
    // The bubble is still resized to the longer text, even though nothing moves.
    EXPECT_FLOAT_EQ(comment->getBubble()->getContentSize().width, textWidth(comment) + 24.f);
    EXPECT_TRUE(hasLog("CommentSprite: unknown alignment 7"));

    comment->setString(nullptr, COMMENT_ALIGN_CENTER, COMMENT_BODY_POINT);
    EXPECT_EQ(comment->getTextLabel()->getString(), "");
    // Null counts as an empty text of width 0, which leaves just the two margins of 12.
    EXPECT_FLOAT_EQ(comment->getBubble()->getContentSize().width, 24.f);
}

TEST_F(TutorialLayerTest, BubbleBobsTwiceThenRests) {
    pollen::Scene* stage = startStage();
    CommentSprite* comment = CommentSprite::create();
    // The position is set before the text because setString() starts the bob, which moves around
    // the place where the bubble stands.
    comment->setPosition(100, 200);
    stage->addChild(comment);
    comment->setString("Lvが上がって", COMMENT_ALIGN_CENTER, COMMENT_BODY_NO_POINT);
    frame();  // the bob starts
    // The bubble dips 3 points at 0.2 s and 0.6 s, is back at 0.4 s and 0.8 s, and then rests. The
    // low at 2.8 s fits a round that begins again at 2.6 s.
    const struct {
        double after;  // seconds since the bob started
        float y;
    } samples[] = {{0.2, 197.f}, {0.4, 200.f}, {0.6, 197.f},
                   {0.8, 200.f}, {2.5, 200.f}, {2.8, 197.f}};
    double t = 0;
    for (const auto& s : samples) {
        // `t` is the time already run, so only the difference is added: the step from 0.8 to 2.5
        // runs 1.7 s.
        run(s.after - t);
        t = s.after;
        EXPECT_NEAR(comment->getPositionY(), s.y, 0.05f) << "after " << s.after << " s";
    }
    EXPECT_FLOAT_EQ(comment->getPositionX(), 100.f);

    // A new text starts the bob over from where the bubble stands.
    comment->setString("こんな感じで", COMMENT_ALIGN_CENTER, COMMENT_BODY_NO_POINT);
    // One action means that the earlier bob was stopped; two at once would both move the bubble.
    EXPECT_EQ(comment->numberOfRunningActions(), 1u);
}

}  // namespace
