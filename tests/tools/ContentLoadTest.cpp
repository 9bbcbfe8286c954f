// Loads the generated Resources/ through the engine, as the game does at launch, for the sd
// and the hd folder: every listed frame, the full-screen pictures, the fonts and the
// skeletons must load without a single complaint in the log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/FrameList.h"
#include "core/BMFontConfiguration.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/SkeletonData.h"
#include "core/SkeletonNode.h"
#include "core/SpriteFrame.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace {

using namespace pollen;

// For each folder the fixture resets the Director, sets the content scale and points FileUtils at
// that folder, and each test then loads content through the engine's shared caches. The frame list
// gives sizes in points, so texture pixels are compared with the listed size times the scale,
// while sprite frames are compared unscaled. Each test keeps a LogLines alive while it loads and
// ends by expecting it empty, so a complaint fails the test even if the lookup worked. The caches
// outlive a test, so TearDown empties them; otherwise the hd run could be served sd data.
class LogLines {
public:
    LogLines() {
        m_id = addLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { removeLogSink(m_id); }
    std::vector<std::string> lines;

private:
    int m_id = 0;
};

// One run of the suite: the folder to load from, which also names the run, and its pixels per
// point.
struct Folder {
    const char* name;
    float scale;
};

class ContentLoadTest : public ::testing::TestWithParam<Folder> {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Director::getInstance()->setContentScaleFactor(GetParam().scale);
        FileUtils::getInstance()->setResourceRoot(BUZZKIN_RESOURCES_DIR);
        // The order names this folder alone, so a file absent from hd is not looked for in sd.
        FileUtils::getInstance()->setSearchResolutionsOrder({GetParam().name});
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty frame list.
        ASSERT_TRUE(content::readFrameList(BUZZKIN_FRAME_LIST, frames, error)) << error;
    }
    void TearDown() override {
        // The caches whose entries use textures are emptied before the texture cache itself.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        SkeletonData::purgeCache();
        BMFontConfiguration::purgeCache();
        TextureCache::getInstance()->removeAllTextures();
        Director::getInstance()->setContentScaleFactor(1.f);
        Director::getInstance()->reset();
    }
    std::vector<content::FrameSpec> frames;
};

TEST_P(ContentLoadTest, EveryListedFrameLoadsAtItsSizeInPoints) {
    LogLines log;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // The atlases are loaded before the loop below, because frames are then looked up by name
    // alone, whichever page they are on.
    for (const char* stem : {"zav_parts_1", "game_parts_1", "game_parts_2", "other_parts_1"})
        EXPECT_GT(cache->addSpriteFramesWithFile(std::string(stem) + ".plist"), 0) << stem;
    int checked = 0;
    for (const content::FrameSpec& entry : frames) {
        // An atlas of "file" marks a picture of its own, loaded as a texture and not through a
        // plist. One listed 320 points wide must have 640 pixels in hd.
        if (entry.atlas == "file") {
            Texture2D* texture = TextureCache::getInstance()->addImage(entry.name);
            ASSERT_NE(texture, nullptr) << entry.name;
            EXPECT_EQ(texture->getPixelsWide(), int(entry.width * GetParam().scale)) << entry.name;
            continue;
        }
        // This has to be fatal, since the frame fetched next is used without a null check.
        ASSERT_TRUE(cache->hasSpriteFrame(entry.name)) << entry.name;
        SpriteFrame* frame = cache->spriteFrameByName(entry.name);
        // The expected size is the same for sd and hd because it is in points; 0.01 leaves room
        // for float rounding.
        EXPECT_NEAR(frame->getOriginalSize().width, entry.width, 0.01) << entry.name;
        EXPECT_NEAR(frame->getOriginalSize().height, entry.height, 0.01) << entry.name;
        ++checked;
    }
    // Guards against a list that reads well but holds few atlas frames, where the loop would prove
    // little. Full-screen pictures are not counted, as they leave the loop body early.
    EXPECT_GT(checked, 200);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_P(ContentLoadTest, FontsHoldTheGameTexts) {
    LogLines log;
    // The score and version fonts are held to the same characters as the text fonts.
    for (const char* font : {"fnt_24.fnt", "fnt_24_b_stroke.fnt", "fnt_36_stroke.fnt",
                             "fnt_total_score.fnt", "fnt_version.fnt"}) {
        BMFontConfiguration* config = BMFontConfiguration::createCached(font);
        ASSERT_NE(config, nullptr) << font;
        EXPECT_NE(config->getPageTexture(0), nullptr) << font;
        // A few characters from the game's own texts.
        for (char32_t c : {U'0', U'%', U'ハ', U'ニ', U'ー', U'？', U'図', U'鑑', U'×'})
            EXPECT_NE(config->glyphFor(c), nullptr) << font << " U+" << std::hex << uint32_t(c);
        EXPECT_GT(config->getLineHeight(), 0.f);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_P(ContentLoadTest, SkeletonsHaveEverySkinAndAnimation) {
    LogLines log;
    SkeletonNode* bee =
        SkeletonNode::createWithFile("game_buzzkin.json", "game_buzzkin.atlas", 1.f);
    ASSERT_NE(bee, nullptr);
    char skin[16];
    // Ids are padded to two digits, from 01_baby to 36_adult, which makes 72 skins. The longest
    // name takes 9 of the 16 bytes with its terminator.
    for (int id = 1; id <= 36; ++id) {
        for (const char* age : {"baby", "adult"}) {
            std::snprintf(skin, sizeof skin, "%02d_%s", id, age);
            EXPECT_TRUE(bee->setSkin(skin)) << skin;
        }
    }
    EXPECT_TRUE(bee->setSkin("pr"));
    for (const char* a : {"grow_baby", "grow_adult_01", "grow_adult_02", "fly_ready", "fly",
                          "fly_collect_01", "fly_collect_02", "fly_collect_tired", "fly_throw",
                          "fly_throw_tired", "fly_away", "fly_away_tired", "fly_byebye", "pr"}) {
        EXPECT_TRUE(bee->setAnimation(0, a, true)) << a;
        // Runs the animation for a moment, so that complaints raised only while playing reach the
        // log checked at the end.
        bee->update(0.1f);
    }
    SkeletonNode* banner =
        SkeletonNode::createWithFile("game_levelup.json", "game_levelup.atlas", 1.f);
    ASSERT_NE(banner, nullptr);
    for (const char* name : {"levelup", "new_recipe", "new_item", "complete", "new_bee"}) {
        // Each banner uses one name for both its skin and its animation.
        EXPECT_TRUE(banner->setSkin(name)) << name;
        EXPECT_TRUE(banner->setAnimation(0, name, true)) << name;
        banner->update(0.5f);
        // Half a second in, the slot must show its attachment, so an animation that has hidden it
        // by then fails.
        EXPECT_EQ(banner->getSlotAttachment("banner"), "banner") << name;
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Runs each test above once per folder and ends its name with the folder, as in
// Folders/ContentLoadTest.FontsHoldTheGameTexts/hd.
INSTANTIATE_TEST_SUITE_P(Folders, ContentLoadTest,
                         ::testing::Values(Folder{"sd", 1.f}, Folder{"hd", 2.f}),
                         [](const ::testing::TestParamInfo<Folder>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
