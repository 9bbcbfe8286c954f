// The desktop's stand-in for the phone's Java side: recorded requests, pending answers, the
// posts folder, the ranking file and the window mode.
#include "DesktopUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../game/GameTestFixture.h"
#include "Common/NotificationDialogValue.h"
#include "Common/PurchaseResultValue.h"
#include "Data/DiaBuyDataEntity.h"
#include "Data/DiaBuyDataManager.h"
#include "core/Application.h"
#include "core/Scene.h"

namespace {

namespace fs = std::filesystem;
using desktop::DesktopUtils;
using desktop::RecordedCall;

// A file that can't be opened gives an empty string, so a missing file shows up as a failed
// comparison with the expected text.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drives DesktopUtils directly, without a host: a test makes a request, gives the answer itself,
// and looks at the recorded calls, the posted notices or the files in the data folder.
class DesktopUtilsTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        pollen::Director::getInstance()->reset();
        auto utils = std::make_unique<DesktopUtils>();
        // Kept before the move empties the unique_ptr; OsUtils owns the object from then on.
        m_utils = utils.get();
        OsUtils::setSharedUtils(std::move(utils));
    }
    void TearDown() override {
        pollen::Director::getInstance()->reset();
        // The platform is a static setting that one test switches to iPhone, so it is put back for
        // the tests that follow.
        pollen::Application::setTargetPlatform(pollen::TARGET_PLATFORM_ANDROID);
        GameTestFixture::TearDown();
    }

    /// Keeps the object of each post of `name`.
    void observe(const std::string& name) {
        // The object is kept in a RefPtr, which holds a reference, so a test can still examine it
        // after the poster has let go.
        pollen::NotificationCenter::getInstance()->addObserver(
            name, [this](pollen::Ref* object) { m_posted.push_back(object); });
    }

    /// Names of the calls since the last take, with their arguments joined by '|'.
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        // Taking the calls also empties the record, so each use sees only what came since the one
        // before. A call with no arguments is its bare name; a dialog becomes
        // "showDialog|t|m|y|n|3".
        for (const RecordedCall& c : m_utils->takeCalls()) {
            std::string line = c.name;
            for (const auto& a : c.args) line += "|" + a;
            out.push_back(line);
        }
        return out;
    }

    fs::path data() const { return fs::path(m_dataDir); }

    DesktopUtils* m_utils = nullptr;
    std::vector<pollen::RefPtr<pollen::Ref>> m_posted;
};

TEST_F(DesktopUtilsTest, EveryRequestIsRecordedUnderItsJavaName) {
    m_utils->showRankView();
    m_utils->showReviewView();
    m_utils->startPurchase("vo.zorava.buzzkin.charge2");
    m_utils->showAdsWall();
    m_utils->showRewardView();
    m_utils->showMyBanner();
    m_utils->hideMyBanner();
    m_utils->showAdsIcon(2);
    m_utils->hideAdsIcon(0);
    m_utils->showAdsInterstitial(ADS_INTERSTITIAL_TYPE_TITLE);
    m_utils->showAlert("ok");
    m_utils->showDialog("t", "m", "y", "n", 3);
    m_utils->submitRankData("board", "12");
    // On the desktop this only notes the wish to exit. The process goes on, which lets the test
    // check the flag afterwards.
    m_utils->runExit();
    // Numbers are recorded as text. The interstitial's type is not among the arguments, so its
    // line is the name alone.
    EXPECT_EQ(calls(),
              (std::vector<std::string>{
                  "showRankView", "showReviewView", "startPurchase|vo.zorava.buzzkin.charge2",
                  "showAdsWall", "showRewardView", "showMyBanner", "hideMyBanner", "showAdsIcon|2",
                  "hideAdsIcon|0", "showAdsInterstitial", "showAlert|ok", "showDialog|t|m|y|n|3",
                  "submitRankData|board|12", "runExit"}));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(m_utils->isExitRequested());
}

