// The application object's launch, background and foreground steps, and the two paths of the
// native init, on the headless host.
#include <filesystem>

#include "../game/GameTestFixture.h"
#include "AppDelegate.h"
#include "CommandLine.h"
#include "DesktopUtils.h"
#include "NativeInit.h"
#include "Scenes/HNYGameScene.h"
#include "backend/headless/HeadlessHost.h"
#include "core/Application.h"
#include "core/BMFontConfiguration.h"
#include "core/FileUtils.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "core/SkeletonData.h"
#include "core/SpriteFrameCache.h"
#include "core/Texture2D.h"
#include "core/TextureCache.h"

namespace {

namespace fs = std::filesystem;

// Each test starts from a reset director and its own DesktopUtils. SetUp launches nothing, because
// the tests differ in what must be arranged before a launch; most call launch(), while the zoom
// and native-init tests go their own way.
class AppLifecycleTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        auto utils = std::make_unique<desktop::DesktopUtils>();
        // The raw pointer is taken before the move, since the unique_ptr is null afterwards.
        m_utils = utils.get();
        OsUtils::setSharedUtils(std::move(utils));
    }
    void TearDown() override {
        // NativeInit and the director are reached statically and outlive the test, so what one
        // test started is cleared here before the base fixture goes down.
        NativeInit::reset();
        pollen::Director::getInstance()->reset();
        pollen::Director::getInstance()->setOpenGLView(nullptr);
        GameTestFixture::TearDown();
    }

    /// A host on this test's data folder, launched with the game's application object.
    std::unique_ptr<pollen::HeadlessHost> launch() {
        // The order matters: the clock is set before launch so that the application reads
        // kStartTime while starting, and one frame is run so that callers get a game already in
        // its loop.
        desktop::Options options;
        options.dataDir = m_dataDir;
        auto host = std::make_unique<pollen::HeadlessHost>(desktop::headlessOptions(options));
        std::string error;
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function. A
        // failed prepare is recorded and the launch still goes on.
        EXPECT_TRUE(host->prepare(error)) << error;
        host->clock().setSeconds(kStartTime);
        host->launch(std::make_unique<AppDelegate>());
        host->runFrame();
        return host;
    }

    // Not owned: OsUtils holds the object after SetUp, so this must not be deleted or used once
    // the shared utils are replaced.
    desktop::DesktopUtils* m_utils = nullptr;
};

TEST_F(AppLifecycleTest, BackgroundSavesSubmitsAndStopsInThatOrder) {
    auto host = launch();
    // Drops the lines of the launch, so that only what going to the background logs can match
    // below.
    m_log.clear();
    host->enterBackground();
    const std::vector<std::string> order = {
        "全データが保存されました。", "全データを保存しました。(Background)", "stopAnimation(1)"};
    // Counts how many expected lines were found in order, with other lines allowed between them.
    // If the animation stopped before the two saves, its line would be passed over while at is 0,
    // the saves would raise at to 2, and the check for 3 would fail.
    size_t at = 0;
    for (const auto& line : m_log)
        if (at < order.size() && line.find(order[at]) != std::string::npos) ++at;
    EXPECT_EQ(at, order.size());
    bool submitted = false;
    // The size is tested before the elements are read, since other recorded calls carry fewer
    // arguments. The score travels as text, hence the comparison with "200".
    for (const auto& c : m_utils->takeCalls())
        submitted |= c.name == "submitRankData" && c.args.size() == 2 &&
                     c.args[0] == "vo.zorava.buzzkin.totalHoney" && c.args[1] == "200";
    EXPECT_TRUE(submitted);
    EXPECT_FALSE(pollen::Director::getInstance()->isAnimating());
    host->shutDown();
}

