// The game's native side against a real JVM running the desktop stand-in classes of the Java
// side: Java loads libtovicare (JNI_OnLoad puts the JNI bridge in place), every outgoing call
// reaches its Java method after its native side effect, strings come back through JNI, missing
// methods are skipped, and Java's reward-video reports reach the native callbacks.
#include "EmbeddedJvm.h"

#include "platform/JavaBridge.h"
#include "platform/JniHelper.h"
#include "platform/JniJavaBridge.h"
#include "state/ToviData.h"
#include "state/ToviSDKManager.h"
#include "state/ToviSoundManager.h"

#include <engine/AudioEngine.h>
#include <engine/Director.h>
#include <engine/Log.h>
#include <engine/RenderTexture.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace {

// Class names are in the slash form that FindClass takes, and the same strings serve the test
// helpers and the bridge.
constexpr const char* kHelper = "care/tovi/game/ToviHelper";
constexpr const char* kRewardVideo = "care/tovi/game/ADRewardVideoManager";

using Calls = std::vector<std::string>;

// The native state a Java method meets, as the stand-in's probe reports it.
std::string nativeState() {
    // The three flags print as 1 or 0, so a text such as "banner=1 video=0 music=0" takes 24
    // characters and its terminator, well inside the buffer. The javaSees column below is compared
    // with exactly this format.
    char text[64];
    std::snprintf(text, sizeof text, "banner=%d video=%d music=%d",
                  ToviData::getInstance()->getBannerVisible(), ToviSDKManager::isRewardVideoLoader(),
                  engine::AudioEngine::instance().isMusicPlaying());
    return text;
}

// Bound to a static native Java method by registerProbe, hence the jclass argument. It runs inside
// the Java call, so the string is a snapshot of the native state at that moment and not after the
// call returns.
jstring JNICALL probe(JNIEnv* env, jclass) {
    return env->NewStringUTF(nativeState().c_str());
}

// The JVM, the singletons and the lists of recorded calls outlive a single test, so each test
// starts by resetting them and ends by checking that nothing is pending in the JVM.
class JNIRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(jvmtest::vm(), nullptr);
        env = jvmtest::env();
        // As the app's activity does: Java loads the game's library, whose JNI_OnLoad runs.
        jvmtest::callWithString(kHelper, "loadNativeLibrary", toUtf16(TOVI_GAME_LIBRARY));
        ToviData::getInstance()->reset();
        ToviSoundManager::getInstance()->reset();
        // With no backend the engine still tracks whether music is playing, which is the part of
        // it these tests read.
        engine::AudioEngine::instance().setBackend(nullptr);
        jvmtest::callWithString(kHelper, "setPicturesPath", u"");
        jvmtest::callWithBool(kHelper, "setProbing", false);
        // Taking a list also empties it. Doing this last means a test sees just the calls and
        // probes it causes itself.
        javaCalls();
        jvmtest::callStrings(kHelper, "takeProbes");
    }

    // Both checks are expectations, so the second runs even if the first fails. Taking the
    // messages also keeps one test's JNI misuse from being charged to the next.
    void TearDown() override {
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        EXPECT_EQ(jvmtest::takeMessages(), "") << "the JVM reported JNI misuse";
    }

    // Widens each byte to one UTF-16 unit, which is right for ASCII only: a multi-byte UTF-8
    // character would become several units. The length comes from strlen, so the text ends at the
    // first NUL.
    static std::u16string toUtf16(const char* ascii) {
        return std::u16string(ascii, ascii + std::strlen(ascii));
    }
    static Calls javaCalls() { return jvmtest::callStrings(kHelper, "takeCalls"); }

    // The native method has to be registered before probing is switched on, because Java calling
    // an unbound native method throws UnsatisfiedLinkError. The assertions return from this helper
    // alone, not from the calling test.
    void registerProbe() {
        jclass helper = env->FindClass(kHelper);
        ASSERT_NE(helper, nullptr);
        JNINativeMethod method{const_cast<char*>("probe"), const_cast<char*>("()Ljava/lang/String;"),
                               reinterpret_cast<void*>(&probe)};
        ASSERT_EQ(env->RegisterNatives(helper, &method, 1), JNI_OK);
        // This thread does not return to Java between tests, so a local reference would otherwise
        // live on until the thread detaches.
        env->DeleteLocalRef(helper);
        jvmtest::callWithBool(kHelper, "setProbing", true);
    }

    JNIEnv* env = nullptr;
};

