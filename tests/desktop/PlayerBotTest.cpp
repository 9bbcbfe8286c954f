// The player bot on the headless host: it follows the first-play tutorial to its end through
// the game's own buttons, takes the daily gift, buys in the shop (what it counts is what the
// records hold), and restarts a nest that has run out of honey with a honey pack.
#include <memory>

#include "../game/GameTestFixture.h"
#include "AppDelegate.h"
#include "CommandLine.h"
#include "Common/HNYCommonInfoEntity.h"
#include "Common/HNYMoneyInfoEntity.h"
#include "DesktopUtils.h"
#include "NativeInit.h"
#include "PlayerBot.h"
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
    // A returning player past the tutorial and today's gift, down to 5 honey with 3 diamonds.
    common()->setTutorialType(TUTORIAL_TYPE_FIRST);
    common()->updateLoginTime();
    HNYMoneyInfoEntity* honey = HNYGameManager::sharedInstance()->getMoneyEt();
    ASSERT_TRUE(honey->useMoney(honey->getMoney() - 5));
    m_bot->play(30);
    EXPECT_EQ(m_bot->tally().honeyPacks, 1);
    EXPECT_EQ(HNYGameManager::sharedInstance()->getDiamondEt()->getMoney(), 2);
    EXPECT_GT(m_bot->tally().buzzkinsMade, 0);
}

}  // namespace
