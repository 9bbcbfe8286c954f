/**
 * An OpenGL ES 2.0 context made for the test, as the phone's GLSurfaceView makes one: current
 * on the calling thread, with a surface of the given size (a pbuffer without a display).
 */
public final class EglTestContext {
    private EglTestContext() {}

    /** Makes the context current; an empty string, or why it could not. */
    public static native String create(int width, int height);
    /** Throws the context away, as the phone does when its surface goes. */
    public static native void destroy();
    /** The number of different colours in the surface now. */
    public static native int countColours();
    /** The surface's pixels, RGBA rows from the bottom. */
    public static native byte[] readPixels();
}