TEST_F(DesktopUtilsTest, ThePlatformOptionDecidesIosAndTheNetworksStayAndroids) {
    EXPECT_FALSE(m_utils->isIos());
    // The platform changes after the object was made, so isIos has to ask for it on each call and
    // not remember it.
    pollen::Application::setTargetPlatform(pollen::TARGET_PLATFORM_IPHONE);
    EXPECT_TRUE(m_utils->isIos());
    // Indexed by network type: 1 and 3 are on, and 0, 2 and 4 are off, even while the platform is
    // iPhone.
    const bool enabled[] = {false, true, false, true, false};
    for (int type = 0; type <= 4; ++type) EXPECT_EQ(m_utils->snsEnable(type), enabled[type]);
    EXPECT_EQ(m_utils->getPurchaseGetinfoState(), DesktopUtils::SANDBOX_GETINFO_STATE);
}

// --- Answers a script gives ----------------------------------------------------------------

TEST_F(DesktopUtilsTest, EachAnswerNeedsSomethingPending) {
    // Nothing has been requested yet, so each answer returns false and writes its own reason. The
    // one string is reused, and each comparison shows that it was overwritten.
    std::string error;
    EXPECT_FALSE(m_utils->answerDialog(true, error));
    EXPECT_EQ(error, "no native dialog is open");
    EXPECT_FALSE(m_utils->endPurchase(true, error));
    EXPECT_EQ(error, "no purchase is running");
    EXPECT_FALSE(m_utils->closeSnsPost(error));
    EXPECT_EQ(error, "no social post is open");
    EXPECT_FALSE(m_utils->closeAds(error));
    EXPECT_EQ(error, "no advertisement is showing");
}

TEST_F(DesktopUtilsTest, ADialogAnswerIsPostedOnceWithTheDialogsTag) {
    observe(NOTIFICATION_RESULT_DIALOG);
    m_utils->showDialog("t", "m", "y", "n", 10001);
    std::string error;
    ASSERT_TRUE(m_utils->answerDialog(true, error));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(m_posted.size(), 1u);
    auto* value = dynamic_cast<NotificationDialogValue*>(m_posted[0].get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getTag(), 10001);
    EXPECT_TRUE(value->getIsOk());
    // The first answer used up the pending dialog, so a second one is refused even though it says
    // something else.
    EXPECT_FALSE(m_utils->answerDialog(false, error));
}

TEST_F(DesktopUtilsTest, APurchaseEndsWithItsProductAndOutcome) {
    observe(NOTIFICATION_END_PURCHASE);
    // Read before the purchase so that the gain is checked as a difference, whatever amount the
    // game starts with.
    const int diamonds = HNYGameManager::sharedInstance()->getDiamondEt()->getMoney();
    m_utils->startPurchase("vo.zorava.buzzkin.charge3");
    std::string error;
    ASSERT_TRUE(m_utils->endPurchase(true, error));
    ASSERT_EQ(m_posted.size(), 1u);
    auto* result = dynamic_cast<PurchaseResultValue*>(m_posted[0].get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getProductId(), "vo.zorava.buzzkin.charge3");
    EXPECT_TRUE(result->getIsSuccess());
    // The product decides the amount: charge3 brings 70 diamonds, where charge1 brings 5 in the
    // window test below. Ending the purchase also clears it, so the repeat fails.
    EXPECT_EQ(HNYGameManager::sharedInstance()->getDiamondEt()->getMoney(), diamonds + 70);
    EXPECT_FALSE(m_utils->endPurchase(true, error));
}

