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
 * Loads libbuzzkin.so in a real JVM, starts the game and drives it from the Java side,
 * checking the calls in both directions. Arguments: the library, the Resources folder and a
 * data folder (emptied first).
 */
public final class BuzzkinJniTest {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;
    private static final String EXIT_DIALOG =
            "showDialog|アプリの終了|アプリを終了してもよろしいですか？|はい|いいえ|10001";

    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) throws IOException {
        if (args.length != 3) {
            System.err.println("usage: BuzzkinJniTest LIBRARY RESOURCES DATA");
            System.exit(2);
        }
        Path data = Paths.get(args[2]);
        deleteTree(data);
        Files.createDirectories(data);
        System.load(new File(args[0]).getAbsolutePath());

        // Answers that arrive before the game started are dropped, not crashes.
        GameActivity.onResultDialog(10001, true);
        GameActivity.addRewardPoints(true, 5);
        GameActivity.onPostSnsClose();
        BuzzkinRenderer.nativeKeyBack();
        BuzzkinRenderer.nativeRender();
        expectCalls("before the start", List.of(), List.of("runExit", "showAlert", "showDialog"));

        BuzzkinRenderer.nativeSetPaths(args[1], data.toString());
        BuzzkinRenderer.nativeInit(WIDTH, HEIGHT);
        frames(3);
        expectCalls("the title entered", List.of("showMyBanner", "hideAdsIcon|0"),
                List.of("showAdsInterstitial"));

        BuzzkinRenderer.nativeKeyBack();
        expectCalls("the Back key", List.of(EXIT_DIALOG), List.of());
        GameActivity.onResultDialog(10001, false);
        GameActivity.onResultDialog(7, true);
        expectCalls("a no and another tag", List.of(), List.of("runExit"));
        GameActivity.onResultDialog(10001, true);
        expectCalls("a yes", List.of("runExit"), List.of());

        GameActivity.addRewardPoints(true, 120);
        expectCalls("a reward", List.of("showAlert|120ハニーを受け取りました。"), List.of());
        GameActivity.addRewardPoints(false, 9);
        expectCalls("a failed reward",
                List.of("showAlert|ハニーの受け取りに失敗しました。\n次回、ハニーを獲得したときに、"
                        + "合わせて受け取ることができます。"),
                List.of());

        GameActivity.onPostSnsClose();
        expectCalls("the first social post today",
                List.of("showAlert|ダイヤのかけら×1を受け取りました。"), List.of());
        GameActivity.onPostSnsClose();
        expectCalls("a second social post today", List.of(), List.of("showAlert"));

        // 200 starting honey and the 120 of the reward.
        BuzzkinRenderer.nativeOnPause();
        expectCalls("the background",
                List.of("submitRankData|vo.zorava.buzzkin.totalHoney|320"), List.of());
        BuzzkinRenderer.nativeOnResume();
        frames(2);
        // The surface is created again: graphics reload, nothing is asked of Java.
        BuzzkinRenderer.nativeInit(WIDTH, HEIGHT);
        frames(2);
        expectCalls("the foreground", List.of(), List.of("runExit", "showDialog"));

        BuzzkinStore.nativeEndPurchase("vo.zorava.buzzkin.charge1", true);
        expectCalls("a purchase", List.of("showAlert|ダイヤ×5を購入しました。"), List.of());
        BuzzkinStore.nativeEndPurchase("vo.zorava.buzzkin.charge1", false);
        expectCalls("a failed purchase", List.of(), List.of("showAlert"));

        if (Files.exists(Paths.get(args[1], "sd", "zav_parts_1.plist"))) {
            // The Twitter button: a screenshot in the data folder goes with the post.
            tap(278f, HEIGHT - 202f);
            List<String> posts = Buzzkin.takeCalls();
            String image = data.resolve("screenshot.jpg").toString();
            boolean posted = posts.stream().anyMatch(
                    c -> c.startsWith("postSns|1|【あつめて！バズキン】おすすめアプリ！")
                            && c.endsWith("|" + image));
            if (!posted) failures.add("the Twitter button: no post of " + image + " in " + posts);
            Path shot = Paths.get(image);
            byte[] jpeg = Files.exists(shot) ? Files.readAllBytes(shot) : new byte[0];
            if (jpeg.length < 2 || (jpeg[0] & 0xff) != 0xff || (jpeg[1] & 0xff) != 0xd8)
                failures.add("the Twitter button: no JPEG screenshot at " + image);

            // The start button, in surface pixels from the top left; the how-to screen takes
            // over after the cross-fade, so the title hides its banner.
            tap(160f, HEIGHT - 138f);
            frames(30);
            expectCalls("the start button", List.of("hideMyBanner"), List.of());
        } else {
            System.out.println("skipped the touch check: no atlases in " + args[1]);
        }

        if (!Files.exists(data.resolve("store.sqlite3"))) failures.add("no store in " + data);

        if (!failures.isEmpty()) {
            for (String f : failures) System.err.println("FAILED: " + f);
            System.exit(1);
        }
        System.out.println("BuzzkinJniTest: all checks held");
    }

    /** Finger down and up at surface pixels (origin top left), a frame after each. */
    private static void tap(float x, float y) {
        BuzzkinRenderer.nativeTouchesBegin(0, x, y);
        frames(1);
        BuzzkinRenderer.nativeTouchesEnd(0, x, y);
        frames(1);
    }

    private static void frames(int n) {
        for (int i = 0; i < n; ++i) BuzzkinRenderer.nativeRender();
    }

    /** Every wanted call was made, and no call starts with a name of `unwanted`. */
    private static void expectCalls(String step, List<String> wanted, List<String> unwanted) {
        List<String> calls = Buzzkin.takeCalls();
        for (String w : wanted) {
            if (!calls.contains(w)) failures.add(step + ": no call " + w + " in " + calls);
        }
        for (String u : unwanted) {
            for (String c : calls) {
                if (c.equals(u) || c.startsWith(u + "|"))
                    failures.add(step + ": unexpected call " + c);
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
