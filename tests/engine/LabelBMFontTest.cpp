/*
 * Builds labels from a small bitmap font written to a temporary folder and compares the glyph
 * sprites they make with positions worked out by hand. The fixture writes the image and the font
 * description before each test and empties the font and texture caches after it. Layout is
 * compared mainly through expectGlyphs, which walks the label's children in order along with their
 * tags. Other tests cover tint and opacity, UTF-8 decoding, broken input and when a label
 * rebuilds. Expected positions are glyph centres, with y counted up from the bottom of the label.
 */
#include <gtest/gtest.h>

#include <string>

#include "DirectorTestSupport.h"
#include "SpriteTestSupport.h"
#include "core/BMFontConfiguration.h"
#include "core/LabelBMFont.h"
#include "core/Sprite.h"
#include "core/TextureCache.h"

namespace pollen {
namespace {

using sprite_testing::TempFolder;
using testing_support::LogCapture;

// Line height 10. A: 6 × 8, advance 7; B: 5 × 8, x offset 1, advance 6; both 1 below the line
// top. Space: advance 4. あ: 9 × 9, advance 10. Kerning A→B −1.
const char* const FONT =
    "info face=\"Test Font\" size=10 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0\n"
    "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"font.png\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=1 xadvance=7 page=0 chnl=15\n"
    "char id=66 x=8 y=0 width=5 height=8 xoffset=1 yoffset=1 xadvance=6 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
    "char id=12354 x=16 y=0 width=9 height=9 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

class LabelBMFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The image takes the name given in the font's page line and lies beside the font file, in
        // the 64 × 32 size that scaleW and scaleH state.
        folder.writePng("font.png", 64, 32);
        fnt = folder.write("font.fnt", FONT);
    }
    void TearDown() override {
        // Both caches outlive a single test; without this, font data or a texture loaded from one
        // test's folder could still be there for the next.
        BMFontConfiguration::purgeCache();
        TextureCache::getInstance()->removeAllTextures();
    }
    /// (index, x, y) of every glyph, in child order.
    struct Placed {
        // Place of the character in the text, counted in characters, not bytes. Newlines and
        // characters without a glyph use up a number too: A, newline, B gives 0 and 2.
        int index;
        float x, y;
    };
    static void expectGlyphs(LabelBMFont* label, const std::vector<Placed>& expected) {
        const std::vector<Node*>& children = label->getChildren();
        // A wrong count leaves this helper at once, which keeps children[k] in range below. The
        // calling test itself carries on.
        ASSERT_EQ(children.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            SCOPED_TRACE("glyph " + std::to_string(k));
            // The tag carries the character index, and getGlyphAt must reach the same node by that
            // index.
            EXPECT_EQ(children[k]->getTag(), expected[k].index);
            EXPECT_EQ(label->getGlyphAt(expected[k].index), children[k]);
            EXPECT_FLOAT_EQ(children[k]->getPositionX(), expected[k].x);
            EXPECT_FLOAT_EQ(children[k]->getPositionY(), expected[k].y);
        }
    }
    TempFolder folder;
    std::string fnt;
};

TEST_F(LabelBMFontTest, GlyphsFollowTheTextWithOffsetsAndKerning) {
    LabelBMFont* label = LabelBMFont::create("AB", fnt);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // A's centre: 0 + 3; B's: 7 − 1 (kerning) + 1 + 2.5. Both 1 + 4 below the top at 10.
    expectGlyphs(label, {{0, 3.f, 5.f}, {1, 9.5f, 5.f}});
    // Advances with kerning: 7 − 1 + 6 = 12, and a single line of 10.
    EXPECT_EQ(label->getContentSize(), Size(12, 10));
    auto* b = static_cast<Sprite*>(label->getChildren()[1]);
    EXPECT_TRUE(b->getTextureRect().equals(Rect(8, 0, 5, 8)));
    std::string shown;
    EXPECT_TRUE(label->getShownText(shown));
    EXPECT_EQ(shown, "AB");
}

