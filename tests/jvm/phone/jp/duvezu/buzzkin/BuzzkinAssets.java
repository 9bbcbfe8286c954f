package jp.duvezu.buzzkin;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The Java asset reader the native side calls when it has no content folder. On a phone it
 * would read from the app package's assets; here a folder stands in for the package. Any
 * thread may call it.
 */
public final class BuzzkinAssets {
    private static volatile Path root;
    private static final AtomicInteger reads = new AtomicInteger();
    private static final AtomicInteger misses = new AtomicInteger();

    private BuzzkinAssets() {}

    public static void setRoot(Path folder) { root = folder; }
    public static int reads() { return reads.get(); }
    public static int misses() { return misses.get(); }

    /** The file's bytes, or null when the package has no such file. */
    public static byte[] readAsset(String path) {
        Path base = root;
        if (base == null || path == null || path.startsWith("/") || path.contains("..")) {
            misses.incrementAndGet();
            return null;
        }
        try {
            byte[] bytes = Files.readAllBytes(base.resolve(path));
            reads.incrementAndGet();
            return bytes;
        } catch (IOException e) {
            misses.incrementAndGet();
            return null;
        }
    }
}
