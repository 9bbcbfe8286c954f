// The layout check: labels and buttons off the screen, labels out of their painted boxes,
// overlaps (and what does not count as one), text too small to read, and the painted-regions
// file.
#include "LayoutCheck.h"

#include <filesystem>
#include <fstream>

#include "../game/GameTestFixture.h"
#include "Utils/ScrollSprite.h"
#include "core/BMFontConfiguration.h"
#include "core/LabelBMFont.h"
#include "core/LayerColor.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Scene.h"
#include "core/Sprite.h"
#include "core/SpriteFrame.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"
#include "core/TextureCache.h"

namespace {

using desktop::LayoutCheck;
using desktop::PaintedRegion;
using desktop::PaintedRegions;
using pollen::Vec2;

constexpr const char kBoxFrame[] = "test_box.png";    // 100 × 40, a label box painted inside
constexpr const char kCardFrame[] = "test_card.png";  // 80 × 90, opaque

// Puts two synthetic pictures in the sprite frame cache, describes what is painted in one of them
// in m_regions, and builds each layout on a retained scene. The tests add nodes through label(),
// picture() and button(), then judge the scene with onlyProblem(), which runs the check afresh on
// whatever the scene holds at that moment.
class LayoutCheckTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        pollen::FileUtils* files = pollen::FileUtils::getInstance();
        m_savedRoot = files->getResourceRoot();
        // The labels load fnt_24.fnt from the resource folder, so the root has to point there
        // before the first label is made. The old root is kept and put back in TearDown.
        files->setResourceRoot(BUZZKIN_RESOURCE_DIR);
        files->setSearchResolutionsOrder({"sd"});
        addFrame(kBoxFrame, 100, 40);
        addFrame(kCardFrame, 80, 90);
        // The box in the picture, and a caption painted across its lower half.
        m_regions[kBoxFrame] = {{true, pollen::Rect(10, 10, 80, 20), "box"},
                                {false, pollen::Rect(10, 32, 30, 6), "painted"}};
        m_scene = pollen::Scene::create();
        // The scene is not run by the director, so this reference is what keeps it alive through
        // the test; TearDown gives it back.
        m_scene->retain();
    }

    void TearDown() override {
        m_scene->release();
        // The frame, font and texture caches are shared by the whole process. They are emptied so
        // that the next test does not find test_box.png or a font page left over from this one.
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        pollen::BMFontConfiguration::purgeCache();
        pollen::TextureCache::getInstance()->removeAllTextures();
        pollen::FileUtils::getInstance()->setResourceRoot(m_savedRoot);
        pollen::Director::getInstance()->reset();
        GameTestFixture::TearDown();
    }

    // Registers a picture of solid white, opaque pixels under a name, with a frame that covers the
    // whole texture. Four bytes go to a pixel, so the 100 × 40 box takes 16000 bytes.
    static void addFrame(const char* name, int w, int h) {
        pollen::Texture2D* texture = pollen::Texture2D::createWithPixels(
            w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255));
        pollen::SpriteFrameCache::getInstance()->addSpriteFrame(
            pollen::SpriteFrame::createWithPixels(texture, pollen::Rect(0, 0, w, h)), name);
    }

    // Adds a label centred on the given point. At the default scale of 0.5 a full-width kana is 12
    // points wide, so eight of them make 96.
    pollen::LabelBMFont* label(pollen::Node* parent, const char* text, Vec2 at,
                               float scale = 0.5f) {
        pollen::LabelBMFont* l = pollen::LabelBMFont::create(text, "fnt_24.fnt");
        l->setScale(scale);
        l->setPosition(at);
        parent->addChild(l);
        return l;
    }

    // Pictures are centred on their point too: the 100 × 40 box at (160, 240) covers (110, 220) to
    // (210, 260). The order of the calls is the drawing order, and several tests depend on it.
    pollen::Sprite* picture(pollen::Node* parent, const char* frame, Vec2 at) {
        pollen::Sprite* s = pollen::Sprite::createWithSpriteFrameName(frame);
        s->setPosition(at);
        parent->addChild(s);
        return s;
    }

    pollen::MenuItemSprite* button(pollen::Node* parent, Vec2 at) {
        pollen::Menu* menu = pollen::Menu::create();
        // With the menu at its parent's origin, the item's position can be given in the parent's
        // own coordinates.
        menu->setPosition(0, 0);
        parent->addChild(menu);
        auto* item = pollen::MenuItemSprite::create(
            pollen::Sprite::createWithSpriteFrameName(kCardFrame), nullptr);
        item->setPosition(at);
        menu->addChild(item);
        return item;
    }

    // Measures against a screen of 320 × 480 points, the size that the positions in the tests are
    // chosen for.
    std::vector<std::string> check() const {
        return LayoutCheck(m_regions).check(m_scene, pollen::Size(320, 480));
    }

    /// The one problem found, or "" when none (and a failure when more).
    std::string onlyProblem() const {
        const std::vector<std::string> problems = check();
        // An expectation and not an assertion, since the function returns a value. With two or
        // more problems the test fails showing the second, and the first is still returned for the
        // caller to compare.
        EXPECT_LE(problems.size(), 1u) << (problems.size() > 1 ? problems[1] : "");
        return problems.empty() ? "" : problems[0];
    }

    // Looks for a part of the message, so a test can name the words it cares about and leave out
    // the measurements around them.
    static bool says(const std::string& problem, const char* what) {
        return problem.find(what) != std::string::npos;
    }

    // Keyed by frame name, with a list of painted areas for each picture: true marks a box that
    // labels must stay inside, false a painted caption that labels must not cover.
    PaintedRegions m_regions;
    pollen::Scene* m_scene = nullptr;
    std::string m_savedRoot;
};

