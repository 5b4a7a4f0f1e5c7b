// Compiled only where the JNI headers are found (see engine/CMakeLists.txt).
#if CAPY_HAVE_JNI
#include "engine/platform/jni_activity.h"

#include <mutex>

#include "engine/core/log.h"
#include "engine/platform/platform_bridge.h"
#include "engine/platform/utf16.h"

namespace eng {
namespace {

// Joins a Java activity to the game in both directions. The constructor looks up the activity's
// two methods, registers the native callback and publishes the inbox in a process-wide slot; after
// that, outgoing calls fetch the calling thread's JNIEnv, convert text through UTF-16 and clear
// any Java exception. Answers enter through the callback, which copies the strings and passes them
// to the inbox found in the slot. The slot holds a weak reference, so it never keeps an inbox
// alive.
constexpr const char* kTag = "[JNI] ";

// Where the registered native method delivers. Natives are process-wide, so the binding created last
// owns the slot; answers arriving while no binding is alive are dropped.
std::mutex gInboxMutex;
std::weak_ptr<PlatformInbox> gInbox;

// The out-parameter of AttachCurrentThread, which the NDK's jni.h declares as JNIEnv** and the JDK's
// as void**: this converts to whichever the header asks for.
struct AttachedEnv {
    JNIEnv** env;
    operator JNIEnv**() const { return env; }
    operator void**() const { return reinterpret_cast<void**>(env); }
};

// Clears a pending Java exception; true when there was one (logged with `what`).
bool ClearException(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    // Most JNI functions must not be called while an exception is pending, so this runs straight
    // after calls that can throw.
    env->ExceptionDescribe();
    env->ExceptionClear();
    Log::Error(kTag + what + " threw a Java exception");
    return true;
}

void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring message) {
    if (!object || !method) {
        Log::Warning(std::string(kTag) + "an answer without object or method name; dropped");
        return;
    }
    // Convert on the Java thread (the strings are only valid here); the copy crosses to the game.
    std::string o = JavaStringToUtf8(env, object);
    std::string m = JavaStringToUtf8(env, method);
    // A null message is not refused like a null name; it is delivered as "".
    std::string text = JavaStringToUtf8(env, message);
    std::shared_ptr<PlatformInbox> inbox;
    {
        // The lock covers only the copy of the pointer. The shared_ptr then keeps the inbox alive
        // through Deliver, even if the binding is destroyed meanwhile.
        std::lock_guard<std::mutex> lock(gInboxMutex);
        inbox = gInbox.lock();
    }
    if (!inbox) {
        Log::Warning(std::string(kTag) + "an answer for " + o + "." + m +
                     " arrived with no game listening; dropped");
        return;
    }
    inbox->Deliver(std::move(o), std::move(m), std::move(text));
}

}  // namespace

jstring NewJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string u = Utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length counts UTF-16 units, not characters or bytes: an emoji of four UTF-8 bytes is two
    // units.
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

std::string JavaStringToUtf8(JNIEnv* env, jstring s) {
    if (!s) return {};
    const jsize n = env->GetStringLength(s);
    std::u16string u(static_cast<size_t>(n), u'\0');
    // Copies into our own buffer, so there is nothing to release afterwards.
    env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(u.data()));
    return Utf16ToUtf8(u);
}

JniActivity::JniActivity(JavaVM* vm, jobject activity, std::shared_ptr<PlatformInbox> inbox)
    : vm_(vm), inbox_(std::move(inbox)) {
    JNIEnv* env = Env();
    if (!env || !activity) {
        Log::Error(std::string(kTag) + (env ? "no activity object" : "no JNI environment") +
                   "; the Android side is off");
        return;
    }
    // The caller's reference may be a local one, valid only on its thread and until its native
    // call returns. The global one also keeps the class loaded, which the method IDs depend on.
    activity_ = env->NewGlobalRef(activity);
    jclass cls = env->GetObjectClass(activity_);
    send_ = env->GetMethodID(cls, "SendVeloMessageToPlatform", "(ILjava/lang/String;)V");
    if (ClearException(env, "looking up SendVeloMessageToPlatform(int, String)")) send_ = nullptr;
    info_ = env->GetMethodID(cls, "getInfo", "()Ljava/lang/String;");
    if (ClearException(env, "looking up getInfo()")) info_ = nullptr;
    const JNINativeMethod natives[] = {
        {const_cast<char*>(kNativeMethod), const_cast<char*>(kNativeSignature),
         reinterpret_cast<void*>(&NativeSendMessage)},
    };
    const bool registered = env->RegisterNatives(cls, natives, 1) == JNI_OK;
    // The return code above already decides success; this only clears what a failed registration
    // threw.
    ClearException(env, std::string("registering static native ") + kNativeMethod);
    env->DeleteLocalRef(cls);
    if (registered) {
        std::lock_guard<std::mutex> lock(gInboxMutex);
        gInbox = inbox_;
    }
    // All three are needed: with getInfo() missing, sending is off too.
    ok_ = send_ && info_ && registered;
    if (!ok_)
        Log::Error(std::string(kTag) + "the activity lacks a method of the protocol; calls are dropped");
}

JniActivity::~JniActivity() {
    {
        std::lock_guard<std::mutex> lock(gInboxMutex);
        // A newer binding with another inbox may own the slot by now; its entry must stay.
        if (gInbox.lock() == inbox_) gInbox.reset();
    }
    if (JNIEnv* env = activity_ ? Env() : nullptr) env->DeleteGlobalRef(activity_);
}

JNIEnv* JniActivity::Env() const {
    if (!vm_) return nullptr;
    JNIEnv* env = nullptr;
    // A JNIEnv belongs to one thread, so it is asked for on each call and not stored.
    const jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(AttachedEnv{&env}, nullptr) == JNI_OK) return env;
    }
    Log::Error(std::string(kTag) + "this thread cannot reach the Java VM");
    return nullptr;
}

void JniActivity::SendVeloMessageToPlatform(int msgId, const std::optional<std::string>& param) {
    JNIEnv* env = ok_ ? Env() : nullptr;
    if (!env) return;
    // No parameter reaches Java as null, an empty one as an empty string.
    jstring text = param ? NewJavaString(env, *param) : nullptr;
    if (param && !text) {
        ClearException(env, "making the parameter of message " + std::to_string(msgId));
        return;
    }
    env->CallVoidMethod(activity_, send_, static_cast<jint>(msgId), text);
    ClearException(env, "SendVeloMessageToPlatform(" + std::to_string(msgId) + ")");
    // A thread attached from native code has no return to Java that would free its local
    // references, so they are deleted by hand.
    if (text) env->DeleteLocalRef(text);
}

std::string JniActivity::getInfo() {
    JNIEnv* env = ok_ ? Env() : nullptr;
    if (!env) return {};
    auto info = static_cast<jstring>(env->CallObjectMethod(activity_, info_));
    // After an exception the returned reference is not meaningful, so it is left unread.
    if (ClearException(env, "getInfo()")) return {};
    std::string out = JavaStringToUtf8(env, info);
    if (info) env->DeleteLocalRef(info);
    return out;
}

}  // namespace eng

#endif  // CAPY_HAVE_JNI
