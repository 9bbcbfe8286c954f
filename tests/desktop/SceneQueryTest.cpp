// How scripts see the node tree: paths, frames shown, and property matching.
#include "SceneQuery.h"

#include <gtest/gtest.h>

#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/Scene.h"
#include "core/Sprite.h"
#include "core/SpriteFrame.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"

namespace {

// Registers one small frame, card_u.png, and keeps a retained scene that the tests fill with
// menus, cards and sprites.
class SceneQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two by two pixels of four bytes each make the 16 bytes.
        auto* texture = pollen::Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(16, 255));
        pollen::SpriteFrameCache::getInstance()->addSpriteFrame(
            pollen::SpriteFrame::createWithPixels(texture, {0, 0, 2, 2}), "card_u.png");
        scene = pollen::Scene::create();
        scene->retain();
    }
    void TearDown() override {
        scene->release();
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    // Each card is a menu item with a sprite as its image, so two nodes in the tree show the same
    // frame.
    pollen::MenuItemSprite* addCard(pollen::Menu* menu) {
        auto* card = pollen::MenuItemSprite::create(
            pollen::Sprite::createWithSpriteFrameName("card_u.png"), nullptr);
        menu->addChild(card);
        return card;
    }
    pollen::Scene* scene = nullptr;
};

TEST_F(SceneQueryTest, AMenuItemAndItsImageCountAsOneShownFrame) {
    auto* menu = pollen::Menu::create();
    // The menu gets the tag 7, by which the path test finds it.
    scene->addChild(menu, 0, 7);
    auto* first = addCard(menu);
    auto* second = addCard(menu);
    std::vector<pollen::Node*> shown;
    for (pollen::Node* node : desktop::visibleNodesInDrawingOrder(scene))
        if (desktop::showsFrame(node, "card_u.png")) shown.push_back(node);
    // Two cards hold four nodes that show the frame, yet the result has to be the two items, in
    // drawing order. Counting the inner images as well would make a script's second match the
    // first card again.
    EXPECT_EQ(shown, (std::vector<pollen::Node*>{first, second}));
    // A plain sprite showing the frame counts on its own.
    auto* sprite = pollen::Sprite::createWithSpriteFrameName("card_u.png");
    scene->addChild(sprite);
    EXPECT_TRUE(desktop::showsFrame(sprite, "card_u.png"));
}

TEST_F(SceneQueryTest, PathsByTagOrderAndClass) {
    auto* menu = pollen::Menu::create();
    scene->addChild(menu, 0, 7);
    auto* card = addCard(menu);
    std::string error;
    // A path is split at slashes. A bare number picks a child by tag, # with a number picks by
    // order from 0, and @ picks by class name, so both paths lead to the same card.
    EXPECT_EQ(desktop::resolveNodePath(scene, "7/#0", error), card);
    EXPECT_EQ(desktop::resolveNodePath(scene, "@Menu/@MenuItemSprite", error), card);
    EXPECT_EQ(desktop::resolveNodePath(scene, "7/#5", error), nullptr);
    // A step that finds nothing gives null, and the error names that step so a script's writer can
    // see where the path broke.
    EXPECT_NE(error.find("#5"), std::string::npos);
}

TEST(NodeProperties, NumbersMatchWithinAHundredth) {
    // The difference of 0.004 is within the tolerance and 0.02 is not. Colours are compared part
    // by part, so a list with two parts does not match one with three.
    EXPECT_TRUE(desktop::propertyMatches("x", "120.00", "120.004"));
    EXPECT_FALSE(desktop::propertyMatches("x", "120.00", "120.02"));
    EXPECT_TRUE(desktop::propertyMatches("color", "255,51,51", "255,51,51"));
    EXPECT_FALSE(desktop::propertyMatches("color", "255,51,51", "255,51"));
    EXPECT_TRUE(desktop::propertyMatches("text", "ハニー", "ハニー"));
}

}  // namespace