TEST_F(LabelBMFontTest, NewlinesStartLinesBelowAndMakeNoGlyph) {
    LabelBMFont* label = LabelBMFont::create("A\nB", fnt);
    // Two lines make the label 20 high, so A's centre is at 20 − 1 − 4 = 15 and B's at 10 − 1 − 4
    // = 5. B starts its line afresh at 1 + 2.5, without the A→B kerning.
    expectGlyphs(label, {{0, 3.f, 15.f}, {2, 3.5f, 5.f}});
    EXPECT_EQ(label->getContentSize(), Size(7, 20));
    EXPECT_EQ(label->getGlyphAt(1), nullptr);
}

TEST_F(LabelBMFontTest, ShorterLinesAreAlignedInTheBlock) {
    // Lines of width 12 and 7.
    struct Case {
        TextAlignment alignment;
        // The 5 spare units are split or put in front: centred 2.5 + 3 = 5.5, right 5 + 3 = 8.
        float secondLineX;
    };
    const Case cases[] = {
        {TEXT_ALIGNMENT_LEFT, 3.f}, {TEXT_ALIGNMENT_CENTER, 5.5f}, {TEXT_ALIGNMENT_RIGHT, 8.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        LabelBMFont* label =
            LabelBMFont::create("AB\nA", fnt, LabelBMFont::AUTOMATIC_WIDTH, c.alignment);
        expectGlyphs(label, {{0, 3.f, 15.f}, {1, 9.5f, 15.f}, {3, c.secondLineX, 5.f}});
    }
}

// Every expected y follows from the line count. A space is a glyph of size 0 × 0, so it sits on
// the top edge of its line, at 20 in a block of two lines.
TEST_F(LabelBMFontTest, WrapsAtSpacesCarriesWordsAndBreaksJapaneseAnywhere) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        std::vector<Placed> glyphs;
        int lines;
    };
    // First case: AB takes 12 and the space would end at 16, past 15, so the second AB starts a
    // new line. Second: in "A AB" the second A still ends at exactly 18, but B does not fit, so
    // the whole word moves down. Third: two As need 14 of 10 and there is no space to break at, so
    // the word is cut. Last: two kana of 10 fit into 25.
    const Case cases[] = {
        {"break at the space",
         "AB AB",
         15.f,
         {{0, 3, 15}, {1, 9.5f, 15}, {2, 12, 20}, {3, 3, 5}, {4, 9.5f, 5}},
         2},
        {"carry the word", "A AB", 18.f, {{0, 3, 15}, {1, 7, 20}, {2, 3, 5}, {3, 9.5f, 5}}, 2},
        {"cut a long word", "AAA", 10.f, {{0, 3, 25}, {1, 3, 15}, {2, 3, 5}}, 3},
        {"japanese",
         "ああああ",
         25.f,
         {{0, 4.5f, 15.5f}, {1, 14.5f, 15.5f}, {2, 4.5f, 5.5f}, {3, 14.5f, 5.5f}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelBMFont* label = LabelBMFont::create(c.text, fnt, c.width);
        expectGlyphs(label, c.glyphs);
        // With a wrap width given, the label is as wide as that width, not as its longest line.
        EXPECT_EQ(label->getContentSize(), Size(c.width, 10.f * c.lines));
    }
}

TEST_F(LabelBMFontTest, CentredWrappedLinesIgnoreTheSpaceAtTheBreak) {
    LabelBMFont* label = LabelBMFont::create("AB AB", fnt, 15.f, TEXT_ALIGNMENT_CENTER);
    // Both lines are 12 wide without the space: 1.5 on each side.
    EXPECT_FLOAT_EQ(label->getGlyphAt(0)->getPositionX(), 4.5f);
    // Glyph 3 is the A that opens the second line. Were the space counted, the first line would be
    // 16 wide and its A would land at 2.5.
    EXPECT_FLOAT_EQ(label->getGlyphAt(3)->getPositionX(), 4.5f);
}

TEST_F(LabelBMFontTest, LabelColourGoesToEveryGlyphAndAGlyphMayKeepItsOwn) {
    LabelBMFont* label = LabelBMFont::create("AB", fnt);
    // The label's colour is written to the glyphs and not multiplied in again on display;
    // otherwise 51 × 51 / 255 would show as about 10.
    label->setColor(Color3B(51, 51, 51));
    label->getGlyphAt(1)->setColor(Color3B(255, 51, 51));
    EXPECT_EQ(label->getGlyphAt(0)->getDisplayedColor(), Color3B(51, 51, 51));
    // Not multiplied by the label's own grey.
    EXPECT_EQ(label->getGlyphAt(1)->getDisplayedColor(), Color3B(255, 51, 51));

    label->setOpacity(128);
    EXPECT_EQ(label->getGlyphAt(0)->getDisplayedOpacity(), 128);
    EXPECT_EQ(label->getGlyphAt(1)->getDisplayedOpacity(), 128);

    // A new label colour overwrites the glyph's own one, so the order of the calls decides which
    // is seen.
    label->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(label->getGlyphAt(1)->getDisplayedColor(), Color3B(255, 255, 255));
    // The third glyph is new here and must pick up the label's present colour and opacity.
    label->setString("ABA");
    EXPECT_EQ(label->getGlyphAt(2)->getColor(), Color3B(255, 255, 255));
    EXPECT_EQ(label->getGlyphAt(2)->getDisplayedOpacity(), 128);
}

TEST_F(LabelBMFontTest, ParentTintReachesTheGlyphsOnce) {
    Node* parent = Node::create();
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(255, 0, 255));
    parent->setOpacity(51);
    LabelBMFont* label = LabelBMFont::create("A", fnt);
    label->setColor(Color3B(100, 100, 100));
    parent->addChild(label);
    // Red is 100 × 255 / 255 and green 100 × 0 / 255. Applying the label's grey a second time
    // would give about 39 instead of 100, and the opacity of 51 applied twice would give about 10.
    EXPECT_EQ(label->getGlyphAt(0)->getDisplayedColor(), Color3B(100, 0, 100));
    EXPECT_EQ(label->getGlyphAt(0)->getDisplayedOpacity(), 51);
}