TEST_F(AppLifecycleTest, TheForegroundNoticeComesAfterThePlayClockAndTheFramesAreBack) {
    auto host = launch();
    host->enterBackground();
    // Time has to pass here; otherwise a play time left from the launch could equal the current
    // one and the comparison below would show nothing.
    host->away(600);
    bool posted = false;
    long playClockAtPost = 0;
    bool animatingAtPost = false;
    // The state is copied inside the observer because the order is what counts. Read after
    // enterForeground returns, both values would look right even if the notice had gone out first.
    // The lambda refers to locals, so it may only run while this test does.
    pollen::NotificationCenter::getInstance()->addObserver(
        NOTIFICATION_ENTER_FOREGROUND, [&](pollen::Ref*) {
            posted = true;
            playClockAtPost = HNYGameManager::sharedInstance()->getCommonEt()->lastPlayTime;
            animatingAtPost = pollen::Director::getInstance()->isAnimating();
        });
    host->enterForeground();
    EXPECT_TRUE(posted);
    EXPECT_EQ(playClockAtPost, static_cast<long>(host->clock().now().seconds));
    EXPECT_TRUE(animatingAtPost);
    host->shutDown();
}

TEST_F(AppLifecycleTest, AnAdvertisementKeepsTheFramesStoppedAcrossAForeground) {
    auto host = launch();
    // The advertisement opens before the game leaves, so two reasons to stop the frames overlap.
    // Coming back removes only one of them, and closing the advertisement starts the frames again.
    m_utils->showAdsInterstitial(ADS_INTERSTITIAL_TYPE_TITLE);
    host->enterBackground();
    host->enterForeground();
    EXPECT_FALSE(pollen::Director::getInstance()->isAnimating());
    std::string error;
    ASSERT_TRUE(m_utils->closeAds(error));
    EXPECT_TRUE(pollen::Director::getInstance()->isAnimating());
    host->shutDown();
}

