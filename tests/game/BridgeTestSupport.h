/*
 * Turns each recorded request into one string, the method name followed by its arguments with "|"
 * between them, and appends it to a public list in call order. Tests then ask how often an exact
 * string occurs. The capability query is different: it isn't recorded, and two switches can
 * override its answer.
 */
#pragma once
/// A device bridge that records what the game asks of the phone, for the bridge and screen
/// tests. The base's own halves (answers, screenshot, advertisement stop) stay in place.

#include <string>
#include <vector>

#include "Common/OsUtils.h"

class RecordingBridge : public OsUtils {
public:
    void postSns(int type, const std::string& text, const std::string& imagePath) override {
        record("postSns|" + std::to_string(type) + "|" + text + "|" + imagePath);
    }
    void showRankView() override { record("showRankView"); }
    void submitRankData(const std::string& id, const std::string& score) override {
        record("submitRankData|" + id + "|" + score);
    }
    void showMyBanner() override { record("showMyBanner"); }
    void hideMyBanner() override { record("hideMyBanner"); }
    void showAdsIcon(int icon) override { record("showAdsIcon|" + std::to_string(icon)); }
    void hideAdsIcon(int icon) override { record("hideAdsIcon|" + std::to_string(icon)); }
    void showAdsInterstitial(int type) override {
        // The base runs first, so anything it requests through this object would be listed before
        // this entry.
        OsUtils::showAdsInterstitial(type);
        record("showAdsInterstitial|" + std::to_string(type));
    }
    void showAlert(const std::string& message) override { record("showAlert|" + message); }
    void showDialog(const std::string& title, const std::string& message, const std::string& yes,
                    const std::string& no, int tag) override {
        record("showDialog|" + title + "|" + message + "|" + yes + "|" + no + "|" +
               std::to_string(tag));
    }
    void runExit() override { record("runExit"); }
    std::string saveScreenShot() override {
        record("saveScreenShot");
        return OsUtils::saveScreenShot();
    }
    bool snsEnable(int type) override {
        // Disabling wins when both switches are set. With only enableAllSns, types 1 to 3 are
        // accepted and 0 or 4 refused; with neither, the base decides.
        if (disableAllSns) return false;
        return enableAllSns ? (type >= 1 && type <= 3) : OsUtils::snsEnable(type);
    }

    // Compares whole strings, arguments included: "showAlert" doesn't match a recorded
    // "showAlert|text".
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }
    bool has(const std::string& call) const { return count(call) > 0; }

    std::vector<std::string> calls;
    bool enableAllSns = false;
    bool disableAllSns = false;

private:
    void record(const std::string& call) { calls.push_back(call); }
};
