import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

import jp.duvezu.buzzkin.Buzzkin;
import jp.duvezu.buzzkin.BuzzkinRenderer;
import jp.duvezu.buzzkin.BuzzkinStore;
import jp.duvezu.zav.GameActivity;

/**
 * The edges of the JNI boundary: every native called before the game started, twice in a row,
 * and with numbers no caller should send (INT_MIN, INT_MAX, NaN, a boolean byte of 2); and text
 * with Japanese and a character outside the BMP going into the library and back out to Java.
 * Arguments: the library, the helper library, the Resources folder and a data folder.
 */
public final class BuzzkinJniBoundaryTest {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;
    /** Japanese and a bee (U+1F41D, a surrogate pair in UTF-16). */
    private static final String WIDE_TEXT = "バズキン\uD83D\uDC1D";

    private static final List<String> failures = new ArrayList<>();
    private static String library;

    public static void main(String[] args) throws IOException {
        if (args.length != 4) {
            System.err.println("usage: BuzzkinJniBoundaryTest LIBRARY HELPER RESOURCES DATA");
            System.exit(2);
        }
        library = new File(args[0]).getAbsolutePath();
        Path base = Paths.get(args[3]);
        deleteTree(base);
        Files.createDirectories(base);
        // The library makes this folder itself, from the name it was given through JNI.
        Path data = base.resolve("データ" + WIDE_TEXT);
        System.load(library);
        System.load(new File(args[1]).getAbsolutePath());

        for (int round = 1; round <= 2; ++round) {
            everyNativeWithOddValues();
            expectCalls("before the start, round " + round, List.of(), List.of(""));
        }

        BuzzkinRenderer.nativeSetPaths(args[2], data.toString());
        BuzzkinRenderer.nativeSetPaths(args[2], data.toString());
        BuzzkinRenderer.nativeInit(WIDTH, HEIGHT);
        frames(3);
        Buzzkin.takeCalls();

        for (int round = 1; round <= 2; ++round) {
            String step = "the running game, round " + round;
            everyNativeWithOddValues();
            frames(2);
            // A byte of 2 is a true: the reward is booked like any other.
            expectTrue(step, JniBoundaryHelper.addRewardPoints(library, 2, 7));
            expectTrue(step, JniBoundaryHelper.onResultDialog(library, 12345, 2));
            expectTrue(step, JniBoundaryHelper.onResultDialog(library, Integer.MIN_VALUE, 255));
            expectCalls(step, List.of("showAlert|7ハニーを受け取りました。"),
                    List.of("runExit", "showAlert|-"));
        }

        // A second surface in a row, then pause and resume twice each.
        BuzzkinRenderer.nativeInit(WIDTH, HEIGHT);
        BuzzkinRenderer.nativeInit(WIDTH, HEIGHT);
        frames(2);
        BuzzkinRenderer.nativeOnPause();
        BuzzkinRenderer.nativeOnPause();
        BuzzkinRenderer.nativeOnResume();
        BuzzkinRenderer.nativeOnResume();
        frames(2);
        Buzzkin.takeCalls();

        if (!Files.isDirectory(data))
            failures.add("the data folder " + data + " was not made under that name");
        if (Files.exists(Paths.get(args[2], "sd", "zav_parts_1.plist"))) {
            // The Twitter button: the screenshot's path, built from the data folder's name that
            // came in through JNI, comes back to Java in the post, every character intact.
            tap(278f, HEIGHT - 202f);
            String image = data.resolve("screenshot.jpg").toString();
            List<String> calls = Buzzkin.takeCalls();
            boolean posted = calls.stream()
                    .anyMatch(c -> c.startsWith("postSns|") && c.endsWith("|" + image));
            if (!posted) failures.add("the post does not carry " + image + ": " + calls);
            if (!Files.exists(Paths.get(image))) failures.add("no screenshot at " + image);
        } else {
            System.out.println("skipped the post check: no atlases in " + args[2]);
        }

        if (!failures.isEmpty()) {
            for (String f : failures) System.err.println("FAILED: " + f);
            System.exit(1);
        }
        System.out.println("BuzzkinJniBoundaryTest: all checks held");
    }

    /** Each native once, with values at or past the edges of their types. */
    private static void everyNativeWithOddValues() {
        GameActivity.onPostSnsClose();
        GameActivity.onCloseAdsInterstitial();
        GameActivity.addRewardPoints(true, Integer.MIN_VALUE);
        GameActivity.addRewardPoints(false, Integer.MAX_VALUE);
        GameActivity.onResultDialog(Integer.MIN_VALUE, true);
        GameActivity.onResultDialog(Integer.MAX_VALUE, false);
        JniBoundaryHelper.addRewardPoints(library, 2, Integer.MIN_VALUE);
        JniBoundaryHelper.onResultDialog(library, Integer.MAX_VALUE, 2);
        BuzzkinRenderer.nativeTouchesBegin(Integer.MIN_VALUE, Float.NaN, Float.POSITIVE_INFINITY);
        BuzzkinRenderer.nativeTouchesMove(Integer.MAX_VALUE, -Float.MAX_VALUE, Float.NaN);
        BuzzkinRenderer.nativeTouchesEnd(Integer.MIN_VALUE, Float.NaN, Float.NaN);
        BuzzkinRenderer.nativeTouchesCancel(Integer.MAX_VALUE, 1e30f, -1e30f);
        BuzzkinRenderer.nativeTouchesEnd(7, 10f, 10f);  // an end without a begin
        BuzzkinRenderer.nativeKeyBack();
        BuzzkinRenderer.nativeKeyBack();
        BuzzkinRenderer.nativeRender();
        BuzzkinStore.nativeEndPurchase(null, true);
        BuzzkinStore.nativeEndPurchase(WIDE_TEXT, true);
        BuzzkinStore.nativeUpdatePurchaseGetinfoState(Integer.MIN_VALUE);
        BuzzkinStore.nativeUpdatePurchaseGetinfoState(Integer.MAX_VALUE);
        BuzzkinStore.nativeUpdatePurchasePrice(null, null);
        BuzzkinStore.nativeUpdatePurchasePrice("vo.zorava.buzzkin.charge1", WIDE_TEXT);
        BuzzkinStore.nativeResetPurchaseData();
        // The exit dialog the Back key may have opened is answered no.
        GameActivity.onResultDialog(10001, false);
    }

    private static void tap(float x, float y) {
        BuzzkinRenderer.nativeTouchesBegin(0, x, y);
        frames(1);
        BuzzkinRenderer.nativeTouchesEnd(0, x, y);
        frames(1);
    }

    private static void frames(int n) {
        for (int i = 0; i < n; ++i) BuzzkinRenderer.nativeRender();
    }

    private static void expectTrue(String step, boolean called) {
        if (!called) failures.add(step + ": the helper found no entry in " + library);
    }

    /** Every wanted call was made; no call starts with an unwanted prefix ("" is every call). */
    private static void expectCalls(String step, List<String> wanted, List<String> unwanted) {
        List<String> calls = Buzzkin.takeCalls();
        for (String w : wanted) {
            if (!calls.contains(w)) failures.add(step + ": no call " + w + " in " + calls);
        }
        for (String u : unwanted) {
            for (String c : calls) {
                if (c.startsWith(u)) failures.add(step + ": unexpected call " + c);
            }
        }
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }
}
