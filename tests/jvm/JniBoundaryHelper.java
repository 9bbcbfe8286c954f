/**
 * Calls natives of libbuzzkin.so the way no Java code can: with a boolean whose byte is not 0
 * or 1. The helper library looks the native up in the already loaded library and calls it
 * directly with the real JNIEnv.
 */
public final class JniBoundaryHelper {
    private JniBoundaryHelper() {}

    /** GameActivity.addRewardPoints(success, points) with `success` as the raw byte. */
    public static native boolean addRewardPoints(String library, int successByte, int points);

    /** GameActivity.onResultDialog(tag, ok) with `ok` as the raw byte. */
    public static native boolean onResultDialog(String library, int tag, int okByte);
}
