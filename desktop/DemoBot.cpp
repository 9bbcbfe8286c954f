#include "DemoBot.h"

#include <cstdio>
#include <memory>

#include "AppDelegate.h"
#include "Common/HNYCommonInfoEntity.h"
#include "Common/HNYGameManager.h"
#include "Common/HNYMoneyInfoEntity.h"
#include "Common/OsUtils.h"
#include "Data/BeeDataEntity.h"
#include "Data/BeeDataManager.h"
#include "Data/TreasureDataManager.h"
#include "DesktopUtils.h"
#include "Parts/BaseBeeSprite.h"
#include "SceneQuery.h"
#include "Scenes/HNYGameMainLayer.h"
#include "Scenes/HNYGameScene.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Director.h"
#include "core/Log.h"
#include "core/Node.h"
#include "core/Scene.h"

namespace desktop {
namespace {

constexpr int BEE_STATE_BACK = 7;
constexpr int BEE_STATE_WAITING = 8;

/// Taps the first visible node showing one of the frames; true when it tapped.
bool tapFirstShown(pollen::HeadlessHost& host, std::initializer_list<const char*> frames) {
    auto* scene = pollen::Director::getInstance()->getRunningScene();
    for (pollen::Node* node : visibleNodesInDrawingOrder(scene)) {
        std::string shown = node->getShownFrameName();
        for (const char* frame : frames) {
            if (shown != frame) continue;
            float x = 0, y = 0;
            nodeWorldCentre(node, x, y);
            host.touchDown(x, y);
            host.touchUp(x, y);
            return true;
        }
    }
    return false;
}

/// The released species with the highest id whose recipe the player can pay for now.
int bestAffordableSpecies() {
    auto* bees = BeeDataManager::sharedInstance();
    int best = 0;
    for (const auto& entry : bees->getList()) {
        auto* bee = static_cast<BeeDataEntity*>(entry.get());
        if (bee->getState() == BEE_DATA_STATE_LOCKED) continue;
        if (bee->checkRecipe()) best = bee->getId();
    }
    return best;
}

void tapBee(pollen::HeadlessHost& host, BaseBeeSprite* bee) {
    pollen::Vec2 p = bee->convertToWorldSpaceAR({0, 0});
    host.touchDown(p.x, p.y);
    host.touchUp(p.x, p.y);
}

DemoSummary summarise(int made, int collections) {
    DemoSummary s;
    auto* gm = HNYGameManager::sharedInstance();
    s.level = gm->getCommonEt()->getLevel();
    s.honey = gm->getMoneyEt()->getMoney();
    s.speciesFound = BeeDataManager::sharedInstance()->getCollectCount();
    s.itemsFound = TreasureDataManager::sharedInstance()->getCollectCount();
    s.buzzkinsMade = made;
    s.collections = collections;
    return s;
}

}  // namespace

DemoSummary playDemo(pollen::HeadlessHost& host, double minutes) {
    host.launch(std::make_unique<AppDelegate>());
    host.runFor(1.0);
    const int seconds = static_cast<int>(minutes * 60.0);
    int made = 0, collections = 0;
    for (int t = 0; t < seconds; ++t) {
        HNYGameScene* game = HNYGameScene::sharedInstance();
        auto* running = pollen::Director::getInstance()->getRunningScene();
        if (!game || running != game) {
            // Title and how-to: press start; dialogs: accept.
            tapFirstShown(host, {"zav_btn_start_u.png", "game_btn_ok_u.png"});
            host.runFor(1.0);
            continue;
        }
        tapFirstShown(host, {"game_btn_ok_u.png"});
        if (game->getTutorialType() != 0) game->endTutorial(game->getTutorialType());
        HNYGameMainLayer* field = game->getMainLayer();
        if (field) {
            if (int species = bestAffordableSpecies(); species > 0 && field->buyBee(species))
                ++made;
            // Copy: collecting removes buzzkins from the field's list.
            std::vector<pollen::RefPtr<BaseBeeSprite>> bees;
            for (const auto& bee : field->getBees()) bees.emplace_back(bee.get());
            for (const auto& bee : bees) {
                int state = bee->getState();
                if (state == BEE_STATE_WAITING) {
                    tapBee(host, bee.get());
                    ++collections;
                } else if (state < BEE_STATE_BACK) {
                    tapBee(host, bee.get());
                }
            }
        }
        host.runFor(1.0);
        if ((t + 1) % 300 == 0) {
            DemoSummary s = summarise(made, collections);
            pollen::log(
                "demo %d/%d min: level %d, honey %lld, species %d, items %d, made %d, collected %d",
                (t + 1) / 60, seconds / 60, s.level, s.honey, s.speciesFound, s.itemsFound,
                s.buzzkinsMade, s.collections);
        }
    }
    return summarise(made, collections);
}

int runDemo(const Options& options) {
    pollen::HeadlessHost host(headlessOptions(options));
    std::string error;
    if (!host.prepare(error)) {
        std::fprintf(stderr, "buzzkin: %s\n", error.c_str());
        return 2;
    }
    OsUtils::setSharedUtils(std::make_unique<DesktopUtils>());
    std::printf("demo: %.0f minutes of virtual play in %s\n", options.minutes,
                options.dataDir.c_str());
    DemoSummary s = playDemo(host, options.minutes);
    // Ends as `play` does when its window closes: the game goes to the background and saves.
    host.enterBackground();
    host.shutDown();
    OsUtils::setSharedUtils(nullptr);
    std::printf(
        "demo summary: level %d, honey %lld, species found %d, items found %d, buzzkins made %d, "
        "collections %d\n",
        s.level, s.honey, s.speciesFound, s.itemsFound, s.buzzkinsMade, s.collections);
    return 0;
}

}  // namespace desktop
