package care.tovi.game;

import java.util.ArrayList;
import java.util.List;

/**
 * The helper class of an app that lacks most of what the native game calls, for the JNI tests of
 * skipped calls: "showAdmobJNI", "showRewardVideoJNI" and "getSDPictures" are missing, "showExit"
 * has another signature, "showCommon" throws; only "hideAdmobJNI" is as the game expects.
 */
public final class ToviHelper {
    private static final List<String> calls = new ArrayList<>();

    private ToviHelper() {}

    public static void hideAdmobJNI() { calls.add("hideAdmobJNI"); }

    public static int showExit() {
        calls.add("showExit");
        return 1;
    }

    public static void showCommon() {
        calls.add("showCommon");
        throw new IllegalStateException("the common panel is broken");
    }

    public static String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }
}
