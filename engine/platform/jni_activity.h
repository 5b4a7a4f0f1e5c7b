#pragma once
// JniActivity: the current Java activity as the game's AndroidActivity. Calls go to the activity's
// methods SendVeloMessageToPlatform(int, String) and getInfo(); answers come back through the static
// native method the binding registers on the activity's class,
//
//   static native void nativeSendMessage(String objectName, String methodName, String message);
//
// which may be called from any Java thread: the text is queued in the world's inbox and handled on
// the main thread in a later frame, never on the Java thread. Strings cross as real Java strings
// (through UTF-16), so Chinese text and emoji arrive intact. A missing method or a Java exception is
// logged and answered with a default; no JNI type reaches game code.
//
// Built only where the JNI headers are found (CAPY_HAVE_JNI): on Android, and on desktops with a JDK.
// The Android platform file (game/platform/platform_android.cpp) binds the activity SDL runs in.
#include <jni.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/android_activity.h"

namespace eng {

class PlatformInbox;

class JniActivity : public AndroidActivity {
  public:
    static constexpr const char* kNativeMethod = "nativeSendMessage";
    static constexpr const char* kNativeSignature =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

    // Binds `activity` (any reference; the binding keeps a global one) of the Java VM `vm`, from a
    // thread attached to it, and registers the native answer method, which then delivers to
    // `inbox`. Check ok().
    JniActivity(JavaVM* vm, jobject activity, std::shared_ptr<PlatformInbox> inbox);
    ~JniActivity() override;
    JniActivity(const JniActivity&) = delete;
    JniActivity& operator=(const JniActivity&) = delete;

    // False when the activity lacks one of the three methods (each logged); calls then do nothing.
    bool ok() const { return ok_; }

    void SendVeloMessageToPlatform(int msgId, const std::optional<std::string>& param) override;
    std::string getInfo() override;

  private:
    // This thread's JNIEnv, attaching the thread when it is not yet attached; null on failure.
    JNIEnv* Env() const;

    JavaVM* vm_;
    jobject activity_ = nullptr;  // global reference
    jmethodID send_ = nullptr;
    jmethodID info_ = nullptr;
    bool ok_ = false;
    std::shared_ptr<PlatformInbox> inbox_;
};

// A new local Java string holding the UTF-8 text `utf8` (null when the VM is out of memory).
jstring NewJavaString(JNIEnv* env, std::string_view utf8);
// The UTF-8 text of a Java string; "" for null.
std::string JavaStringToUtf8(JNIEnv* env, jstring s);

}  // namespace eng
