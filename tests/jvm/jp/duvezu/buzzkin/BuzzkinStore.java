package jp.duvezu.buzzkin;

/** The natives the store side calls when a purchase ends or product information changes. */
public final class BuzzkinStore {
    private BuzzkinStore() {}

    public static native void nativeEndPurchase(String productId, boolean success);
    public static native void nativeUpdatePurchaseGetinfoState(int state);
    public static native void nativeUpdatePurchasePrice(String productId, String priceText);
    public static native void nativeResetPurchaseData();
}
