// The player bot on the headless host: it follows the first-play tutorial to its end through
// the game's own buttons, takes the daily gift, buys in the shop (what it counts is what the
// records hold), and restarts a nest that has run out of honey with a honey pack. And the long
// frames the balance simulation runs between touches keep a trip about as long as the phone's.
#include <memory>

#include "../game/GameTestFixture.h"
#include "AppDelegate.h"
#include "CommandLine.h"
#include "Common/HNYCommonInfoEntity.h"
#include "Common/HNYMoneyInfoEntity.h"
#include "DesktopUtils.h"
#include "NativeInit.h"
#include "Parts/BaseBeeSprite.h"
#include "PlayerBot.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameScene.h"
#include "Scenes/HNYTutorialLayer.h"
#include "backend/headless/HeadlessHost.h"

namespace {

class PlayerBotTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        auto utils = std::make_unique<desktop::DesktopUtils>();
        m_utils = utils.get();
        OsUtils::setSharedUtils(std::move(utils));
        desktop::Options options;
        options.dataDir = m_dataDir;
        m_host = std::make_unique<pollen::HeadlessHost>(desktop::headlessOptions(options));
        std::string error;
        ASSERT_TRUE(m_host->prepare(error)) << error;
        m_host->clock().setSeconds(kStartTime);
        m_bot = std::make_unique<desktop::PlayerBot>(*m_host, m_utils);
    }
    void TearDown() override {
        m_bot.reset();
        m_host->shutDown();
        m_host.reset();
        NativeInit::reset();
        pollen::Director::getInstance()->reset();
        pollen::Director::getInstance()->setOpenGLView(nullptr);
        GameTestFixture::TearDown();
    }

    /// A returning player past the tutorial and today's gift.
    static void returningPlayer() {
        common()->setTutorialType(TUTORIAL_TYPE_FIRST);
        common()->updateLoginTime();
    }
    double now() const {
        const pollen::TimeValue t = m_host->clock().now();
        return static_cast<double>(t.seconds) + t.microseconds * 1e-6;
    }

    static HNYCommonInfoEntity* common() { return HNYGameManager::sharedInstance()->getCommonEt(); }

    desktop::DesktopUtils* m_utils = nullptr;
    std::unique_ptr<pollen::HeadlessHost> m_host;
    std::unique_ptr<desktop::PlayerBot> m_bot;
};

TEST_F(PlayerBotTest, FollowsTheFirstTutorialToItsEndAndTakesTheDailyGift) {
    m_bot->play(3 * 60);
    HNYGameScene* game = HNYGameScene::sharedInstance();
    ASSERT_NE(game, nullptr);
    // Steps move on only on their own events, one after the other; past the last one the
    // overlay is gone.
    EXPECT_EQ(game->getTutorialType(), TUTORIAL_TYPE_FIRST);
    EXPECT_EQ(game->getTutorialStep(), HNYGameScene::TUTORIAL_LAST_STEP + 1);
    EXPECT_FALSE(game->getTutorialLayer()->isVisible());
    EXPECT_TRUE(hasLog("ログイン回数：1"));
    EXPECT_EQ(m_bot->tally().giftsTaken, 1);
    EXPECT_EQ(common()->getDiamondPiece(), 1);
    EXPECT_GE(m_bot->tally().buzzkinsMade, 3);
    EXPECT_GE(common()->getLevel(), 2);
}

TEST_F(PlayerBotTest, WhatItCountsAsBoughtIsWhatTheRecordsHold) {
    m_bot->setIdleFrameSeconds(0.5);
    m_bot->play(25 * 60);
    const desktop::BotTally& bought = m_bot->tally();
    EXPECT_GT(bought.rooms, 0);
    EXPECT_GT(bought.nestLevels, 0);
    EXPECT_EQ(common()->getRoom(), 3 + bought.rooms);
    EXPECT_EQ(common()->getNestLevel(), 1 + bought.nestLevels);
    EXPECT_EQ(common()->getGroundLevel(), 1 + bought.flowerFieldLevels);
    // Each went through the shop's confirmation dialog, which saves the purchase at once.
    reopenStore();
    EXPECT_EQ(pollen::UserDefault::getInstance()->getIntegerForKey("room", 0), common()->getRoom());
}

TEST_F(PlayerBotTest, ANestWithoutHoneyOrBuzzkinsIsRestartedWithAHoneyPack) {
    // Down to 5 honey, with 3 diamonds.
    returningPlayer();
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    ASSERT_TRUE(honey->useMoney(honey->getMoney() - 5));
    m_bot->play(30);
    EXPECT_EQ(m_bot->tally().honeyPacks, 1);
    EXPECT_EQ(HNYGameManager::sharedInstance()->getDiamondEt()->getMoney(), 2);
    EXPECT_GT(m_bot->tally().buzzkinsMade, 0);
}

TEST_F(PlayerBotTest, FramesOfHalfASecondKeepATripAboutAsLongAsFramesOfASixtieth) {
    returningPlayer();
    m_bot->play(5);
    ASSERT_TRUE(m_bot->isInGame());
    HNYGameMainLayer* field = HNYGameScene::sharedInstance()->getMainLayer();
    // From the making of a コバズキン to its arrival at its waiting spot, then collected.
    auto tripSeconds = [&](double frameSeconds) {
        EXPECT_TRUE(field->buyBee(1));
        pollen::RefPtr<BaseBeeSprite> bee(field->getBees().back().get());
        const double start = now();
        while (bee->getState() < BEE_STATE_COLLECTED && now() - start < 120)
            m_host->runFor(frameSeconds, frameSeconds);
        const double seconds = now() - start;
        const pollen::Vec2 at = bee->convertToWorldSpaceAR(pollen::Vec2(0.f, 0.f));
        m_host->touchDown(at.x, at.y);
        m_host->touchUp(at.x, at.y);
        m_host->runFor(5);
        return seconds;
    };
    const double phone = tripSeconds(pollen::HeadlessHost::FRAME_SECONDS);
    const double simulation = tripSeconds(0.5);
    EXPECT_GT(phone, 20.0);  // the species' interval, then the flight to the spot
    // Only the ends of the four flights wait for the next frame (and this loop for its own).
    EXPECT_GE(simulation, phone - 0.5);
    EXPECT_LE(simulation, phone + 4 * 0.5);
}

}  // namespace
