package care.tovi.game;

/**
 * The reward-video reports of the Java side. The ad network's listener calls them on the game
 * thread: a video is ready, a video was closed. Both are implemented in the game's native
 * library (libtovicare), which must have been loaded first.
 */
public final class ADRewardVideoManager {
    private ADRewardVideoManager() {}

    public static native void onRewardVideoSuccess();

    public static native void onRewardVideoClose();
}
