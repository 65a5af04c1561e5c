package care.tovi.game;

import java.util.ArrayList;
import java.util.List;

/**
 * The desktop stand-in of the app's helper class: every static method the native game calls,
 * each of which only records that it was called. On a device these show ads, dialogs, the
 * more-games page, and save or mail the screenshot; here the JNI tests read the record.
 */
public final class ToviHelper {
    private static final List<String> calls = new ArrayList<>();
    private static final List<String> probes = new ArrayList<>();
    private static String picturesPath = "";
    private static boolean probing = false;

    private ToviHelper() {}

    // ---- what the native game calls

    public static void showAdmobJNI() { record("showAdmobJNI"); }
    public static void hideAdmobJNI() { record("hideAdmobJNI"); }
    public static void showChartBoostJNI() { record("showChartBoostJNI"); }
    public static void showAdmobInterstitialAdJNI() { record("showAdmobInterstitialAdJNI"); }
    public static void showRewardVideoJNI() { record("showRewardVideoJNI"); }
    public static void showExit() { record("showExit"); }
    public static void showCommon() { record("showCommon"); }
    public static void onCommon() { record("onCommon"); }
    public static void onMore() { record("onMore"); }

    /** The absolute path at which the native game writes the screenshot; "" when there is none. */
    public static String getSDPictures() {
        record("getSDPictures");
        return picturesPath;
    }

    public static void savePrintScreen() { record("savePrintScreen"); }
    public static void sendEmailPrintScreen() { record("sendEmailPrintScreen"); }

    // ---- for the desktop process and the tests

    /** Loads the game's native library from this class, as the app's activity does on a device. */
    public static void loadNativeLibrary(String path) { System.load(path); }

    /** What getSDPictures answers from now on (null is passed on as null). */
    public static void setPicturesPath(String path) { picturesPath = path; }

    /** The methods called since the last take, in order. */
    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /**
     * While probing, each call also records what the native probe answered at that moment, so a
     * test sees the native state the Java method met. The probe is registered by the test.
     */
    public static void setProbing(boolean on) { probing = on; }

    /** The probe answers since the last take, one a recorded call while probing. */
    public static synchronized String[] takeProbes() {
        String[] out = probes.toArray(new String[0]);
        probes.clear();
        return out;
    }

    private static native String probe();

    private static synchronized void record(String method) {
        calls.add(method);
        if (probing)
            probes.add(probe());
    }
}