TEST_F(JNIRoundTrip, LoadingTheLibraryFromJavaHandsItTheJVMAndPutsTheJNIBridgeInPlace) {
    // Nothing in this fixture calls jni::setJavaVM, so the pointer can only match if loading the
    // library from Java handed it over.
    EXPECT_EQ(jni::javaVM(), jvmtest::vm());
    EXPECT_NE(dynamic_cast<JniJavaBridge*>(&javaBridge()), nullptr);
}

TEST_F(JNIRoundTrip, EveryOutgoingCallReachesTheJavaMethodOfItsNameOnceAfterItsNativeSideEffect) {
    registerProbe();
    // One row is an outgoing call, the state set up before it and the state Java has to meet. For
    // showBanner the banner goes from 0 to 1, so a Java call made before the side effect would
    // report banner=0. Calls without a side effect start with all flags set, so a flag cleared by
    // mistake shows.
    struct Case {
        void (*call)();
        const char* method;
        bool bannerBefore, videoBefore, musicBefore;
        const char* javaSees;
    };
    const Case cases[] = {
        {ToviSDKManager::showBanner, "showAdmobJNI", false, false, false, "banner=1 video=0 music=0"},
        {ToviSDKManager::hideBanner, "hideAdmobJNI", true, false, false, "banner=0 video=0 music=0"},
        {ToviSDKManager::showCBInterstial, "showChartBoostJNI", true, true, true, "banner=1 video=1 music=1"},
        {ToviSDKManager::showAmobInterstial, "showAdmobInterstitialAdJNI", true, true, true,
         "banner=1 video=1 music=1"},
        // The music pauses and the ready video is used up before Java shows it.
        {ToviSDKManager::showRewardVideo, "showRewardVideoJNI", true, true, true, "banner=1 video=0 music=0"},
        {ToviSDKManager::showExit, "showExit", true, true, true, "banner=1 video=1 music=1"},
        {ToviSDKManager::showCommon, "showCommon", true, true, true, "banner=1 video=1 music=1"},
        {ToviSDKManager::onCommon, "onCommon", true, true, true, "banner=1 video=1 music=1"},
        {ToviSDKManager::onMore, "onMore", true, true, true, "banner=1 video=1 music=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The state is set anew for each row since calls change it: showRewardVideo leaves the
        // video flag at 0, while the showExit row after it needs 1.
        ToviData::getInstance()->setBannerVisible(c.bannerBefore);
        ToviData::getInstance()->setRewardVideoSuccess(c.videoBefore);
        engine::AudioEngine::instance().setBackend(nullptr);
        if (c.musicBefore)
            ToviSoundManager::getInstance()->onPlayBgSound("bg.mp3");
        c.call();
        // Comparing with a one-element list checks the name and the count together, so a method
        // reached twice fails as well.
        EXPECT_EQ(javaCalls(), Calls{c.method});
        EXPECT_EQ(jvmtest::callStrings(kHelper, "takeProbes"), Calls{c.javaSees});
        EXPECT_FALSE(env->ExceptionCheck());
    }
}

TEST_F(JNIRoundTrip, GetSDPicturesAnswersThePathJavaHoldsAsUTF8ThroughJNI) {
    // Java strings are UTF-16, so U+1F9B7 arrives as a surrogate pair. Standard UTF-8 gives it the
    // four bytes F0 9F A6 B7, where JNI's modified form would write six, three for each surrogate.
    struct Case {
        std::u16string javaPath;
        bool isNull;
        std::string expected;
    };
    const Case cases[] = {
        {u"/home/player/Pictures/tovi-care-1.png", false, "/home/player/Pictures/tovi-care-1.png"},
        // Beyond the basic plane and beyond ASCII: standard UTF-8, not JNI's modified UTF-8.
        {u"/home/player/Bilder/Z\u00e4hne \U0001F9B7.png", false,
         "/home/player/Bilder/Z\xC3\xA4hne \xF0\x9F\xA6\xB7.png"},
        // An answer of "" (or null) is an empty path, not a call that failed.
        {u"", false, ""},
        {u"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        jvmtest::callWithString(kHelper, "setPicturesPath", c.javaPath, c.isNull);
        const std::optional<std::string> path = callJavaString("getSDPictures");
        // Stops the test here when the call failed, since the next line dereferences the optional.
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(*path, c.expected);
        EXPECT_EQ(javaCalls(), Calls{"getSDPictures"});
    }
}

TEST_F(JNIRoundTrip, APathFromJavaThatHoldsANulIsKeptWholeAndTheCanvasRefusesIt) {
    // The process id in the name keeps test programs running at the same time out of each other's
    // directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tovi-jni-nul-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "tovi-care-1.png").string();
    // The NUL is appended as a single character because a literal holding it would be cut short
    // there. Java's path thus reads as the .png name, a NUL and then ".jpg".
    jvmtest::callWithString(kHelper, "setPicturesPath", toUtf16(png.c_str()) + u'\0' + u".jpg");
    const std::optional<std::string> path = callJavaString("getSDPictures");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, png + std::string("\0.jpg", 5)) << "JNI keeps what follows the NUL";
    auto canvas = engine::RenderTexture::create(4, 4);
    EXPECT_FALSE(canvas->saveToFile(*path));
    // Running one frame gives a save that was put off until the frame its chance to happen before
    // the check. A file API that stops at the NUL would have created the .png name.
    engine::Director::instance().step(1.0 / 60);
    EXPECT_FALSE(std::filesystem::exists(png)) << "JPEG data under a .png name";
    std::filesystem::remove_all(dir);
    javaCalls();
}

TEST_F(JNIRoundTrip, AMissingClassOrMethodOrSignatureIsSkippedThroughJNIWithNoExceptionPending) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
    };
    const Case cases[] = {
        {"care/tovi/game/NoSuchHelper", "showExit", "()V"},
        {kHelper, "showNoSuchPanel", "()V"},
        {kHelper, "getSDPictures", "()V"},
        {kHelper, "showExit", "()Ljava/lang/String;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.method + c.signature);
        // The return type in the signature picks the bridge call: "()V" goes to callStaticVoid,
        // "()Ljava/lang/String;" to callStaticString.
        const bool isString = std::string(c.signature).find("String") != std::string::npos;
        if (isString)
            EXPECT_EQ(javaBridge().callStaticString(c.className, c.method, c.signature), std::nullopt);
        else
            EXPECT_FALSE(javaBridge().callStaticVoid(c.className, c.method, c.signature));
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // The list grows until it is taken, so one check after the loop catches a stray call from any
    // row.
    EXPECT_EQ(javaCalls(), Calls{});
}

TEST_F(JNIRoundTrip, JavaCallingTheRewardVideoReportsReachesTheNativeCallbacksThroughJNI) {
    ToviSoundManager::getInstance()->onPlayBgSound("bg.mp3");
    ASSERT_FALSE(ToviSDKManager::isRewardVideoLoader());

    // The report comes in on the thread running the test and acts before callVoid returns, so the
    // state can be read without stepping a frame.
    jvmtest::callVoid(kRewardVideo, "onRewardVideoSuccess");
    EXPECT_TRUE(ToviData::getInstance()->getRewardVideoSuccess());
    EXPECT_TRUE(ToviSDKManager::isRewardVideoLoader());

    ToviSDKManager::showRewardVideo();
    EXPECT_FALSE(engine::AudioEngine::instance().isMusicPlaying());
    jvmtest::callVoid(kRewardVideo, "onRewardVideoClose");
    EXPECT_TRUE(engine::AudioEngine::instance().isMusicPlaying()) << "the close report resumes the music";
    EXPECT_FALSE(ToviSDKManager::isRewardVideoLoader());
    EXPECT_EQ(javaCalls(), Calls{"showRewardVideoJNI"});
}

// The log sink is a plain function with no captured state, so it reaches its list through this
// function.
std::vector<std::string>& javaNotes() {
    static std::vector<std::string> notes;
    return notes;
}

// The message is a view, so its text is copied into the list. Other tags are dropped to keep
// unrelated log lines out of the count.
void keepJavaNotes(engine::LogLevel, std::string_view tag, std::string_view message) {
    if (tag == "java")
        javaNotes().emplace_back(message);
}

// Java calls a reward-video report from a thread of its own, as an ad network's listener might.
void reportFromAnotherThread(const char* report) {
    // A JNIEnv belongs to one thread, so the fixture's env cannot be used here and the new thread
    // asks for its own.
    std::thread java([report] {
        JNIEnv* env = jni::currentEnv();
        ASSERT_NE(env, nullptr);
        jclass manager = env->FindClass(kRewardVideo);
        ASSERT_NE(manager, nullptr);
        env->CallStaticVoidMethod(manager, env->GetStaticMethodID(manager, report, "()V"));
        env->DeleteLocalRef(manager);
    });
    // Waiting here means Java has finished its report when the function returns, so the caller can
    // check what has not happened yet without sleeping.
    java.join();
}

TEST_F(JNIRoundTrip, AReportFromAnotherThreadActsAtTheGameThreadsNextFrameAndIsNotedOnce) {
    engine::Director& director = engine::Director::instance();
    director.step(1.0 / 60); // this thread runs the frames
    ToviSoundManager::getInstance()->onPlayBgSound("bg.mp3");
    javaNotes().clear();
    // Notes are given once per report, so those already given by an earlier test are forgotten
    // first. The two rounds below then make four reports but two notes.
    engine::forgetReportedErrors();
    engine::setLogSink(keepJavaNotes);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ToviSDKManager::showRewardVideo();
        reportFromAnotherThread("onRewardVideoSuccess");
        reportFromAnotherThread("onRewardVideoClose");
        EXPECT_FALSE(ToviSDKManager::isRewardVideoLoader()) << "nothing acts off the game thread";
        EXPECT_FALSE(engine::AudioEngine::instance().isMusicPlaying());
        director.step(1.0 / 60);
        EXPECT_TRUE(ToviSDKManager::isRewardVideoLoader());
        EXPECT_TRUE(engine::AudioEngine::instance().isMusicPlaying());
    }
    // The sink is taken out before the assertion, which would leave the test early and keep it
    // installed for later tests.
    engine::setLogSink(nullptr);
    ASSERT_EQ(javaNotes().size(), 2u) << "each report noted once";
    EXPECT_NE(javaNotes()[0].find("onRewardVideoSuccess came on a thread other than the game's"),
              std::string::npos)
        << javaNotes()[0];
    EXPECT_NE(javaNotes()[1].find("onRewardVideoClose"), std::string::npos) << javaNotes()[1];

    // On the game thread a report still acts at once.
    ToviSDKManager::showRewardVideo();
    jvmtest::callVoid(kRewardVideo, "onRewardVideoSuccess");
    EXPECT_TRUE(ToviSDKManager::isRewardVideoLoader());
    EXPECT_EQ(javaCalls(), (Calls{"showRewardVideoJNI", "showRewardVideoJNI", "showRewardVideoJNI"}));
}

TEST_F(JNIRoundTrip, AJNICallFromAThreadTheJVMHasNotSeenAttachesItAndReachesJava) {
    bool called = false;
    std::optional<std::string> path;
    jvmtest::callWithString(kHelper, "setPicturesPath", u"/tmp/tovi-care-2.png");
    std::thread other([&] {
        called = callJavaVoid("onMore");
        path = callJavaString("getSDPictures");
    });
    // The thread writes to this test's locals by reference. They may be read only after the join.
    other.join();
    EXPECT_TRUE(called);
    EXPECT_EQ(path, "/tmp/tovi-care-2.png");
    EXPECT_EQ(javaCalls(), (Calls{"onMore", "getSDPictures"}));
}

} // namespace
