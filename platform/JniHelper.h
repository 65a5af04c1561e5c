// JniHelper: the game's JNI utility. It keeps the JavaVM (handed over by JNI_OnLoad when Java
// loads the native library, or set by a desktop process that started its own JVM), gives each
// thread its JNIEnv (attaching a thread the JVM has not seen, and detaching it when the thread
// ends), and finds and calls static Java methods without arguments.
//
// A class or method that cannot be found is skipped: the call reports that it did not happen,
// logs nothing and leaves no Java exception pending. Every local reference made on the way (the
// class, a returned string) is released before the call returns, so calls from a native thread
// that never returns to Java do not pile references up.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace jni {

// The JVM every call goes to; null forgets it (calls are then skipped).
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();

// The JNIEnv of the calling thread, attaching the thread when it is not attached yet; null
// without a JVM or when the JVM refuses the thread.
JNIEnv* currentEnv();

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env);

// The Java string as standard UTF-8 (not JNI's modified UTF-8, which spells characters beyond
// the basic plane as two three-byte halves and NUL as two bytes). A null string reads as "".
std::string toUtf8(JNIEnv* env, jstring text);

// A static method found by class, name and signature. It owns the local class reference and
// releases it when it goes; it lives no longer than the native frame that found it.
class StaticMethod {
public:
    // Empty when the class or the method is missing (the lookup's exception is cleared).
    static std::optional<StaticMethod> find(JNIEnv* env, std::string_view className, std::string_view name,
                                            std::string_view signature);

    StaticMethod(StaticMethod&& other) noexcept;
    StaticMethod& operator=(StaticMethod&&) = delete;
    StaticMethod(const StaticMethod&) = delete;
    ~StaticMethod();

    jclass owner() const { return class_; }
    jmethodID id() const { return method_; }

private:
    StaticMethod(JNIEnv* env, jclass owner, jmethodID method) : env_(env), class_(owner), method_(method) {}

    JNIEnv* env_;
    jclass class_;
    jmethodID method_;
};

// Calls a static "()V" style method on the current thread's JVM. True when the method was found
// and returned normally; false when it is missing, there is no JVM, or it threw (the exception
// is cleared).
bool callStaticVoid(std::string_view className, std::string_view name, std::string_view signature);

// Calls a static method returning a string. Empty when it could not be called or threw; a method
// that answered "" (or null) gives an empty string, which is an answer.
std::optional<std::string> callStaticString(std::string_view className, std::string_view name,
                                            std::string_view signature);

} // namespace jni
