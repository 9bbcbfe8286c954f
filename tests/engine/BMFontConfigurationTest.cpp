// A .fnt with one hostile line among good ones: numbers out of any range a font uses (inf,
// nan, 1e10, a code point past Unicode). Each line is refused with a log line, the rest of the
// font loads, and no conversion of the value is ever made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DirectorTestSupport.h"
#include "SpriteTestSupport.h"
#include "core/BMFontConfiguration.h"
#include "core/TextureCache.h"

namespace pollen {
namespace {

using sprite_testing::TempFolder;
using testing_support::LogCapture;

const char* const GOOD_FONT =
    "common lineHeight=10 base=8 scaleW=64 scaleH=32 pages=1 packed=0\n"
    "page id=0 file=\"font.png\"\n"
    "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=1 xadvance=7 page=0 chnl=15\n"
    "kerning first=65 second=66 amount=-1\n";

struct HostileLine {
    const char* name;
    const char* line;
    const char* logged;
    char32_t skippedChar;  ///< a character the line would have added (0: none)
};

class BMFontHostileNumbers : public ::testing::TestWithParam<HostileLine> {
protected:
    void TearDown() override {
        BMFontConfiguration::purgeCache();
        TextureCache::getInstance()->removeAllTextures();
    }
    TempFolder folder;
};

TEST_P(BMFontHostileNumbers, AreRefusedAndTheRestLoads) {
    const HostileLine& c = GetParam();
    folder.writePng("font.png", 64, 32);
    LogCapture logs;
    BMFontConfiguration config;
    ASSERT_TRUE(
        config.initWithString(std::string(GOOD_FONT) + c.line + "\n", folder.path("font.fnt")));
    EXPECT_TRUE(logs.contains(c.logged)) << "no log line with \"" << c.logged << "\"";
    ASSERT_NE(config.glyphFor(U'A'), nullptr);
    EXPECT_EQ(config.glyphFor(U'A')->page, 0);
    EXPECT_NE(config.getPageTexture(0), nullptr);
    EXPECT_FLOAT_EQ(config.kerningAmount(U'A', U'B'), -1.f);
    EXPECT_FLOAT_EQ(config.getLineHeight(), 10.f);
    if (c.skippedChar) {
        EXPECT_EQ(config.glyphFor(c.skippedChar), nullptr);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, BMFontHostileNumbers, ::testing::Values(
    HostileLine{"page_id_inf",   "page id=inf file=\"font.png\"",         "page id inf", 0},
    HostileLine{"page_id_huge",  "page id=1e10 file=\"font.png\"",        "page id 1e10", 0},
    HostileLine{"page_id_minus", "page id=-1 file=\"font.png\"",          "page id -1", 0},
    HostileLine{"char_id_huge",  "char id=1e10 x=0 y=0 width=1 height=1", "unreadable char", 0},
    HostileLine{"char_id_nan",   "char id=nan x=0 y=0 width=1 height=1",  "unreadable char", 0},
    HostileLine{"char_id_past_unicode", "char id=1114112 x=0 y=0 width=1 height=1",
                "unreadable char", 0},
    HostileLine{"char_page_huge", "char id=67 x=0 y=0 width=1 height=1 page=1e10",
                "unreadable char", U'C'},
    HostileLine{"char_page_nan",  "char id=67 x=0 y=0 width=1 height=1 page=nan",
                "unreadable char", U'C'},
    // The fuzzer's findings, as it minimised them.
    HostileLine{"char_page_inf",  "char id=8 x=6 y=0 width=4 height=2 page=inf",
                "unreadable char", U'\b'},
    HostileLine{"kerning_first_1e46", "kerning first=1E46 second=7 amount=1", "unreadable kerning", 0},
    HostileLine{"char_x_huge",    "char id=67 x=1e300 y=0 width=1 height=1", "unreadable char", U'C'},
    HostileLine{"kerning_second_huge", "kerning first=65 second=5e9 amount=1", "unreadable kerning", 0},
    HostileLine{"kerning_first_nan",   "kerning first=nan second=66 amount=1", "unreadable kerning", 0},
    HostileLine{"kerning_amount_inf",  "kerning first=66 second=65 amount=inf", "unreadable kerning", 0}),
    [](const ::testing::TestParamInfo<HostileLine>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace pollen
