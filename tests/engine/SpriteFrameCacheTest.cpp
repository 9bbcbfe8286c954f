/*
 * Checks how the frame cache turns atlas property lists into named frames: which key layouts it
 * reads, what it returns and logs for missing or broken input, and what a removal takes away. Each
 * loading test writes its own plist into a temporary folder, loads it through the cache singleton,
 * and then asks for frames by name. The frame and texture caches outlive a single test, so
 * TearDown empties both; otherwise names and pictures from one test could satisfy the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "DirectorTestSupport.h"
#include "SpriteTestSupport.h"
#include "core/SpriteFrame.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace pollen {
namespace {

using sprite_testing::TempFolder;
using testing_support::LogCapture;

// Wraps ready-made frame entries in a complete property list. `metadata` lands beside the frames
// dictionary, not inside it, so it must be a whole key with its value. Nothing is escaped.
std::string plist(const std::string& frames, const std::string& metadata = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict>" + metadata + "</dict></plist>\n";
}

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
    // gtest builds a new fixture for each test, so file names may repeat between tests without
    // clashing.
    TempFolder folder;
};

struct FrameCase {
    const char* format;
    const char* entry;
    // Expected in pixels and exactly as written, even for rotated entries: {{20,0},{8,16}} stays 8
    // wide and 16 high.
    Rect rect;
    bool rotated;
    Vec2 offset;
    // Falls back to the rectangle's size when the entry names no source size, as in the last case:
    // {5,6} gives 5 × 6.
    Size original;
};

TEST_F(SpriteFrameCacheTest, ReadsEveryKeyLayoutOfFrames) {
    const FrameCase cases[] = {
        {"frame keys, trimmed",
         "<key>frame</key><string>{{2,3},{10,12}}</string><key>offset</key><string>{1,-2}</string>"
         "<key>rotated</key><false/><key>sourceSize</key><string>{14,18}</string>",
         Rect(2, 3, 10, 12), false, Vec2(1, -2), Size(14, 18)},
        {"frame keys, rotated",
         "<key>frame</key><string>{{20,0},{8,16}}</string><key>offset</key><string>{0,0}</string>"
         "<key>rotated</key><true/><key>sourceSize</key><string>{8,16}</string>",
         Rect(20, 0, 8, 16), true, Vec2(0, 0), Size(8, 16)},
        {"texture keys",
         "<key>textureRect</key><string>{{4,5},{6,7}}</string>"
         "<key>spriteOffset</key><string>{0.5,1}</string><key>textureRotated</key><true/>"
         "<key>spriteSourceSize</key><string>{9,9}</string>",
         Rect(4, 5, 6, 7), true, Vec2(0.5f, 1), Size(9, 9)},
        {"older number keys",
         "<key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
         "<key>width</key><integer>3</integer><key>height</key><integer>4</integer>"
         "<key>offsetX</key><real>-1.5</real><key>offsetY</key><real>2</real>"
         "<key>originalWidth</key><integer>6</integer><key>originalHeight</key>"
         "<integer>8</integer>",
         Rect(1, 2, 3, 4), false, Vec2(-1.5f, 2), Size(6, 8)},
        {"no source size",
         "<key>frame</key><string>{{0,0},{5,6}}</string><key>rotated</key><false/>",
         Rect(0, 0, 5, 6), false, Vec2(), Size(5, 6)},
    };
    // All layouts go into one plist without metadata, so the reader has only each entry's own keys
    // to tell them apart. The index keeps the names unique, f0.png to f4.png.
    std::string frames;
    for (size_t i = 0; i < std::size(cases); ++i) {
        frames += "<key>f" + std::to_string(i) + ".png</key><dict>" + cases[i].entry + "</dict>";
    }
    folder.writePng("atlas.png", 64, 32);
    std::string path = folder.write("atlas.plist", plist(frames));
    ASSERT_EQ(cache()->addSpriteFramesWithFile(path, folder.path("atlas.png")),
              static_cast<int>(std::size(cases)));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const FrameCase& c = cases[i];
        SCOPED_TRACE(c.format);
        SpriteFrame* frame = cache()->spriteFrameByName("f" + std::to_string(i) + ".png");
        // Must stop the test here: an empty frame has a null texture, which the last check of this
        // loop would dereference.
        ASSERT_FALSE(frame->isEmpty());
        EXPECT_TRUE(frame->getRectInPixels().equals(c.rect));
        EXPECT_EQ(frame->isRotated(), c.rotated);
        EXPECT_EQ(frame->getOffsetInPixels(), c.offset);
        EXPECT_EQ(frame->getOriginalSizeInPixels(), c.original);
        EXPECT_EQ(frame->getName(), "f" + std::to_string(i) + ".png");
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64);
    }
}

// No other test in this file asks for this name, so none of them can use up its single log
// message.
TEST_F(SpriteFrameCacheTest, MissingFrameIsLoggedOnceAndComesBackEmpty) {
    LogCapture logs;
    SpriteFrame* first = cache()->spriteFrameByName("never_there_once.png");
    SpriteFrame* second = cache()->spriteFrameByName("never_there_once.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isEmpty());
    EXPECT_EQ(first->getTexture(), nullptr);
    EXPECT_EQ(first->getOriginalSize(), Size());
    int mentions = 0;
    for (const std::string& line : logs.lines()) {
        // Counts lines, not occurrences. Both a silent first lookup and a repeated message on the
        // second fail the check for 1.
        if (line.find("never_there_once.png") != std::string::npos) ++mentions;
    }
    EXPECT_EQ(mentions, 1);
}

TEST_F(SpriteFrameCacheTest, PictureNamedInMetadataIsFoundBesideThePlist) {
    folder.writePng("page.png", 16, 16);
    std::string path = folder.write(
        "other.plist",
        plist("<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
              "<key>metadata</key><dict><key>format</key><integer>2</integer>"
              "<key>textureFileName</key><string>page.png</string></dict>"));
    // No picture path is given, so it has to come from textureFileName, resolved against the
    // plist's folder. The picture is called page.png and the plist other.plist, so swapping the
    // extension would not find it.
    EXPECT_EQ(cache()->addSpriteFramesWithFile(path), 1);
    EXPECT_EQ(cache()->spriteFrameByName("a.png")->getTexture()->getPixelsWide(), 16);
}

TEST_F(SpriteFrameCacheTest, BrokenAtlasesAddNothingAndSaySo) {
    folder.writePng("ok.png", 8, 8);
    struct Case {
        const char* name;
        std::string text;
        // A part of the expected message, enough to tell the causes apart.
        const char* logged;
    };
    // Each text fails at a later stage than the one before: no XML at all, then a plist without
    // frames, then a frame whose rectangle has only one pair of numbers.
    const Case cases[] = {
        {"not-xml.plist", "{{ definitely not xml", "broken property list"},
        {"no-frames.plist", "<plist><dict><key>other</key><dict/></dict></plist>",
         "no frames dictionary"},
        {"bad-rect.plist",
         plist("<key>bad.png</key><dict><key>frame</key><string>{{1,2}}</string></dict>"),
         "no readable rectangle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case keeps a message from an earlier case from passing a later one.
        LogCapture logs;
        std::string path = folder.write(c.name, c.text);
        // The picture exists here, so a count of 0 can only come from the plist.
        EXPECT_EQ(cache()->addSpriteFramesWithFile(path, folder.path("ok.png")), 0);
        EXPECT_TRUE(logs.contains(c.logged));
    }
    LogCapture logs;
    EXPECT_EQ(cache()->addSpriteFramesWithFile(folder.path("absent.plist"), folder.path("ok.png")),
              0);
    EXPECT_TRUE(logs.contains("missing or unreadable atlas"));
    // The reverse of the cases above: this plist is sound and only its picture is absent.
    std::string path = folder.write(
        "nopic.plist",
        plist("<key>a.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"));
    EXPECT_EQ(cache()->addSpriteFramesWithFile(path, folder.path("nopic.png")), 0);
    EXPECT_TRUE(logs.contains("missing picture"));
}

TEST_F(SpriteFrameCacheTest, RemovingAFileForgetsOnlyItsFrames) {
    folder.writePng("p.png", 8, 8);
    std::string one = folder.write(
        "one.plist",
        plist("<key>one.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>"));
    std::string two = folder.write(
        "two.plist",
        plist("<key>two.png</key><dict><key>frame</key><string>{{2,2},{2,2}}</string></dict>"));
    // Both atlases share one picture, so the removal has to go by plist; going by texture would
    // also lose two.png.
    cache()->addSpriteFramesWithFile(one, folder.path("p.png"));
    cache()->addSpriteFramesWithFile(two, folder.path("p.png"));
    cache()->removeSpriteFramesFromFile(one);
    // Asks with hasSpriteFrame because spriteFrameByName returns a non-null empty frame for
    // unknown names.
    EXPECT_FALSE(cache()->hasSpriteFrame("one.png"));
    EXPECT_TRUE(cache()->hasSpriteFrame("two.png"));
}

}  // namespace
}  // namespace pollen
