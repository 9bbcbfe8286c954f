package jp.duvezu.zav;

/** The natives the game's activity declares; the Java side calls them with its answers. */
public final class GameActivity {
    private GameActivity() {}

    public static native void onPostSnsClose();
    public static native void onCloseAdsInterstitial();
    public static native void addRewardPoints(boolean success, int points);
    public static native void onResultDialog(int tag, boolean ok);
}
