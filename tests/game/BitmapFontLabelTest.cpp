/*
 * Checks a label that takes marked-up text, using a tiny font written to disk by the fixture.
 * Brackets in the input are removed and turned into ranges over the text that remains, and those
 * ranges decide which glyph sprites get the highlight colour. The cases follow that path from the
 * parsed string to the ranges and glyph colours, then through later changes of text and colour.
 */
#include "Utils/BitmapFontLabel.h"

#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "Utils/LabelCustomEntity.h"
#include "core/BMFontConfiguration.h"
#include "core/ImageWriter.h"
#include "core/Sprite.h"
#include "core/TextureCache.h"

namespace {

constexpr pollen::Color3B GREY{51, 51, 51};
constexpr pollen::Color3B RED{255, 51, 51};
constexpr pollen::Color3B WHITE{255, 255, 255};

/// Every character the cases below use, brackets included, so a mark left in the text would
/// show as a glyph.
const char32_t FONT_CHARACTERS[] =
    U"abcde[]\x20あい帰ってきたコバズキンレシピをタップしよう\U0001F41D";

class BitmapFontLabelTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        // Opaque white, 16 * 16 * 4 = 1024 bytes. The font text below declares the same 16 by 16
        // sheet, so the two sizes have to change together.
        std::vector<uint8_t> rgba(16 * 16 * 4, 255);
        ASSERT_TRUE(pollen::ImageWriter::savePng(m_dataDir + "/label.png", 16, 16, rgba));
        std::string fnt =
            "info face=\"Label\" size=10\ncommon lineHeight=10 base=8 scaleW=16 scaleH=16 "
            "pages=1\npage id=0 file=\"label.png\"\n";
        // The literal ends in a zero element, which stops the loop. Its elements are 32 bits wide,
        // so U+1F41D is one element and gives one id, 128029. The entries share one rectangle,
        // since the cases look at glyph count and colour, not shape.
        for (const char32_t* c = FONT_CHARACTERS; *c; ++c) {
            fnt += "char id=" + std::to_string(static_cast<unsigned>(*c)) +
                   " x=0 y=0 width=4 height=8 xoffset=0 yoffset=1 xadvance=5 page=0\n";
        }
        m_fontFile = m_dataDir + "/label.fnt";
        FILE* file = fopen(m_fontFile.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs(fnt.c_str(), file);
        fclose(file);
    }
    void TearDown() override {
        pollen::BMFontConfiguration::purgeCache();
        pollen::TextureCache::getInstance()->removeAllTextures();
        GameTestFixture::TearDown();
    }

    // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value, so a
    // null label still reaches the caller.
    BitmapFontLabel* make(const std::string& text) {
        BitmapFontLabel* label = BitmapFontLabel::create(text, m_fontFile);
        EXPECT_NE(label, nullptr);
        return label;
    }

    /// Colour of each glyph in text order.
    static std::vector<pollen::Color3B> glyphColors(const BitmapFontLabel* label) {
        std::vector<pollen::Color3B> colors;
        for (pollen::Sprite* glyph : label->getGlyphSprites()) colors.push_back(glyph->getColor());
        return colors;
    }

    std::string m_fontFile;
};

// --- Marks and ranges ----------------------------------------------------------------------

struct MarkCase {
    const char* text;
    const char* shown;
    std::vector<bool> highlighted;  ///< per glyph, in text order
};

TEST_F(BitmapFontLabelTest, BracketedTextIsHighlightedAndTheMarksAreNotShown) {
    const bool H = true, o = false;
    // In "[[a]b]" the first closing mark ends the range after a, so b stays plain and the last
    // mark has no partner.
    const MarkCase cases[] = {
        {"[レシピ]をタップしよう", "レシピをタップしよう", {H, H, H, o, o, o, o, o, o, o}},
        {"帰ってきた[コバズキン]をタップしよう",
         "帰ってきたコバズキンをタップしよう",
         {o, o, o, o, o, H, H, H, H, H, o, o, o, o, o, o, o}},
        {"a[b]c[d]e", "abcde", {o, H, o, H, o}},
        // Adjacent ranges: the second starts right where the first ends.
        {"[a][b]c", "abc", {H, H, o}},
        // A line break makes no glyph but still counts as a character.
        {"あ\n[い]", "あ\nい", {o, H}},
        // Outside the basic plane a character is two UTF-16 units.
        {"\U0001F41D[a]b", "\U0001F41Dab", {o, H, o}},
        // Unpaired and empty marks highlight nothing and are never shown.
        {"[ab", "ab", {o, o}},
        {"a]b", "ab", {o, o}},
        {"a[]b", "ab", {o, o}},
        {"[[a]b]", "ab", {H, o}},
        {"", "", {}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.text);
        BitmapFontLabel* label = make(c.text);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.shown);
        std::string shown;
        EXPECT_TRUE(label->getShownText(shown));
        EXPECT_EQ(shown, c.shown);
        std::vector<pollen::Color3B> expected;
        for (bool h : c.highlighted) expected.push_back(h ? RED : GREY);
        EXPECT_EQ(glyphColors(label), expected);
    }
}

