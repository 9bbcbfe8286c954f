/*
 * Turns the game's device requests into recorded calls plus a local effect: a log line, a file in
 * the writable folder, or a flag saying that an answer is still owed. Dialogs, purchases, social
 * posts and full-screen advertisements raise such a flag. answerDialog, endPurchase, closeSnsPost
 * and closeAds refuse when it is down; otherwise they lower it and then call the inherited
 * callback. In interactive mode the requests also lead to a queued ReadyAnswer, which
 * deliverReadyAnswer passes through those same four methods, so both modes reach the game by one
 * path. Rankings are not held in memory: each query or update reads the file again.
 */
#include "DesktopUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Common/HNYGameManager.h"
#include "Common/HNYSoundManager.h"
#include "core/Application.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/Scheduler.h"

namespace fs = std::filesystem;

namespace desktop {
namespace {

constexpr const char SANDBOX_PURCHASE_KEY[] = "desktopSandboxPurchase";
constexpr const char RANKING_FILE[] = "ranking.txt";
constexpr const char POSTS_FOLDER[] = "posts";

// The name becomes the first line of a written post. A type outside the three cases still gives a
// usable word, so the post is written all the same.
const char* snsName(int snsType) {
    switch (snsType) {
        case OsUtils::SNS_TYPE_TWITTER:
            return "twitter";
        case OsUtils::SNS_TYPE_FACEBOOK:
            return "facebook";
        case OsUtils::SNS_TYPE_LINE:
            return "line";
        default:
            return "unknown";
    }
}

// Accepts 1 to 18 digits and no sign. The largest long long has 19 digits, so text that passes
// here can go to std::stoll without overflowing. The lambda takes unsigned char because
// std::isdigit is undefined for negative values.
bool isDigits(const std::string& text) {
    return !text.empty() && text.size() < 19 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Refuses empty text and control characters, line breaks included. Bytes from 0x80 up pass, so
// UTF-8 text is accepted.
bool isPlainLine(const std::string& text) {
    return !text.empty() && std::none_of(text.begin(), text.end(),
                                         [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

/// Whether `path` names a file inside `folder` (no escape through "..", links or absolute
/// paths elsewhere).
bool isInside(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    fs::path file = fs::weakly_canonical(path, ec);
    if (ec) return false;
    fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    // Compares whole path components, not characters: with root /data, the file /data/shot.jpg
    // matches to the end of root, while /data2/shot.jpg differs at the second component. A path
    // shorter than root stops early and counts as outside.
    auto mismatch = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return mismatch.first == root.end();
}

// Reads one "board, tab, score" record per line. A file that cannot be opened gives an empty map,
// a line without a tab is skipped, and a later line for the same board replaces the earlier one.
// The score is not checked here, so callers that need a number must test it.
std::map<std::string, std::string> readRanking(const fs::path& file) {
    std::map<std::string, std::string> scores;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        scores[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return scores;
}

fs::path dataFolder() {
    return fs::path(pollen::FileUtils::getInstance()->getWritablePath());
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<DesktopUtils::SandboxPrice>& DesktopUtils::sandboxPrices() {
    // clang-format off
    static const std::vector<SandboxPrice> prices = {
        {"vo.zorava.buzzkin.charge1", "¥120"},
        {"vo.zorava.buzzkin.charge2", "¥600"},
        {"vo.zorava.buzzkin.charge3", "¥1,200"},
        {"vo.zorava.buzzkin.charge4", "¥2,400"},
    };
    // clang-format on
    return prices;
}

DesktopUtils::DesktopUtils() {
    m_purchaseGetinfoState = SANDBOX_GETINFO_STATE;
    reportSandboxPrices();
}

void DesktopUtils::reportSandboxPrices() {
    // The phone's store side asks for its products when the game starts and reports each
    // price; the sandbox knows its prices at once.
    for (const SandboxPrice& price : sandboxPrices())
        updatePurchasePrice(price.productId, price.priceText);
}

DesktopUtils::~DesktopUtils() {
    // The scheduled purchase callback holds this object's bare pointer, so it must be cancelled
    // before the object goes. The scheduler itself may already be gone, hence the test.
    if (auto* scheduler = pollen::Director::getInstance()->getScheduler())
        scheduler->unschedule(SANDBOX_PURCHASE_KEY, this);
}

void DesktopUtils::record(const std::string& name, std::vector<std::string> args) {
    m_calls.push_back({name, std::move(args)});
}

// The swap leaves m_calls empty, so each recorded call is handed out once and the next take holds
// only what came after.
std::vector<RecordedCall> DesktopUtils::takeCalls() {
    std::vector<RecordedCall> calls;
    calls.swap(m_calls);
    return calls;
}

// --- Requests ----------------------------------------------------------------------------

bool DesktopUtils::isIos() {
    // The --platform option decides, so the iPhone layouts can be tried on the desktop.
    const pollen::TargetPlatform platform = pollen::Application::getTargetPlatform();
    return platform == pollen::TARGET_PLATFORM_IPHONE || platform == pollen::TARGET_PLATFORM_IPAD;
}

bool DesktopUtils::snsEnable(int snsType) {
    return snsType == SNS_TYPE_TWITTER || snsType == SNS_TYPE_LINE;
}

void DesktopUtils::postSns(int snsType, const std::string& text, const std::string& imagePath) {
    record("postSns", {std::to_string(snsType), text, imagePath});
    writePost(snsType, text, imagePath);
    // The post counts as open even when writePost could not write its file, so the game still gets
    // its closing callback.
    m_snsPostOpen = true;
    if (m_interactive) m_readyAnswers.push_back({ReadyAnswer::KIND_SNS_CLOSE, true});
}

void DesktopUtils::writePost(int snsType, const std::string& text, const std::string& imagePath) {
    const fs::path folder = dataFolder() / POSTS_FOLDER;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        pollen::log("DesktopUtils: cannot create %s", folder.c_str());
        return;
    }
    // The lambda reads index by reference, so its result follows the count. With post-001.txt and
    // post-002.txt present the loop stops at 3, and the text and picture become post-003.txt and
    // post-003.jpg.
    int index = 1;
    auto name = [&](const char* ext) {
        return folder / pollen::stringFormat("post-%03d.%s", index, ext);
    };
    while (fs::exists(name("txt"), ec)) ++index;
    std::ofstream out(name("txt"));
    out << snsName(snsType) << "\n" << text << "\n";
    // A failed open also leaves the stream in error, so this one test covers it. Returning here
    // keeps a picture from being copied without its text.
    if (!out) {
        pollen::log("DesktopUtils: cannot write %s", name("txt").c_str());
        return;
    }
    // Only the game's own screenshot is copied, never a file from elsewhere.
    if (isInside(imagePath, dataFolder()) && fs::is_regular_file(imagePath, ec)) {
        // The free number was chosen by the .txt name alone, so a .jpg left under that number is
        // replaced.
        fs::copy_file(imagePath, name("jpg"), fs::copy_options::overwrite_existing, ec);
        if (ec) pollen::log("DesktopUtils: cannot copy the screenshot: %s", ec.message().c_str());
    } else {
        pollen::log("DesktopUtils: no screenshot to attach at %s", imagePath.c_str());
    }
    pollen::log("DesktopUtils: social post written to %s", name("txt").c_str());
}

void DesktopUtils::showRankView() {
    record("showRankView");
    const std::string message = rankingMessage();
    pollen::log("DesktopUtils: %s: %s", RANKING_TITLE, message.c_str());
    if (m_interactive && m_rankingHook) m_rankingHook(RANKING_TITLE, message);
}

// Boards come in the order of their ids, because the map sorts them. The line break goes before
// every entry but the first, so the message does not end in an empty line.
std::string DesktopUtils::rankingMessage() const {
    const auto scores = readRanking(dataFolder() / RANKING_FILE);
    if (scores.empty()) return "まだ記録がありません。";
    std::string message;
    for (const auto& [board, score] : scores) {
        const std::string name = board == RANK_ID_TOTAL_HONEY ? "あつめたハニー" : board;
        message += (message.empty() ? "" : "\n") + name + "：" + score;
    }
    return message;
}

void DesktopUtils::submitRankData(const std::string& leaderboardId, const std::string& score) {
    record("submitRankData", {leaderboardId, score});
    storeRanking(leaderboardId, score);
}

void DesktopUtils::storeRanking(const std::string& leaderboardId, const std::string& score) {
    // These tests protect the file format: a line break in the id would start a second record, and
    // a tab would move the split between id and score.
    if (!isPlainLine(leaderboardId) || leaderboardId.find('\t') != std::string::npos ||
        !isDigits(score)) {
        pollen::log("DesktopUtils: ranking entry refused (%s, %s)", leaderboardId.c_str(),
                    score.c_str());
        return;
    }
    const fs::path file = dataFolder() / RANKING_FILE;
    std::map<std::string, std::string> scores = readRanking(file);
    // For a board not yet in the file this creates an empty string, which fails isDigits below, so
    // the first valid score is kept whatever its size.
    std::string& kept = scores[leaderboardId];
    // A leaderboard keeps the best score.
    if (!isDigits(kept) || std::stoll(score) > std::stoll(kept)) kept = score;
    // Opening with trunc empties the file, so the old scores must have been read by now. The whole
    // map is written back, also when the score did not improve.
    std::ofstream out(file, std::ios::trunc);
    for (const auto& [id, value] : scores) out << id << '\t' << value << '\n';
    if (!out) pollen::log("DesktopUtils: cannot write %s", file.c_str());
}

std::string DesktopUtils::rankingScore(const std::string& leaderboardId) const {
    auto scores = readRanking(dataFolder() / RANKING_FILE);
    auto it = scores.find(leaderboardId);
    return it == scores.end() ? std::string() : it->second;
}

void DesktopUtils::showReviewView() {
    record("showReviewView");
    pollen::log("DesktopUtils: review page");
}

void DesktopUtils::startPurchase(const std::string& productId) {
    record("startPurchase", {productId});
    m_purchaseRunning = true;
    // Kept because the answer carries only yes or no, while onEndPurchase also needs the product.
    m_purchaseProductId = productId;
    if (!m_interactive) return;
    // After the caller has put its purchasing cover up, as a real store would.
    pollen::Director::getInstance()->getScheduler()->schedule(
        [this](float) {
            // Only queues the answer. The game hears of it when deliverReadyAnswer calls
            // endPurchase, between frames.
            m_readyAnswers.push_back({ReadyAnswer::KIND_PURCHASE, true});
        },
        this, 0.f, 0, SANDBOX_PURCHASE_SECONDS, false, SANDBOX_PURCHASE_KEY);
}

void DesktopUtils::resetPurchaseData() {
    record("resetPurchaseData");
    // The class name is needed to reach the inherited method; without it this override would call
    // itself without end.
    OsUtils::resetPurchaseData();
}

int DesktopUtils::getPurchaseGetinfoState() {
    return OsUtils::getPurchaseGetinfoState();
}

void DesktopUtils::showAdsWall() {
    record("showAdsWall");
    pollen::log("DesktopUtils: advertisement wall");
}

void DesktopUtils::showRewardView() {
    record("showRewardView");
    pollen::log("DesktopUtils: reward offer");
}

void DesktopUtils::showMyBanner() {
    record("showMyBanner");
    pollen::log("DesktopUtils: banner shown");
}

void DesktopUtils::hideMyBanner() {
    record("hideMyBanner");
    pollen::log("DesktopUtils: banner hidden");
}

void DesktopUtils::showAdsIcon(int icon) {
    record("showAdsIcon", {std::to_string(icon)});
    pollen::log("DesktopUtils: advertisement icon %d shown", icon);
}

void DesktopUtils::hideAdsIcon(int icon) {
    record("hideAdsIcon", {std::to_string(icon)});
    pollen::log("DesktopUtils: advertisement icon hidden");
}

void DesktopUtils::showAdsInterstitial(int type) {
    OsUtils::showAdsInterstitial(type);
    // The type is not among the recorded arguments; it appears only in the log line.
    record("showAdsInterstitial");
    pollen::log("DesktopUtils: full-screen advertisement %d", type);
    m_adsShowing = true;
    // The frames are stopped until it closes, so a window closes it at the next step.
    if (m_interactive) m_readyAnswers.push_back({ReadyAnswer::KIND_ADS_CLOSE, true});
}

void DesktopUtils::showAlert(const std::string& message) {
    record("showAlert", {message});
    pollen::log("DesktopUtils: alert %s", message.c_str());
    if (m_interactive && m_alertHook) m_alertHook(message);
}

void DesktopUtils::showDialog(const std::string& title, const std::string& message,
                              const std::string& yes, const std::string& no, int tag) {
    record("showDialog", {title, message, yes, no, std::to_string(tag)});
    pollen::log("DesktopUtils: dialog %d %s", tag, title.c_str());
    m_dialogOpen = true;
    m_dialogTag = tag;
    // The hook runs at once and its choice is stored; only the delivery waits. Without a hook the
    // dialog stays open until answerDialog is called.
    if (m_interactive && m_dialogHook)
        m_readyAnswers.push_back({ReadyAnswer::KIND_DIALOG, m_dialogHook(title, message, yes, no)});
}

void DesktopUtils::runExit() {
    record("runExit");
    pollen::log("DesktopUtils: exit requested");
    m_exitRequested = true;
    // Called in both modes, unlike the alert and ranking hooks. The flag is already set, so the
    // hook can read isExitRequested.
    if (m_exitHook) m_exitHook();
}

// --- Answers -----------------------------------------------------------------------------

bool DesktopUtils::deliverReadyAnswer(ReadyAnswer& delivered) {
    // Gives at most one answer per call. Answers whose request is no longer open are logged and
    // dropped until one is accepted or the queue is empty.
    while (!m_readyAnswers.empty()) {
        // Copied and removed before the game is called, because its callback may make a new
        // request that adds to this same queue.
        const ReadyAnswer answer = m_readyAnswers.front();
        m_readyAnswers.pop_front();
        std::string error;
        bool given = false;
        switch (answer.kind) {
            case ReadyAnswer::KIND_DIALOG:
                given = answerDialog(answer.yes, error);
                break;
            case ReadyAnswer::KIND_PURCHASE:
                given = endPurchase(answer.yes, error);
                break;
            case ReadyAnswer::KIND_SNS_CLOSE:
                given = closeSnsPost(error);
                break;
            case ReadyAnswer::KIND_ADS_CLOSE:
                given = closeAds(error);
                break;
        }
        if (given) {
            delivered = answer;
            return true;
        }
        pollen::log("DesktopUtils: a ready answer found nothing to answer: %s", error.c_str());
    }
    return false;
}

bool DesktopUtils::answerDialog(bool yes, std::string& error) {
    if (!m_dialogOpen) {
        error = "no native dialog is open";
        return false;
    }
    // Lowered before the callback: if the game opens another dialog from onResultDialog, the new
    // dialog's flag must not be cleared afterwards. The other three answers keep the same order.
    m_dialogOpen = false;
    onResultDialog(m_dialogTag, yes);
    return true;
}

bool DesktopUtils::endPurchase(bool ok, std::string& error) {
    if (!m_purchaseRunning) {
        error = "no purchase is running";
        return false;
    }
    m_purchaseRunning = false;
    // An answer given before the sandbox delay has passed must cancel the timer, or it would later
    // queue a second answer for the same purchase.
    pollen::Director::getInstance()->getScheduler()->unschedule(SANDBOX_PURCHASE_KEY, this);
    onEndPurchase(m_purchaseProductId, ok);
    return true;
}

bool DesktopUtils::closeSnsPost(std::string& error) {
    if (!m_snsPostOpen) {
        error = "no social post is open";
        return false;
    }
    m_snsPostOpen = false;
    onPostSnsClose();
    return true;
}

// Unlike the other answers this needs no open request, so it succeeds at any time and leaves error
// untouched.
bool DesktopUtils::reward(bool ok, int points, std::string& error) {
    addRewardPoints(ok, points);
    return true;
}

bool DesktopUtils::closeAds(std::string& error) {
    if (!m_adsShowing) {
        error = "no advertisement is showing";
        return false;
    }
    m_adsShowing = false;
    onCloseAdsInterstitial();
    return true;
}

// Searches the sound manager's list in order and returns the first match, or an empty string when
// no row has the id.
std::string DesktopUtils::effectFileForId(int id) {
    for (const auto& row : HNYSoundManager::sharedInstance()->getEffectList())
        if (row->getId() == id) return row->getFileName();
    return {};
}

}  // namespace desktop