TEST_F(DesktopUtilsTest, ClosingThePostGivesTheGiftAndClosingTheAdvertisementResumes) {
    m_utils->postSns(1, "hello", "");
    std::string error;
    // Throws away the record of the post itself, leaving only the gift's alert for the comparison
    // after closing.
    calls();
    ASSERT_TRUE(m_utils->closeSnsPost(error));
    EXPECT_EQ(calls(), std::vector<std::string>{"showAlert|ダイヤのかけら×1を受け取りました。"});

    m_utils->showAdsInterstitial(ADS_INTERSTITIAL_TYPE_TITLE);
    // Showing an advertisement stops the game at once, and only closing it starts the game again.
    EXPECT_FALSE(HNYGameManager::sharedInstance()->getIsAnimating());
    ASSERT_TRUE(m_utils->closeAds(error));
    EXPECT_TRUE(HNYGameManager::sharedInstance()->getIsAnimating());

    ASSERT_TRUE(m_utils->reward(true, 30, error));
    // A total and not a difference: the 30 of the reward on top of the 200 held before.
    EXPECT_EQ(HNYGameManager::sharedInstance()->getMoneyEt()->getMoney(), 230);
}

// --- Files ---------------------------------------------------------------------------------

TEST_F(DesktopUtilsTest, PostsAreWrittenWithACopyOfTheScreenshot) {
    const fs::path shot = data() / "screenshot.jpg";
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the first post copies them.
    std::ofstream(shot) << "jpeg bytes";
    m_utils->postSns(1, "一回目", shot.string());
    m_utils->postSns(3, "二回目", shot.string());
    // Posts are numbered from 1 with three digits, and the text and its picture share the number.
    // The first line of the text is the network, twitter for type 1 and line for type 3.
    EXPECT_EQ(readFile(data() / "posts/post-001.txt"), "twitter\n一回目\n");
    EXPECT_EQ(readFile(data() / "posts/post-002.txt"), "line\n二回目\n");
    EXPECT_EQ(readFile(data() / "posts/post-001.jpg"), "jpeg bytes");
    EXPECT_EQ(readFile(data() / "posts/post-002.jpg"), "jpeg bytes");
}

TEST_F(DesktopUtilsTest, OnlyPicturesInsideTheDataFolderAreCopied) {
    // The file lies beside the data folder, yet its path begins with the same characters, so
    // comparing the start of the text would not tell inside from outside.
    const fs::path outside = fs::path(m_dataDir + "-outside.jpg");
    std::ofstream(outside) << "secret";
    // The second path starts in the data folder and climbs out through "..", so it has to be
    // resolved before it is judged. The last one is a post without a picture.
    const std::string paths[] = {outside.string(), m_dataDir + "/../" + outside.filename().string(),
                                 "/etc/hostname", ""};
    for (const auto& path : paths) m_utils->postSns(2, "x", path);
    for (int i = 1; i <= 4; ++i) {
        // A refused picture doesn't stop the post: the text is written and takes its number all
        // the same.
        EXPECT_TRUE(fs::exists(data() / pollen::stringFormat("posts/post-%03d.txt", i)));
        EXPECT_FALSE(fs::exists(data() / pollen::stringFormat("posts/post-%03d.jpg", i)));
    }
    // It is outside the data folder, so it is removed here by hand.
    fs::remove(outside);
}

TEST_F(DesktopUtilsTest, TheRankingKeepsTheBestScoreOfEachBoard) {
    const struct {
        const char* board;
        const char* score;
    } submissions[] = {{"honey", "200"}, {"honey", "1500"},   {"honey", "900"},    {"other", "7"},
                       {"honey", "abc"}, {"bad\tboard", "5"}, {"bad\nboard", "5"}, {"honey", "-3"}};
    // For honey, 1500 replaces 200 and 900 is passed over; "abc" and "-3" don't count as scores. A
    // tab or a line break in a board name is refused, because the file uses them to separate
    // fields and rows.
    for (const auto& s : submissions) m_utils->submitRankData(s.board, s.score);
    EXPECT_EQ(m_utils->rankingScore("honey"), "1500");
    EXPECT_EQ(m_utils->rankingScore("other"), "7");
    EXPECT_EQ(readFile(data() / "ranking.txt"), "honey\t1500\nother\t7\n");
}

