import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

import jp.duvezu.buzzkin.BuzzkinAssets;
import jp.duvezu.buzzkin.BuzzkinAudio;
import jp.duvezu.buzzkin.BuzzkinRenderer;

/**
 * Drives libbuzzkin.so as the phone does: an OpenGL ES context made for the test and current
 * on this thread, no content folder (content comes through BuzzkinAssets.readAsset), frames
 * drawn into the surface, sound arriving at BuzzkinAudio, the background and foreground
 * pausing and resuming the music, and a surface made again after it was lost.
 *
 * With --without-phone-classes the classpath has neither Java class: the library says so, runs
 * silent and reads its content from the working folder.
 *
 * Arguments: the library, the EGL helper library, the Resources folder and a data folder.
 */
public final class BuzzkinPhoneTest {
    private static final int WIDTH = 320;
    private static final int HEIGHT = 480;
    private static final List<String> failures = new ArrayList<>();

    public static void main(String[] args) throws IOException {
        if (args.length < 4) {
            System.err.println("usage: BuzzkinPhoneTest LIBRARY EGL_HELPER RESOURCES DATA [--without-phone-classes]");
            System.exit(2);
        }
        final boolean withPhoneClasses = !Arrays.asList(args).contains("--without-phone-classes");
        Path data = Paths.get(args[3]);
        deleteTree(data);
        Files.createDirectories(data);
        System.load(new File(args[1]).getAbsolutePath());
        System.load(new File(args[0]).getAbsolutePath());

        String problem = EglTestContext.create(WIDTH, HEIGHT);
        if (!problem.isEmpty()) {
            System.err.println("no OpenGL ES context for the test: " + problem);
            System.exit(1);
        }
        if (withPhoneClasses) BuzzkinAssets.setRoot(Paths.get(args[2]));
        BuzzkinRenderer.nativeSetPaths(null, data.toString());
        BuzzkinRenderer.nativeInit(WIDTH, HEIGHT);
        frames(3);
        expectDrawn("the title");
        if (withPhoneClasses) {
            if (BuzzkinAssets.reads() < 10)
                failures.add("the content did not come through BuzzkinAssets (" + BuzzkinAssets.reads() + " reads)");
            expectSounds("the launch", List.of("preloadEffect|zav_click.mp3", "preloadMusic|game_bgm.mp3"),
                    List.of());
        }

        // The start button, the how-to screen's start button: a click each, then the game's music.
        tap(160f, HEIGHT - 138f);
        frames(30);
        tap(160f, HEIGHT - 82f);
        frames(60);
        expectDrawn("the game");
        if (withPhoneClasses) {
            expectSounds("into the game", List.of("playEffect|zav_click.mp3|false", "playMusic|game_bgm.mp3|true"),
                    List.of());
        }

        BuzzkinRenderer.nativeOnPause();
        if (withPhoneClasses) expectSounds("the background", List.of("pauseMusic"), List.of("resumeMusic"));
        BuzzkinRenderer.nativeOnResume();
        frames(2);
        if (withPhoneClasses) expectSounds("the foreground", List.of("resumeMusic"), List.of());

        // The phone throws the surface and its context away; a new one comes with nativeInit.
        EglTestContext.destroy();
        problem = EglTestContext.create(WIDTH, HEIGHT);
        if (!problem.isEmpty()) failures.add("no second context: " + problem);
        BuzzkinRenderer.nativeInit(WIDTH, HEIGHT);
        frames(3);
        expectDrawn("after the context was made again");

        if (!Files.exists(data.resolve("store.sqlite3"))) failures.add("no store in " + data);
        if (!failures.isEmpty()) {
            for (String f : failures) System.err.println("FAILED: " + f);
            System.exit(1);
        }
        System.out.println("BuzzkinPhoneTest: all checks held");
    }

    /** A frame of the game has many colours; a blank or cleared surface one. */
    private static void expectDrawn(String step) {
        int colours = EglTestContext.countColours();
        if (colours < 100) failures.add(step + ": only " + colours + " colours on the surface");
    }

    private static void expectSounds(String step, List<String> wanted, List<String> unwanted) {
        List<String> calls = BuzzkinAudio.takeCalls();
        for (String w : wanted) {
            if (calls.stream().noneMatch(c -> c.equals(w) || c.startsWith(w + "|")))
                failures.add(step + ": no sound call " + w + " in " + calls);
        }
        for (String u : unwanted) {
            for (String c : calls) {
                if (c.equals(u) || c.startsWith(u + "|")) failures.add(step + ": unexpected " + c);
            }
        }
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

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (Stream<Path> walk = Files.walk(root)) {
            walk.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }
}
