// EmbeddedJvm: the one JVM of a JNI test program, started before the first test
// (JNI_CreateJavaVM from the JDK's libjvm, class path TOVI_JNI_CLASS_PATH, -Xcheck:jni) and
// helpers to reach the Java stand-in classes from a test.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jvmtest {

JavaVM* vm();
// The env of the test thread (the one that started the JVM).
JNIEnv* env();

// What the JVM printed since the last take: -Xcheck:jni reports misuse of JNI here (a call
// made with an exception pending, an exception left unchecked), so a test that ends with
// anything in it has a fault.
std::string takeMessages();

// A static method of a class on the class path, by name and signature; fails the test when missing.
void callVoid(const char* className, const char* method);
void callWithBool(const char* className, const char* method, bool value);
// Passes a Java string made from UTF-16, or null when `isNull`.
void callWithString(const char* className, const char* method, const std::u16string& text,
                    bool isNull = false);
// Calls a static "()[Ljava/lang/String;" method and reads its answer.
std::vector<std::string> callStrings(const char* className, const char* method);

} // namespace jvmtest