TEST(Utf8Decoding, InvalidBytesBecomeReplacementCharacters) {
    const char32_t R = 0xFFFD;
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
        bool valid;
    };
    // Each rejected byte gives one replacement character, so a sequence cut after two bytes gives
    // two. ED A0 80 would be U+D800, a surrogate, and F4 90 80 80 would be U+110000, one past the
    // end of Unicode. Literals are split after \xff and \x80 because a following A or B would be
    // read as another hex digit.
    const Case cases[] = {
        {"ascii and kana", "A\xe3\x81\x82", U"A\u3042", true},
        {"four bytes", "\xf0\x9f\x98\x80", U"\U0001F600", true},
        {"stray byte",
         "A\xff"
         "B",
         {U'A', R, U'B'},
         false},
        {"cut short", "\xe3\x81", {R, R}, false},
        {"overlong", "\xc0\xaf", {R, R}, false},
        {"surrogate", "\xed\xa0\x80", {R, R, R}, false},
        {"past the last character", "\xf4\x90\x80\x80", {R, R, R, R}, false},
        {"lone continuation",
         "\x80"
         "A",
         {R, U'A'},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected answer, so a decoder that leaves the flag alone
        // fails.
        bool valid = !c.valid;
        EXPECT_EQ(LabelBMFont::utf8ToCodePoints(c.bytes, &valid), c.expected);
        EXPECT_EQ(valid, c.valid);
    }
    EXPECT_EQ(LabelBMFont::codePointsToUtf8(U"A\u3042\U0001F600"), "A\xe3\x81\x82\xf0\x9f\x98\x80");
}

TEST_F(LabelBMFontTest, InvalidUtf8IsReplacedLoggedAndShownAsValidText) {
    LogCapture logs;
    LabelBMFont* label = LabelBMFont::create(
        "A\xff"
        "B",
        fnt);
    ASSERT_NE(label, nullptr);
    // The font has no glyph for U+FFFD, so only A and B get sprites, yet the bad byte keeps index
    // 1 and B stays at 2. That lack of a glyph adds no second log line.
    EXPECT_EQ(label->getChildrenCount(), 2u);
    EXPECT_NE(label->getGlyphAt(0), nullptr);
    EXPECT_NE(label->getGlyphAt(2), nullptr);
    std::string shown;
    label->getShownText(shown);
    EXPECT_EQ(shown,
              "A\xef\xbf\xbd"
              "B");
    EXPECT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("invalid UTF-8"));
}