TEST_F(DesktopUtilsTest, TheRankingButtonShowsTheRankingKept) {
    std::vector<std::string> shown;
    // The hook is set before the window mode is switched on, so the empty list below shows that
    // the mode, and not a missing hook, held the box back.
    m_utils->setRankingHook([&](const std::string& title, const std::string& message) {
        shown.push_back(title + "|" + message);
    });
    m_utils->showRankView();
    EXPECT_TRUE(hasLog("ランキング: まだ記録がありません。"));
    EXPECT_TRUE(shown.empty());  // a script reads the log; only a window shows a box

    m_utils->setInteractive(true);
    m_utils->submitRankData(RANK_ID_TOTAL_HONEY, "1500");
    m_utils->submitRankData("other", "7");
    m_utils->showRankView();
    // Total honey was submitted first but is listed second, so the list doesn't follow the order
    // of submission. A board with a known title is shown by it, and any other by its id.
    EXPECT_EQ(shown, std::vector<std::string>{"ランキング|other：7\nあつめたハニー：1500"});
    EXPECT_TRUE(hasLog("ランキング: other：7\nあつめたハニー：1500"));
}

// --- The sandbox store -----------------------------------------------------------------------

TEST_F(DesktopUtilsTest, TheSandboxStoreReportsEveryProductsPrice) {
    // Reported when the bridge starts, as the phone's store does when the game starts.
    const auto& products = DiaBuyDataManager::sharedInstance()->getList();
    // Equal sizes together with the loop below show that no product is left without a price.
    ASSERT_EQ(products.size(), DesktopUtils::sandboxPrices().size());
    for (const auto& data : products) {
        auto* product = static_cast<DiaBuyDataEntity*>(data.get());
        SCOPED_TRACE(product->getProductId());
        EXPECT_TRUE(product->getEnable());
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // the yen sign as a prefix.
        EXPECT_EQ(product->getMoneyStr().rfind("¥", 0), 0u) << product->getMoneyStr();
    }
    EXPECT_EQ(DiaBuyDataManager::sharedInstance()
                  ->getDataByProductId("vo.zorava.buzzkin.charge3")
                  ->getMoneyStr(),
              "¥1,200");
}

// --- Window mode -----------------------------------------------------------------------------

