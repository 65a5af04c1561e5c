// JniHelper: the JavaVM, per-thread JNIEnv, static method lookup and calls, string conversion.
#include "platform/JniHelper.h"

#include <atomic>

namespace jni {

namespace {

// Carries a call from native code to a static Java method and back. The stored JVM yields the
// calling thread's JNIEnv, StaticMethod::find turns the three names into a class reference and a
// method id, and the call runs on them. Exceptions are cleared after each lookup and each call,
// because JNI forbids most further calls while one is pending. Without a JVM the null env travels
// as far as find(), which answers empty, so callers test only that result. The JVM pointer is
// atomic because threads share it, while the attachment record is per thread.
std::atomic<JavaVM*> theVM{nullptr};

// A thread that currentEnv() attached is detached again when it ends, so the JVM does not keep a
// Java thread object for every native thread that once made a call.
struct AttachedThread {
    // Stays null on a thread that was already attached, such as one of Java's own, so its end
    // detaches nothing.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attached;

// Appends one code point as UTF-8.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes: U+00E9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Four bytes: U+1F600 gives F0, 9F, 98, 80, each later byte holding six bits.
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

void setJavaVM(JavaVM* vm) {
    theVM.store(vm);
}

JavaVM* javaVM() {
    return theVM.load();
}

JNIEnv* currentEnv() {
    JavaVM* vm = javaVM();
    if (!vm)
        return nullptr;
    JNIEnv* env = nullptr;
    const jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK)
        return env;
    // Only a detached thread can be helped by attaching; any other status, such as an unsupported
    // JNI version, ends here.
    if (status != JNI_EDETACHED)
        return nullptr;
#ifdef __ANDROID__
    // The NDK's jni.h declares AttachCurrentThread with JNIEnv**, the JDK's with void**.
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK)
        return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        return nullptr;
#endif
    // Recorded only once attaching has succeeded, so the thread's end undoes exactly this
    // attachment.
    attached.vm = vm;
    return env;
}

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    return true;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    std::string out;
    if (!text)
        return out;
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearException(env); // out of memory: no text
        return out;
    }
    // Only a first guess: one UTF-16 unit can need up to three bytes, and the string then grows.
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The bound on i + 1 above keeps a high half at the very end from reading past the
            // text.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // half a pair has no UTF-8 spelling
        }
        appendUtf8(out, c);
    }
    env->ReleaseStringChars(text, units);
    return out;
}

// ---- static methods

std::optional<StaticMethod> StaticMethod::find(JNIEnv* env, std::string_view className, std::string_view name,
                                               std::string_view signature) {
    if (!env)
        return std::nullopt;
    // JNI wants terminated strings; the views need not be.
    const std::string classText(className), nameText(name), signatureText(signature);
    jclass owner = env->FindClass(classText.c_str());
    // A failed lookup leaves an exception pending, which has to go before the next JNI call.
    if (clearException(env) || !owner)
        return std::nullopt;
    jmethodID method = env->GetStaticMethodID(owner, nameText.c_str(), signatureText.c_str());
    if (clearException(env) || !method) {
        env->DeleteLocalRef(owner);
        return std::nullopt;
    }
    return StaticMethod(env, owner, method);
}

StaticMethod::StaticMethod(StaticMethod&& other) noexcept
    : env_(other.env_), class_(other.class_), method_(other.method_) {
    // The moved-from object gives up the reference, so its destructor does not delete it a second
    // time; find() relies on this when its result moves into the optional.
    other.class_ = nullptr;
}

StaticMethod::~StaticMethod() {
    if (class_)
        env_->DeleteLocalRef(class_);
}

bool callStaticVoid(std::string_view className, std::string_view name, std::string_view signature) {
    JNIEnv* env = currentEnv();
    std::optional<StaticMethod> method = StaticMethod::find(env, className, name, signature);
    if (!method)
        return false;
    env->CallStaticVoidMethod(method->owner(), method->id());
    return !clearException(env);
}

std::optional<std::string> callStaticString(std::string_view className, std::string_view name,
                                            std::string_view signature) {
    JNIEnv* env = currentEnv();
    std::optional<StaticMethod> method = StaticMethod::find(env, className, name, signature);
    if (!method)
        return std::nullopt;
    jobject answer = env->CallStaticObjectMethod(method->owner(), method->id());
    // Tested before the answer is read, since converting the string makes JNI calls of its own.
    if (clearException(env)) {
        if (answer)
            env->DeleteLocalRef(answer);
        return std::nullopt;
    }
    // The cast is unchecked, so the signature must name a String result. A null answer becomes ""
    // here.
    std::string text = toUtf8(env, static_cast<jstring>(answer));
    if (answer)
        env->DeleteLocalRef(answer);
    return text;
}

} // namespace jni
