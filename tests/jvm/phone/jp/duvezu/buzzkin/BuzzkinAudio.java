package jp.duvezu.buzzkin;

import java.util.ArrayList;
import java.util.List;

/**
 * The Java audio class the native sound backend calls. On a phone these would hand the paths to
 * the platform's players; here every call is recorded, music state is kept, and effects get
 * ids counting from 1.
 */
public final class BuzzkinAudio {
    private static final List<String> calls = new ArrayList<>();
    private static boolean musicPlaying;
    private static int nextEffectId = 1;

    private BuzzkinAudio() {}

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

    public static void preloadMusic(String path) { record("preloadMusic", path); }

    public static synchronized void playMusic(String path, boolean loop) {
        record("playMusic", path, loop);
        musicPlaying = true;
    }

    public static synchronized void pauseMusic() {
        record("pauseMusic");
        musicPlaying = false;
    }

    public static synchronized void resumeMusic() {
        record("resumeMusic");
        musicPlaying = true;
    }

    public static synchronized void stopMusic(boolean releaseData) {
        record("stopMusic", releaseData);
        musicPlaying = false;
    }

    public static synchronized boolean isMusicPlaying() { return musicPlaying; }
    public static void setMusicVolume(float volume) { record("setMusicVolume", volume); }
    public static void preloadEffect(String path) { record("preloadEffect", path); }

    public static synchronized int playEffect(String path, boolean loop) {
        record("playEffect", path, loop);
        return nextEffectId++;
    }

    public static void pauseAllEffects() { record("pauseAllEffects"); }
    public static void resumeAllEffects() { record("resumeAllEffects"); }
    public static void stopAllEffects() { record("stopAllEffects"); }
    public static void unloadEffect(String path) { record("unloadEffect", path); }
    public static void setEffectsVolume(float volume) { record("setEffectsVolume", volume); }
}