TEST_F(DesktopUtilsTest, InAWindowTheHooksAndTheSandboxAnswerBetweenFrames) {
    // Window mode comes before the requests: it makes them line up answers of their own, where a
    // script would have to give each one.
    m_utils->setInteractive(true);
    std::vector<std::string> asked;
    m_utils->setDialogHook([&](const std::string& title, const std::string& message,
                               const std::string& yes, const std::string& no) {
        asked.push_back(title + "|" + message + "|" + yes + "|" + no);
        // Stands for pressing No; it comes back below as answer.yes being false.
        return false;
    });
    std::vector<std::string> alerts;
    m_utils->setAlertHook([&](const std::string& message) { alerts.push_back(message); });
    observe(NOTIFICATION_RESULT_DIALOG);
    m_utils->showDialog("アプリの終了", "m", "はい", "いいえ", 10001);
    EXPECT_EQ(asked, std::vector<std::string>{"アプリの終了|m|はい|いいえ"});
    // The box's answer waits for the front end, as the phone's comes on a later frame.
    EXPECT_TRUE(m_posted.empty());
    m_utils->postSns(1, "x", "");
    m_utils->showAdsInterstitial(ADS_INTERSTITIAL_TYPE_TITLE);
    EXPECT_FALSE(HNYGameManager::sharedInstance()->getIsAnimating());
    // The gift belongs to the closing of the post, which is still waiting, so there is no alert
    // yet.
    EXPECT_TRUE(alerts.empty());

    // Delivered one at a time, in the order they came.
    desktop::ReadyAnswer answer;
    // Each call delivers one waiting answer and describes it in the argument. Here that gives the
    // dialog, the post and the advertisement in turn, then false when none is left.
    ASSERT_TRUE(m_utils->deliverReadyAnswer(answer));
    EXPECT_EQ(answer.kind, desktop::ReadyAnswer::KIND_DIALOG);
    EXPECT_FALSE(answer.yes);
    ASSERT_EQ(m_posted.size(), 1u);
    ASSERT_TRUE(m_utils->deliverReadyAnswer(answer));
    EXPECT_EQ(answer.kind, desktop::ReadyAnswer::KIND_SNS_CLOSE);
    EXPECT_EQ(alerts, std::vector<std::string>{"ダイヤのかけら×1を受け取りました。"});
    ASSERT_TRUE(m_utils->deliverReadyAnswer(answer));
    EXPECT_EQ(answer.kind, desktop::ReadyAnswer::KIND_ADS_CLOSE);
    EXPECT_TRUE(HNYGameManager::sharedInstance()->getIsAnimating());
    EXPECT_FALSE(m_utils->deliverReadyAnswer(answer));

    // The sandbox store completes a moment after the request, not inside it.
    pollen::Director* director = pollen::Director::getInstance();
    // The store's delay runs on the director's frames, so the loop needs a scene to run.
    director->runWithScene(pollen::Scene::create());
    const int diamonds = HNYGameManager::sharedInstance()->getDiamondEt()->getMoney();
    m_utils->startPurchase("vo.zorava.buzzkin.charge1");
    // Forty frames of a sixtieth make about 0.67 seconds, enough for the purchase to become ready.
    // Ready is not delivered, though: the diamonds stay the same until the next call to
    // deliverReadyAnswer.
    for (int i = 0; i < 40; ++i) director->mainLoop(1.f / 60.f);
    EXPECT_EQ(HNYGameManager::sharedInstance()->getDiamondEt()->getMoney(), diamonds);
    ASSERT_TRUE(m_utils->deliverReadyAnswer(answer));
    EXPECT_EQ(answer.kind, desktop::ReadyAnswer::KIND_PURCHASE);
    EXPECT_TRUE(answer.yes);
    EXPECT_EQ(HNYGameManager::sharedInstance()->getDiamondEt()->getMoney(), diamonds + 5);
    std::string error;
    // The delivery already ended the purchase, so it can't be paid out a second time.
    EXPECT_FALSE(m_utils->endPurchase(true, error));
}

TEST_F(DesktopUtilsTest, AReadyAnswerThatFindsNothingPendingIsSkipped) {
    m_utils->setInteractive(true);
    m_utils->setDialogHook([](const std::string&, const std::string&, const std::string&,
                              const std::string&) { return true; });
    m_utils->showDialog("t", "m", "y", "n", 1);
    m_utils->postSns(1, "x", "");
    // A script-style answer got there first.
    std::string error;
    // This settles the dialog while the hook's answer is still in the queue, which leaves that
    // answer with nothing to act on.
    ASSERT_TRUE(m_utils->answerDialog(true, error));
    desktop::ReadyAnswer answer;
    // One call logs and drops the stale dialog answer, then goes on to the next, so the caller
    // gets the closing of the post and no empty turn.
    ASSERT_TRUE(m_utils->deliverReadyAnswer(answer));
    EXPECT_EQ(answer.kind, desktop::ReadyAnswer::KIND_SNS_CLOSE);
    EXPECT_TRUE(hasLog("found nothing to answer"));
}

TEST_F(DesktopUtilsTest, EffectsAreNamedByTheSoundTable) {
    // Only the file name is compared, because the folder depends on where the content lies. An id
    // without an entry gives an empty string.
    EXPECT_EQ(fs::path(m_utils->effectFileForId(0)).filename().string(), "zav_click.mp3");
    EXPECT_EQ(m_utils->effectFileForId(999), "");
}

}  // namespace