// The bee fills units 0 and 1, so a, b, c and d sit at 2, 3, 4 and 5. End indexes are inclusive:
// [ab] is 2 to 3 and [d] is 5 to 5.
TEST_F(BitmapFontLabelTest, RangesCountUtf16UnitsOfTheShownText) {
    BitmapFontLabel* label = make("\U0001F41D[ab]c[d]");
    ASSERT_EQ(label->getRanges()->count(), 2u);
    auto* first = static_cast<LabelCustomEntity*>(label->getRanges()->objectAtIndex(0));
    auto* second = static_cast<LabelCustomEntity*>(label->getRanges()->objectAtIndex(1));
    EXPECT_EQ(first->getStartIdx(), 2);
    EXPECT_EQ(first->getEndIdx(), 3);
    EXPECT_EQ(second->getStartIdx(), 5);
    EXPECT_EQ(second->getEndIdx(), 5);
    EXPECT_TRUE(label->isHighlighted(2));
    EXPECT_FALSE(label->isHighlighted(4));
}

TEST_F(BitmapFontLabelTest, ANewTextReplacesTheRanges) {
    BitmapFontLabel* label = make("[ab]c");
    label->setString("abc");
    EXPECT_EQ(label->getRanges()->count(), 0u);
    EXPECT_EQ(glyphColors(label), (std::vector<pollen::Color3B>{GREY, GREY, GREY}));
    label->setString("a[bc]", false);
    label->updateLabel();
    EXPECT_EQ(glyphColors(label), (std::vector<pollen::Color3B>{GREY, RED, RED}));
}

TEST_F(BitmapFontLabelTest, InvalidUtf8GivesASafeText) {
    // 0xff can't occur in UTF-8, and 0xe3 opens a three-byte sequence that is cut short. Each
    // becomes one U+FFFD, a single UTF-16 unit, so a sits at index 1.
    BitmapFontLabel* label = make("\xff[a]\xe3");
    ASSERT_NE(label, nullptr);
    // The literal is split because a is a hex digit and would otherwise be read into the \xbd
    // escape.
    EXPECT_EQ(label->getString(),
              "\xef\xbf\xbd"
              "a\xef\xbf\xbd");
    EXPECT_TRUE(label->isHighlighted(1));
}

// --- Colours -------------------------------------------------------------------------------

TEST_F(BitmapFontLabelTest, TheHighlightSurvivesAColourChange) {
    BitmapFontLabel* label = make("a[b]c");
    EXPECT_EQ(label->getColor(), GREY);
    EXPECT_EQ(label->getHighlightColor(), RED);
    label->setColor(WHITE);
    EXPECT_EQ(glyphColors(label), (std::vector<pollen::Color3B>{WHITE, RED, WHITE}));
    label->setHighlightColor(GREY);
    EXPECT_EQ(glyphColors(label), (std::vector<pollen::Color3B>{WHITE, GREY, WHITE}));
    // Both colours outlast a new text: a now takes the changed highlight, GREY, and b the changed
    // base colour, WHITE.
    label->setString("[a]b");
    EXPECT_EQ(glyphColors(label), (std::vector<pollen::Color3B>{GREY, WHITE}));
}

TEST_F(BitmapFontLabelTest, AMissingFontStillGivesAnEmptyLabel) {
    BitmapFontLabel* label = BitmapFontLabel::create("[a]b", "no_such_font.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getGlyphSprites().empty());
    // The marks are parsed without the font, so the text and its one range are there although no
    // glyph is.
    EXPECT_EQ(label->getString(), "ab");
    EXPECT_EQ(label->getRanges()->count(), 1u);
}

}  // namespace