TEST_F(LayoutCheckTest, ALabelOrButtonPartlyOffTheScreenIsAProblemWhollyOffIsNot) {
    struct Case {
        Vec2 labelAt;
        Vec2 buttonAt;
        const char* problem;  ///< null: none
    };
    // The button is 80 × 90 around its point. At x 300 it reaches from 260 to 340 and crosses the
    // right edge at 320; at y 600 it starts at 555, wholly above the top edge at 480. The label at
    // x 318 has its right half past the edge.
    const Case cases[] = {
        {{160, 240}, {160, 100}, nullptr},
        {{318, 240}, {160, 100}, "label \"ABC\" [-1] lies partly outside the screen"},
        {{-40, 240}, {160, 100}, nullptr},  // slid out, as the hidden promotion sign
        {{160, 240}, {300, 100}, "button test_card.png"},
        {{160, 240}, {160, 600}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem ? c.problem : "none");
        // Clears the nodes of the case before, which would otherwise be judged again together with
        // the new ones.
        m_scene->removeAllChildrenWithCleanup(true);
        label(m_scene, "ABC", c.labelAt);
        button(m_scene, c.buttonAt);
        // Label and button are judged together, so a case with one of them across the edge also
        // shows that the other, lying well inside, is not reported.
        const std::string problem = onlyProblem();
        if (c.problem) {
            EXPECT_TRUE(says(problem, c.problem)) << problem;
            // The button case names just the button, so the kind of problem is checked separately
            // here.
            EXPECT_TRUE(says(problem, "outside the screen")) << problem;
        } else {
            EXPECT_EQ(problem, "");
        }
    }
}

TEST_F(LayoutCheckTest, ALabelMustStayInsideTheBoxPaintedUnderIt) {
    picture(m_scene, kBoxFrame, {160, 240});  // the box spans (120, 230) to (200, 250)
    pollen::LabelBMFont* l = label(m_scene, "AB", {160, 240});
    EXPECT_EQ(onlyProblem(), "");
    // Centred on 160, the longer text spans 112 to 208 and passes the box's sides at 120 and 200
    // by 8 points each. The label node stays the same, so the second check has to measure it anew.
    l->setString("あいうえおかきく");  // 96 points wide
    const std::string problem = onlyProblem();
    EXPECT_TRUE(says(problem, "runs outside its box in test_box.png")) << problem;
}