TEST_F(LabelBMFontTest, MissingGlyphsAreSkippedAndLoggedOncePerCharacter) {
    LogCapture logs;
    LabelBMFont* label = LabelBMFont::create("AZA", fnt);
    // Z takes no width: the second A is centred at 7 + 3 = 10 and keeps index 2.
    expectGlyphs(label, {{0, 3.f, 5.f}, {2, 10.f, 5.f}});
    label->setString("ZZ");
    EXPECT_EQ(label->getChildrenCount(), 0u);
    int mentions = 0;
    for (const std::string& line : logs.lines()) {
        if (line.find("U+005A") != std::string::npos) ++mentions;
    }
    // Three Zs over two strings, still one line.
    EXPECT_EQ(mentions, 1);
}

TEST_F(LabelBMFontTest, MissingOrBrokenFontGivesAnEmptyLabel) {
    // Has a line height but no characters, so it must fail like the absent file, and the label's
    // size stays zero.
    std::string broken = folder.write("broken.fnt", "common lineHeight=10\nnothing else\n");
    for (const std::string& file : {folder.path("absent.fnt"), broken}) {
        SCOPED_TRACE(file);
        LogCapture logs;
        LabelBMFont* label = LabelBMFont::create("AB", file);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getChildrenCount(), 0u);
        EXPECT_EQ(label->getContentSize(), Size());
        EXPECT_TRUE(logs.contains("LabelBMFont: font"));
        label->setString("BA");
        EXPECT_EQ(label->getChildrenCount(), 0u);
    }
}

TEST_F(LabelBMFontTest, SetStringReusesGlyphSpritesAndDropsTheRest) {
    LabelBMFont* label = LabelBMFont::create("A B", fnt);
    ASSERT_EQ(label->getChildrenCount(), 3u);  // the space has a glyph too
    Node* first = label->getChildren()[0];
    label->setString("BA");
    ASSERT_EQ(label->getChildrenCount(), 2u);
    // The sprite that showed A is kept and given B's texture rectangle.
    EXPECT_EQ(label->getChildren()[0], first);
    EXPECT_TRUE(static_cast<Sprite*>(first)->getTextureRect().equals(Rect(8, 0, 5, 8)));
    label->setString("");
    EXPECT_EQ(label->getChildrenCount(), 0u);
    EXPECT_EQ(label->getContentSize(), Size());
}

TEST_F(LabelBMFontTest, WindowsLineEndingsReadTheSame) {
    std::string crlf;
    for (const char* p = FONT; *p; ++p) {
        if (*p == '\n') crlf += '\r';
        crlf += *p;
    }
    // Written into the same folder, so the page line still finds font.png.
    LabelBMFont* label = LabelBMFont::create("AB", folder.write("crlf.fnt", crlf));
    expectGlyphs(label, {{0, 3.f, 5.f}, {1, 9.5f, 5.f}});
}

// Counts rebuilds by overriding updateLabel, which shows that setString goes through the virtual
// call.
class RecordingLabel : public LabelBMFont {
public:
    void updateLabel() override {
        LabelBMFont::updateLabel();
        ++updates;
    }
    int updates = 0;
};

TEST_F(LabelBMFontTest, DerivedLabelsSeeEveryRebuild) {
    // Made with new and not autoreleased, so the test owns the one reference and gives it up at
    // the end.
    auto* label = new RecordingLabel();
    ASSERT_TRUE(
        label->initWithString("A", fnt, LabelBMFont::AUTOMATIC_WIDTH, TEXT_ALIGNMENT_LEFT, Vec2()));
    // Taken after the init, since building the label may already have counted.
    int before = label->updates;
    label->setString("AB");
    EXPECT_EQ(label->updates, before + 1);
    // Passing false stores the text but leaves out the rebuild; the two glyphs of "AB" remain.
    label->setString("B", false);
    EXPECT_EQ(label->updates, before + 1);
    EXPECT_EQ(label->getChildrenCount(), 2u);  // not rebuilt yet
    label->release();
}

}  // namespace
}  // namespace pollen
