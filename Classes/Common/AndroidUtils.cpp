/*
 * Turns device requests into calls of static Java methods over JNI. A request goes through
 * callStatic, directly or by way of callVoid and callInt; it looks the method up by name and
 * signature, runs a lambda that makes the call, then clears what the call left behind. A few
 * requests never reach Java and are answered by a constant or by the OsUtils base. Nothing is
 * remembered between calls, so the lookup is repeated for each request.
 */
#include "Common/AndroidUtils.h"

#include <vector>

#include "backend/jni/JniHelper.h"

namespace {

using pollen::JniHelper;
using pollen::JniMethodInfo;

/// Strings made for one call, deleted when the call is done.
class LocalStrings {
public:
    // A JNIEnv is valid only on its own thread, so an instance must stay on the thread that did
    // the lookup.
    explicit LocalStrings(JNIEnv* env) : m_env(env) {}
    ~LocalStrings() {
        for (jstring s : m_strings) JniHelper::deleteLocalRef(m_env, s);
    }
    // A copy would delete the same references a second time.
    LocalStrings(const LocalStrings&) = delete;
    LocalStrings& operator=(const LocalStrings&) = delete;

    jstring make(const std::string& text) {
        jstring s = JniHelper::newStringUTF(m_env, text);
        m_strings.push_back(s);
        return s;
    }

private:
    JNIEnv* m_env;
    std::vector<jstring> m_strings;
};

/// Looks the method up and hands it to `call`; nothing happens when it is missing.
template <typename Call>
void callStatic(const char* name, const char* signature, Call call) {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, BUZZKIN_JAVA_CLASS, name, signature)) return;
    {
        // This scope ends before the exception is cleared, so the strings are deleted first; JNI
        // allows local references to be deleted while an exception is pending.
        LocalStrings strings(info.env);
        call(info, strings);
    }
    // JNI forbids most calls while an exception is pending, so one thrown in Java must not outlive
    // this request. The C++ caller is not told about it.
    JniHelper::clearException(info.env);
    JniHelper::deleteLocalRef(info.env, info.classID);
}

void callVoid(const char* name) {
    // The signature is part of the lookup: a Java method with this name but with parameters or a
    // return value does not match.
    callStatic(name, "()V", [](JniMethodInfo& info, LocalStrings&) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
    });
}

void callInt(const char* name, int value) {
    callStatic(name, "(I)V", [value](JniMethodInfo& info, LocalStrings&) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, static_cast<jint>(value));
    });
}

}  // namespace

bool AndroidUtils::isIos() {
    return false;
}

bool AndroidUtils::snsEnable(int snsType) {
    // postSns does not consult this answer and forwards whatever type it is given.
    return snsType == SNS_TYPE_TWITTER || snsType == SNS_TYPE_LINE;
}

void AndroidUtils::postSns(int snsType, const std::string& text, const std::string& imagePath) {
    callStatic("postSns", "(ILjava/lang/String;Ljava/lang/String;)V",
               [&](JniMethodInfo& info, LocalStrings& s) {
                   // The call is variadic, so nothing converts the arguments to the types in the
                   // signature; their number, order and width must match it by hand.
                   info.env->CallStaticVoidMethod(info.classID, info.methodID,
                                                  static_cast<jint>(snsType), s.make(text),
                                                  s.make(imagePath));
               });
}

void AndroidUtils::showRankView() {
    callVoid("showRankView");
}

void AndroidUtils::submitRankData(const std::string& leaderboardId, const std::string& score) {
    callStatic("submitRankData", "(Ljava/lang/String;Ljava/lang/String;)V",
               [&](JniMethodInfo& info, LocalStrings& s) {
                   info.env->CallStaticVoidMethod(info.classID, info.methodID,
                                                  s.make(leaderboardId), s.make(score));
               });
}

void AndroidUtils::showReviewView() {
    callVoid("showReviewView");
}

void AndroidUtils::startPurchase(const std::string& productId) {
    callStatic("startPurchase", "(Ljava/lang/String;)V", [&](JniMethodInfo& info, LocalStrings& s) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, s.make(productId));
    });
}

void AndroidUtils::resetPurchaseData() {
    OsUtils::resetPurchaseData();
}

int AndroidUtils::getPurchaseGetinfoState() {
    return OsUtils::getPurchaseGetinfoState();
}

void AndroidUtils::showAdsWall() {
    callVoid("showAdsWall");
}

void AndroidUtils::showRewardView() {
    callVoid("showRewardView");
}

void AndroidUtils::showMyBanner() {
    callVoid("showMyBanner");
}

void AndroidUtils::hideMyBanner() {
    callVoid("hideMyBanner");
}

void AndroidUtils::showAdsIcon(int icon) {
    callInt("showAdsIcon", icon);
}

void AndroidUtils::hideAdsIcon(int icon) {
    callInt("hideAdsIcon", icon);
}

void AndroidUtils::showAdsInterstitial(int type) {
    // The type goes to the base class only; the Java method takes no argument and is called for
    // every type.
    OsUtils::showAdsInterstitial(type);
    callVoid("showAdsInterstitial");
}

void AndroidUtils::showAlert(const std::string& message) {
    callStatic("showAlert", "(Ljava/lang/String;)V", [&](JniMethodInfo& info, LocalStrings& s) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, s.make(message));
    });
}

void AndroidUtils::showDialog(const std::string& title, const std::string& message,
                              const std::string& yes, const std::string& no, int tag) {
    callStatic("showDialog",
               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
               [&](JniMethodInfo& info, LocalStrings& s) {
                   // Four of the arguments are strings, so swapping two of them still compiles and
                   // only shows in the dialog. The order must stay title, message, yes, no, tag.
                   info.env->CallStaticVoidMethod(info.classID, info.methodID, s.make(title),
                                                  s.make(message), s.make(yes), s.make(no),
                                                  static_cast<jint>(tag));
               });
}

void AndroidUtils::runExit() {
    callVoid("runExit");
}