/// Counts its launches; stands in for the game in the native-init tests.
class CountingApp : public pollen::Application {
public:
    // The count lives in the test and not in the object, because the factory gives the application
    // away and the test keeps no typed pointer to it.
    explicit CountingApp(int& launches) : m_launches(launches) {}
    bool applicationDidFinishLaunching() override {
        ++m_launches;
        pollen::Director::getInstance()->setOpenGLView(pollen::GLView::sharedOpenGLView());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    int& m_launches;
};

TEST_F(AppLifecycleTest, EveryPictureDecodedAheadIsInUseOnceItsScreenIsBuilt) {
    // From empty caches, so that nothing is held from an earlier test.
    pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Fonts, skeletons and atlas frames hold textures too. One left in its cache would count as a
    // user of the picture and hide that the new screen doesn't use it.
    pollen::BMFontConfiguration::purgeCache();
    pollen::SkeletonData::purgeCache();
    pollen::TextureCache::getInstance()->removeAllTextures();
    // Held by someone besides the cache: a sprite, an atlas frame, a font or a skeleton.
    auto expectInUse = [](const std::vector<std::string>& pictures) {
        for (const std::string& picture : pictures) {
            SCOPED_TRACE(picture);
            pollen::Texture2D* texture =
                pollen::TextureCache::getInstance()->textureForKey(picture);
            // A fatal failure leaves only this lambda: the rest of the list is skipped, but the
            // test goes on.
            ASSERT_NE(texture, nullptr);
            // The cache itself accounts for one reference. A picture decoded ahead and never used
            // stays at 1 and fails; one sprite showing it makes 2.
            EXPECT_GT(texture->getReferenceCount(), 1u);
        }
    };
    for (bool firstPlay : {true, false}) {
        SCOPED_TRACE(firstPlay ? "first play" : "returning player");
        auto host = launch();
        expectInUse(AppDelegate::launchPictures());
        // Set after the launch but before the game scene is created, so that the scene is built
        // for a player who has been here before.
        if (!firstPlay) {
            HNYCommonInfoEntity* common = HNYGameManager::sharedInstance()->getCommonEt();
            common->updateLoginTime();
            common->setTutorialType(TUTORIAL_TYPE_FIRST);
        }
        pollen::Director::getInstance()->replaceScene(HNYGameScene::createSharedInstance());
        // The replaced scene takes over with the next frame, so the pictures are checked only
        // after it.
        host->runFrame();
        expectInUse({std::begin(HNYGameScene::PICTURES), std::end(HNYGameScene::PICTURES)});
        // Without this the shared scene would live on past its host and into the second round.
        HNYGameScene::clearSharedInstance();
        host->shutDown();
        resetSingletons();
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        pollen::BMFontConfiguration::purgeCache();
        pollen::SkeletonData::purgeCache();
        pollen::TextureCache::getInstance()->removeAllTextures();
    }
}

// The desktop window shows the phone's frame enlarged: from a zoom of 2 its pixels call for the
// large content, as a retina phone's do.
TEST_F(AppLifecycleTest, TheLargeContentIsTakenWhereTheFrameShowsTwiceThePixels) {
    struct Case {
        pollen::TargetPlatform platform;
        int width, height;
        float zoom;
        const char* folder;
        float contentScale;
    };
    // At zoom 2 a frame 320 wide covers 640 pixels and takes "hd". Zoom 3 still gives a scale of
    // 2, so the scale doesn't grow with the zoom. The 1080x1920 row stays at "sd": on Android a
    // large frame alone is not enough.
    const Case cases[] = {
        {pollen::TARGET_PLATFORM_ANDROID, 320, 480, 1.f, "sd", 1.f},
        {pollen::TARGET_PLATFORM_ANDROID, 320, 480, 2.f, "hd", 2.f},
        {pollen::TARGET_PLATFORM_ANDROID, 1080, 1920, 1.f, "sd", 1.f},
        {pollen::TARGET_PLATFORM_IPHONE, 320, 480, 1.f, "sd", 1.f},
        {pollen::TARGET_PLATFORM_IPHONE, 320, 480, 3.f, "hd", 2.f},
        {pollen::TARGET_PLATFORM_IPHONE, 640, 960, 1.f, "hd", 2.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at zoom " << c.zoom);
        // Platform and zoom are static settings read during the launch, so both come before it.
        pollen::Application::setTargetPlatform(c.platform);
        AppDelegate::setDisplayZoom(c.zoom);
        desktop::Options options;
        options.dataDir = m_dataDir;
        options.frameWidth = c.width;
        options.frameHeight = c.height;
        pollen::HeadlessHost host(desktop::headlessOptions(options));
        std::string error;
        ASSERT_TRUE(host.prepare(error)) << error;
        host.launch(std::make_unique<AppDelegate>());
        host.runFrame();
        EXPECT_EQ(pollen::FileUtils::getInstance()->getSearchResolutionsOrder(),
                  std::vector<std::string>{c.folder});
        EXPECT_FLOAT_EQ(pollen::Director::getInstance()->getContentScaleFactor(), c.contentScale);
        // The game's own scale is half the content scale: 0.5 with "sd" and 1 with "hd".
        EXPECT_FLOAT_EQ(HNYGameManager::sharedInstance()->getScale(), c.contentScale * 0.5f);
        host.shutDown();
        resetSingletons();
        pollen::SpriteFrameCache::getInstance()->removeSpriteFrames();
        pollen::TextureCache::getInstance()->removeAllTextures();
    }
    // Static settings outlast the test, so the later ones get zoom 1 and Android back.
    AppDelegate::setDisplayZoom(1.f);
    pollen::Application::setTargetPlatform(pollen::TARGET_PLATFORM_ANDROID);
}

TEST_F(AppLifecycleTest, NativeInitStartsOnceThenOnlyReloadsTheGraphics) {
    pollen::Director::getInstance()->setOpenGLView(nullptr);
    int launches = 0;
    int comeBacks = 0;
    pollen::NotificationCenter::getInstance()->addObserver(EVENT_COME_TO_FOREGROUND,
                                                           [&](pollen::Ref*) { ++comeBacks; });
    auto factory = [&] { return std::make_unique<CountingApp>(launches); };

    // A surface without width is refused before the factory's application is launched, and the
    // refusal doesn't stop a later init from starting normally.
    NativeInit::init(0, 800, factory);
    EXPECT_EQ(launches, 0);
    EXPECT_EQ(NativeInit::getApplication(), nullptr);
    EXPECT_TRUE(hasLog("NativeInit: surface 0 x 800 refused"));

    NativeInit::init(480, 800, factory);
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(comeBacks, 0);
    EXPECT_NE(NativeInit::getApplication(), nullptr);
    EXPECT_FLOAT_EQ(pollen::GLView::sharedOpenGLView()->getFrameSize().width, 480.f);
    EXPECT_FLOAT_EQ(pollen::GLView::sharedOpenGLView()->getFrameSize().height, 800.f);

    // A second init and a recreated context each post the come-to-foreground event, giving 2,
    // while launches stays at 1.
    NativeInit::init(480, 800, factory);
    NativeInit::contextRecreated();
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(comeBacks, 2);
}

}  // namespace
