// EmbeddedJvm: started once per process by a global test environment.
#include "EmbeddedJvm.h"

#include "platform/JniHelper.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace jvmtest {

namespace {

// Creates one JVM for the whole test process and gives tests plain functions for calling static
// Java methods in it. A registered gtest environment fills theVM and theEnv before the tests run,
// and each call helper then looks up its class and method through theEnv, makes the call and turns
// a Java exception into a test failure. A JNIEnv belongs to one thread, so the helpers must run on
// the thread that ran SetUp. JVM output gathers in messages until takeMessages empties it.
JavaVM* theVM = nullptr;
JNIEnv* theEnv = nullptr;
// JVM threads can print while a test runs, so the append in collect and the swap in takeMessages
// both hold this lock.
std::mutex messagesMutex;
std::string messages;

// The JVM's output hook: everything it prints goes into `messages` (and on to stderr).
jint JNICALL collect(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[1024];
    // A longer text is cut to 1023 characters plus the terminator, while n is still its full
    // length, as vfprintf would count it.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(messagesMutex);
        messages += buffer;
    }
    std::fputs(buffer, stream ? stream : stderr);
    return n;
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // options keeps a raw pointer into this string, so it must stay a named local until
        // JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + TOVI_JNI_CLASS_PATH;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&collect)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // An option the JVM doesn't know makes the creation fail instead of being ignored, so a
        // mistyped flag shows at once.
        args.ignoreUnrecognized = JNI_FALSE;
        const jint status = JNI_CreateJavaVM(&theVM, reinterpret_cast<void**>(&theEnv), &args);
        ASSERT_EQ(status, JNI_OK) << "JNI_CreateJavaVM failed";
    }

    void TearDown() override {
        // TearDown also runs when SetUp failed, and then there may be no JVM to destroy.
        if (theVM)
            theVM->DestroyJavaVM();
        theVM = nullptr;
        theEnv = nullptr;
        jni::setJavaVM(nullptr);
    }
};

// Initialising this constant registers the environment before main reaches the tests. gtest takes
// ownership of the object and deletes it.
[[maybe_unused]] const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Returns null after a non-fatal failure, so callers must test the id. owner may be set even then,
// when the class exists but the method doesn't. A failed lookup leaves a Java exception pending,
// which is cleared before further JNI calls.
jmethodID staticMethod(jclass& owner, const char* className, const char* method, const char* signature) {
    owner = theEnv->FindClass(className);
    if (!owner) {
        theEnv->ExceptionClear();
        ADD_FAILURE() << "no class " << className;
        return nullptr;
    }
    jmethodID id = theEnv->GetStaticMethodID(owner, method, signature);
    if (!id) {
        theEnv->ExceptionClear();
        ADD_FAILURE() << "no method " << className << "." << method << signature;
    }
    return id;
}

// Call it straight after each Java call: other JNI functions must not run while an exception is
// pending.
void expectNoException(const char* method) {
    if (theEnv->ExceptionCheck()) {
        theEnv->ExceptionDescribe();
        theEnv->ExceptionClear();
        ADD_FAILURE() << method << " threw";
    }
}

} // namespace

JavaVM* vm() {
    return theVM;
}

JNIEnv* env() {
    return theEnv;
}

std::string takeMessages() {
    std::lock_guard<std::mutex> lock(messagesMutex);
    std::string out;
    out.swap(messages);
    return out;
}

void callVoid(const char* className, const char* method) {
    jclass owner = nullptr;
    if (jmethodID id = staticMethod(owner, className, method, "()V")) {
        theEnv->CallStaticVoidMethod(owner, id);
        expectNoException(method);
    }
    // Outside the branch because a class without the method still leaves a reference. This thread
    // doesn't return to Java, which would otherwise free it.
    if (owner)
        theEnv->DeleteLocalRef(owner);
}

void callWithBool(const char* className, const char* method, bool value) {
    jclass owner = nullptr;
    if (jmethodID id = staticMethod(owner, className, method, "(Z)V")) {
        theEnv->CallStaticVoidMethod(owner, id, static_cast<jboolean>(value));
        expectNoException(method);
    }
    if (owner)
        theEnv->DeleteLocalRef(owner);
}

void callWithString(const char* className, const char* method, const std::u16string& text, bool isNull) {
    jclass owner = nullptr;
    if (jmethodID id = staticMethod(owner, className, method, "(Ljava/lang/String;)V")) {
        // The length counts UTF-16 units, so a character beyond the basic plane counts as two.
        // Empty text gives an empty Java string, not null.
        jstring arg = isNull ? nullptr
                             : theEnv->NewString(reinterpret_cast<const jchar*>(text.data()),
                                                 static_cast<jsize>(text.size()));
        theEnv->CallStaticVoidMethod(owner, id, arg);
        expectNoException(method);
        if (arg)
            theEnv->DeleteLocalRef(arg);
    }
    if (owner)
        theEnv->DeleteLocalRef(owner);
}

std::vector<std::string> callStrings(const char* className, const char* method) {
    std::vector<std::string> out;
    jclass owner = nullptr;
    if (jmethodID id = staticMethod(owner, className, method, "()[Ljava/lang/String;")) {
        auto array = static_cast<jobjectArray>(theEnv->CallStaticObjectMethod(owner, id));
        expectNoException(method);
        // A null answer, as after a throw, reads as an empty list.
        const jsize length = array ? theEnv->GetArrayLength(array) : 0;
        for (jsize i = 0; i < length; ++i) {
            auto item = static_cast<jstring>(theEnv->GetObjectArrayElement(array, i));
            out.push_back(jni::toUtf8(theEnv, item));
            // Freed on each pass so that a long array doesn't pile up local references.
            theEnv->DeleteLocalRef(item);
        }
        if (array)
            theEnv->DeleteLocalRef(array);
    }
    if (owner)
        theEnv->DeleteLocalRef(owner);
    return out;
}

} // namespace jvmtest
