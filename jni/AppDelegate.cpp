/*
 * Brings the game from an empty director to its title scene, saves and halts it on the way to the
 * background, and starts it again on return. The launch order matters: the resolution step picks
 * the content folder before any picture is looked up by its bare name, the pages are preloaded
 * before sprite frames are read from the atlases, and the title scene comes last. The display zoom
 * is the one value kept here, and it counts only if it is set before the launch.
 */
#include "AppDelegate.h"

#include <iterator>
#include <string>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "Scenes/HNYTopScene.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/SpriteFrameCache.h"
#include "core/TextureCache.h"

namespace {

// Base names without extension: the launch adds ".png" for the page and ".plist" for its frames,
// so a new atlas is entered here once and is both preloaded and registered.
constexpr const char* ATLASES[] = {"zav_parts_1", "game_parts_1", "game_parts_2", "other_parts_1"};
// The title's background and its version label's font page.
constexpr const char* TITLE_PICTURES[] = {"top_bg.png", "fnt_version.png"};

float s_displayZoom = 1.f;

/// Design resolution, content scale and resource folder for the frame and the platform.
void chooseResolution(pollen::Director* director, pollen::GLView* view) {
    const pollen::Size frame = view->getFrameSize();
    const pollen::TargetPlatform platform = pollen::Application::getTargetPlatform();
    bool large = false;
    if (platform == pollen::TARGET_PLATFORM_IPHONE || platform == pollen::TARGET_PLATFORM_IPAD) {
        // Either side may be the long one, so the test holds in both orientations. A 640 x 1136
        // frame is exactly twice 320 x 568, so the exact fit does not distort it.
        if (frame.width == 1136.f || frame.height == 1136.f)
            view->setDesignResolutionSize(320, 568, pollen::RESOLUTION_POLICY_EXACT_FIT);
        else
            view->setDesignResolutionSize(320, 480, pollen::RESOLUTION_POLICY_SHOW_ALL);
        large = frame.width >= 640.f;
    } else {
        // Exact fit scales each axis on its own: a 1080 x 1920 frame is stretched 3.375 times
        // across and 4 times down. The frame width does not select the large art on this branch;
        // only the zoom can.
        view->setDesignResolutionSize(320, 480, pollen::RESOLUTION_POLICY_EXACT_FIT);
    }
    // An enlarged frame shows twice the pixels or more: the small art would only be blown up.
    if (s_displayZoom >= 2.f) large = true;
    // The factor and the folder follow the same flag, so 2 is set just when "hd" is searched.
    // Otherwise the director keeps the factor it had.
    if (large) director->setContentScaleFactor(2.f);
    pollen::FileUtils::getInstance()->setSearchResolutionsOrder({large ? "hd" : "sd"});
}

}  // namespace

void AppDelegate::setDisplayZoom(float zoom) {
    // Zero, a negative number and NaN all fail the comparison and become 1.
    s_displayZoom = zoom > 0.f ? zoom : 1.f;
}

std::vector<std::string> AppDelegate::launchPictures() {
    std::vector<std::string> pictures;
    for (const char* atlas : ATLASES) pictures.push_back(std::string(atlas) + ".png");
    pictures.insert(pictures.end(), std::begin(TITLE_PICTURES), std::end(TITLE_PICTURES));
    return pictures;
}

bool AppDelegate::applicationDidFinishLaunching() {
    pollen::Director* director = pollen::Director::getInstance();
    // The desktop host hands the director its own view; the phone uses the shared one.
    if (!director->getOpenGLView()) director->setOpenGLView(pollen::GLView::sharedOpenGLView());
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    chooseResolution(director, director->getOpenGLView());

    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // The login count below is read from the loaded records, so loading comes first.
    manager->loadAllData();
    // Never played on this device: the initial records are stored at once.
    if (manager->getCommonEt()->getLoginCnt() < 1) manager->saveAllData();

    HNYSoundManager::sharedInstance()->preloadSound();

    pollen::TextureCache::getInstance()->preloadImages(launchPictures());
    pollen::SpriteFrameCache* frames = pollen::SpriteFrameCache::getInstance();
    for (const char* atlas : ATLASES)
        frames->addSpriteFramesWithFile(std::string(atlas) + ".plist", std::string(atlas) + ".png");

    // Without a scene the launch reports failure and the director is given nothing to run.
    HNYTopScene* scene = HNYTopScene::create();
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    // Saved before anything else, since the system may end a background process without further
    // notice.
    manager->saveAllData();
    pollen::log("全データを保存しました。(Background)");
    manager->submitRankData();
    manager->stopAnimation(kControlTypeBackground);
    HNYSoundManager::sharedInstance()->pauseAudioForHome();
}

void AppDelegate::applicationWillEnterForeground() {
    HNYGameManager* manager = HNYGameManager::sharedInstance();
    manager->getCommonEt()->updateLastPlayTime();
    manager->startAnimation(kControlTypeBackground);
    HNYSoundManager::sharedInstance()->resumeAudioForHome();
    pollen::NotificationCenter::getInstance()->postNotification(NOTIFICATION_ENTER_FOREGROUND);
}
