#pragma once
/// The desktop's stand-in for the phone's Java side as scripts see it: the requests it was
/// sent (for expect-call) and the answers a script gives to what is pending.

#include <string>
#include <vector>

namespace desktop {

struct RecordedCall {
    std::string name;
    std::vector<std::string> args;
};

class PlatformStandIn {
public:
    virtual ~PlatformStandIn() = default;
    /// Every request since the previous call of takeCalls, oldest first.
    virtual std::vector<RecordedCall> takeCalls() { return {}; }
    /// Each returns false with a reason when there is nothing to answer.
    virtual bool answerDialog(bool yes, std::string& error) {
        error = "no native dialog is open";
        return false;
    }
    virtual bool endPurchase(bool ok, std::string& error) {
        error = "no purchase is running";
        return false;
    }
    virtual bool closeSnsPost(std::string& error) {
        error = "no social post is open";
        return false;
    }
    virtual bool reward(bool ok, int points, std::string& error) {
        error = "rewards are not available";
        return false;
    }
    virtual bool closeAds(std::string& error) {
        error = "no advertisement is showing";
        return false;
    }
    /// The sound file the game plays for an effect number ("" when unknown).
    virtual std::string effectFileForId(int id) { return {}; }
    /// The class name scripts use for the running scene.
    virtual std::string sceneName(const std::string& className) { return className; }
};

}  // namespace desktop
