package jp.duvezu.buzzkin;

/** The natives our renderer calls: paths, surface creation, frames, lifecycle and input. */
public final class BuzzkinRenderer {
    private BuzzkinRenderer() {}

    public static native void nativeSetPaths(String resourceDir, String dataDir);
    public static native void nativeInit(int width, int height);
    public static native void nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesMove(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesCancel(int id, float x, float y);
    public static native void nativeKeyBack();
}
