package jp.duvezu.buzzkin;

import java.util.ArrayList;
import java.util.List;

/** The Java side the native device bridge calls: records every static call it receives. */
public final class Buzzkin {
    private static final List<String> calls = new ArrayList<>();

    private Buzzkin() {}

    /** Every call since the previous take, as "name|arg|arg...", oldest first. */
    public static synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    private static synchronized void record(String name, Object... args) {
        StringBuilder line = new StringBuilder(name);
        for (Object arg : args) line.append('|').append(arg);
        calls.add(line.toString());
    }

    public static void runExit() { record("runExit"); }
    public static void showAdsInterstitial() { record("showAdsInterstitial"); }
    public static void showAdsIcon(int icon) { record("showAdsIcon", icon); }
    public static void hideAdsIcon(int icon) { record("hideAdsIcon", icon); }
    public static void showMyBanner() { record("showMyBanner"); }
    public static void hideMyBanner() { record("hideMyBanner"); }
    public static void showRewardView() { record("showRewardView"); }
    public static void showAdsWall() { record("showAdsWall"); }
    public static void showRankView() { record("showRankView"); }
    public static void showReviewView() { record("showReviewView"); }

    public static void showDialog(String title, String message, String yes, String no, int tag) {
        record("showDialog", title, message, yes, no, tag);
    }

    public static void showAlert(String message) { record("showAlert", message); }
    public static void startPurchase(String productId) { record("startPurchase", productId); }

    public static void submitRankData(String leaderboardId, String score) {
        record("submitRankData", leaderboardId, score);
    }

    public static void postSns(int type, String text, String imagePath) {
        record("postSns", type, text, imagePath);
    }
}