TEST_F(LayoutCheckTest, OverlapsOfLabelsButtonsAndPaintedCaptions) {
    struct Case {
        const char* what;
        Vec2 first, second;  ///< two labels
        bool overlap;
    };
    // The second row moves the label by (6, 2), far less than a word's size. The third leaves 13
    // points between the centres, just enough for two lines of this size to keep apart.
    const Case cases[] = {
        {"side by side", {100, 240}, {200, 240}, false},
        {"on each other", {160, 240}, {166, 242}, true},
        {"one above the other", {160, 240}, {160, 253}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_scene->removeAllChildrenWithCleanup(true);
        label(m_scene, "ABC", c.first);
        label(m_scene, "XYZ", c.second);
        const std::string problem = onlyProblem();
        // The label added later is drawn on top, so the message names XYZ first and ABC as the one
        // it lies over.
        EXPECT_EQ(says(problem, "label \"XYZ\" [-1] lies over label \"ABC\""), c.overlap)
            << problem;
    }
    // A label over a caption painted in a picture hides it.
    m_scene->removeAllChildrenWithCleanup(true);
    // A region's y counts down from the top of the picture. The caption at 32 to 38 in a picture
    // 40 high, whose bottom edge is at 220, therefore lies at 222 to 228 on the screen.
    picture(m_scene, kBoxFrame, {160, 240});  // the caption spans (120, 222) to (150, 228)
    // Anchored at the middle of its bottom edge, the label stands on y 222 and rises through the
    // caption's height, with its centre at x 140 inside the caption's 120 to 150.
    label(m_scene, "ABC", {140, 222})->setAnchorPoint({0.5f, 0.f});
    const std::string problem = onlyProblem();
    EXPECT_TRUE(says(problem, "lies over caption \"painted\" painted in test_box.png")) << problem;
}

TEST_F(LayoutCheckTest, WhatDoesNotCountAsAnOverlap) {
    // A card's own labels stand on it.
    pollen::MenuItemSprite* card = button(m_scene, {160, 240});
    // The position is in the card's coordinates: (40, 45) is the middle of the 80 × 90 card. The
    // label is a child of the button, and that is why lying on it is no overlap.
    label(card, "12", {40, 45});
    // A veil over the whole screen: what lies under a dialog is not compared with the dialog.
    label(m_scene, "ABC", {160, 100});
    // The layer has to be added between the two labels. They are 2 points apart and would be an
    // overlap without it; its alpha of 80 shows that a see-through veil is enough to part them.
    m_scene->addChild(pollen::LayerColor::create(pollen::Color4B(0, 0, 0, 80), 320, 480));
    label(m_scene, "XYZ", {162, 100});
    EXPECT_EQ(onlyProblem(), "");

    // A picture drawn later hides a label under it wholly; partly is a problem.
    m_scene->removeAllChildrenWithCleanup(true);
    // Here the order is turned round: the label comes first and the picture, centred on the same
    // point, is drawn over it.
    label(m_scene, "A", {160, 240});
    picture(m_scene, kBoxFrame, {160, 240});
    EXPECT_EQ(onlyProblem(), "");
    m_scene->removeAllChildrenWithCleanup(true);
    label(m_scene, "ABCDEFGH", {160, 249});
    picture(m_scene, kBoxFrame, {160, 240});
    const std::string problem = onlyProblem();
    EXPECT_TRUE(says(problem, "is partly covered by test_box.png")) << problem;
}

TEST_F(LayoutCheckTest, TurnedLabelsOverlapByTheirGlyphsNotTheirBounds) {
    // Turned, the bounds of the two words cross while their letters keep apart.
    pollen::LabelBMFont* upper = label(m_scene, "あいうえおかきく", {160, 250});
    // The turn lifts the right end of the word. At x 200, 40 points from its centre, its middle
    // line is about 40 × tan 15° = 10.7 points higher, near y 261. IJ at y 247 stays some 14
    // points below that line; at 257 it is within 4 points and the letters meet.
    upper->setRotation(-15.f);
    pollen::LabelBMFont* lower = label(m_scene, "IJ", {200, 247});
    EXPECT_EQ(onlyProblem(), "");
    lower->setPosition(200, 257);
    EXPECT_TRUE(says(onlyProblem(), "lies over"));
}

TEST_F(LayoutCheckTest, TextUnderEightPointsIsTooSmallToRead) {
    struct Case {
        float scale;
        bool small;
    };
    // The limit of 8 points falls between the last two scales, so the text must be between 22.9
    // points (8 / 0.35) and 26.7 points (8 / 0.3) tall at full scale. Another font would need
    // other scales here.
    for (const Case& c : {Case{0.5f, false}, Case{0.35f, false}, Case{0.3f, true}}) {
        SCOPED_TRACE(c.scale);
        m_scene->removeAllChildrenWithCleanup(true);
        label(m_scene, "/ 5", {160, 240}, c.scale);
        EXPECT_EQ(says(onlyProblem(), "points tall"), c.small);
    }
}

TEST_F(LayoutCheckTest, AScrollingListCutsWhatItShows) {
    ScrollSprite* list = ScrollSprite::create();
    list->setViewSize(pollen::Size(100, 100));
    // The view's lower left corner is at this point, so it covers x 300 to 400, of which the
    // screen shows the part up to 320.
    list->setPosition(300, 100);  // the view runs past the right edge of the screen
    m_scene->addChild(list);
    // Cut off by the view (left of it) or wholly off the screen: not shown, not judged.
    label(list->getContainer(), "A", {10, 50});
    // With the list at (300, 100), A lands at (310, 150), inside both view and screen; B at (280,
    // 40), on the screen but outside the view; and C at (360, 150), inside the view but past the
    // screen's edge.
    label(list->getContainer(), "B", {-20, -60});
    label(list->getContainer(), "C", {60, 50});
    EXPECT_EQ(onlyProblem(), "");
    // Inside the view and across the screen's edge: partly outside.
    label(list->getContainer(), "DEF", {18, 30});
    EXPECT_TRUE(says(onlyProblem(), "label \"DEF\""));
}

TEST_F(LayoutCheckTest, TheRegionsFileIsReadAndAMalformedLineRefused) {
    const std::string path = m_dataDir + "/regions.txt";
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the reader opens the file.
    std::ofstream(path) << "# comment\n"
                           "game_dialog.png box 3.00 3.00 254.00 174.00 panel\n"
                           "game_pot_01_front.png text 22.32 27.60 19.81 6.47 HONEY\n"
                           "game_daily.png text 1 2 3 4 1日め\n";
    PaintedRegions regions;
    std::string error;
    // Asserted, as the lines below index into what was read and would mean nothing after a failed
    // read.
    ASSERT_TRUE(desktop::readPaintedRegions(path, regions, error)) << error;
    // One entry for each picture; the comment line adds none.
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_TRUE(regions["game_dialog.png"][0].isBox);
    // The four numbers are x, y, width and height, so the third one, 19.81, is the width.
    EXPECT_FLOAT_EQ(regions["game_pot_01_front.png"][0].rect.size.width, 19.81f);
    EXPECT_EQ(regions["game_daily.png"][0].what, "1日め");

    // Opening the file again replaces its contents, which makes the malformed line the first. The
    // error has to give that line's number, counted from 1, after the file's name.
    std::ofstream(path) << "game_dialog.png circle 1 2 3 4 x\n";
    EXPECT_FALSE(desktop::readPaintedRegions(path, regions, error));
    EXPECT_NE(error.find("regions.txt:1"), std::string::npos) << error;
    EXPECT_FALSE(desktop::readPaintedRegions(m_dataDir + "/none.txt", regions, error));
}

}  // namespace
