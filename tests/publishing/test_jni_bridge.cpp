// The JNI binding against a real JVM (the invocation API of the installed JDK) and a small activity
// class javac built: messages reach the Java methods with their numbers and texts, getInfo gives the
// platform information, and an answer sent from a Java thread is handled by the next frame's pump on
// the main thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/platform/message_receiver.h"
#include "tests/publishing/bridge_fixture.h"

#if CAPY_HAVE_JNI && defined(CAPY_TEST_ACTIVITY_JAR)
#define CAPY_JVM_TEST 1
#include <jni.h>

#include "engine/platform/jni_activity.h"
#endif

#ifdef CAPY_JVM_TEST
// The JVM keeps what it allocated until the process ends and cannot be shut down and started again,
// so the leak checker of the sanitizer builds is told to look past memory allocated inside it.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\n";
}
#endif

namespace {

using namespace ORN;

#ifdef CAPY_JVM_TEST

// One JVM for the whole process: the invocation API cannot start another after it.
JavaVM* TheJvm(std::string& error) {
    static JavaVM* vm = nullptr;
    static std::string why;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string jar = CAPY_TEST_ACTIVITY_JAR;
        if (!std::filesystem::exists(jar)) {
            why = "the test activity " + jar + " was not built";
            return;
        }
        std::string classPath = "-Djava.class.path=" + jar;
        std::string noSignals = "-Xrs";  // leave the process's signals to it
        std::string heap = "-Xmx64m";
        JavaVMOption options[] = {
            {classPath.data(), nullptr}, {noSignals.data(), nullptr}, {heap.data(), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            vm = nullptr;
            why = "JNI_CreateJavaVM failed";
        }
    });
    error = why;
    return vm;
}

// Takes answers addressed to "Echo", method "Take".
class Echo : public eng::Component, public eng::MessageReceiver {
  public:
    std::vector<std::string> texts;
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        if (method != "Take") return false;
        texts.push_back(text);
        return true;
    }
};

class JniBridgeTest : public bridgetest::BridgeTest {
  protected:
    void SetUp() override {
        std::string error;
        vm = TheJvm(error);
        ASSERT_NE(vm, nullptr) << error;
        ASSERT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8), JNI_OK);
        cls = env->FindClass("capytest/TestActivity");
        ASSERT_NE(cls, nullptr) << "capytest.TestActivity is not on the class path";
    }
    void TearDown() override {
        if (env && env->ExceptionCheck()) env->ExceptionClear();
    }

    // A new TestActivity whose getInfo() answers `info`.
    jobject NewActivity(const std::string& info) {
        jmethodID ctor = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
        jstring s = eng::NewJavaString(env, info);
        jobject o = env->NewObject(cls, ctor, s);
        env->DeleteLocalRef(s);
        return o;
    }
    int CallInt(jobject activity, const char* name, int i = -1) {
        const bool indexed = i >= 0;
        jmethodID m = env->GetMethodID(cls, name, indexed ? "(I)I" : "()I");
        return indexed ? env->CallIntMethod(activity, m, i) : env->CallIntMethod(activity, m);
    }
    std::optional<std::string> ParamAt(jobject activity, int i) {
        jmethodID m = env->GetMethodID(cls, "paramAt", "(I)Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallObjectMethod(activity, m, i));
        if (!s) return std::nullopt;
        std::string out = eng::JavaStringToUtf8(env, s);
        env->DeleteLocalRef(s);
        return out;
    }
    // The Java side answers from a thread of its own, as a store SDK's callback does.
    void AnswerFromJava(const char* object, const char* method, const std::string& text) {
        jmethodID m = env->GetStaticMethodID(cls, "answerFromThread",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
        jstring o = object ? eng::NewJavaString(env, object) : nullptr;
        jstring me = method ? eng::NewJavaString(env, method) : nullptr;
        jstring t = eng::NewJavaString(env, text);
        env->CallStaticVoidMethod(cls, m, o, me, t);
        ASSERT_FALSE(env->ExceptionCheck());
        for (jstring s : {o, me, t})
            if (s) env->DeleteLocalRef(s);
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
};

TEST_F(JniBridgeTest, MessagesReachJavaAndJavaAnswersAreHandledByTheNextFramesPump) {
    jobject activity = NewActivity(
        R"({"mChannel":3,"mServertype":"public_server","mCompany":"卡皮巴拉工作室🐹","mQQ":"10086"})");
    auto& bridge = eng::PlatformBridge::Of(world());
    auto binding = std::make_shared<eng::JniActivity>(vm, activity, bridge.inbox());
    ASSERT_TRUE(binding->ok());
    bridge.SetActivity(binding);
    BuildEntry({}, [&](eng::GameObject*) { world().CreateObject("Echo")->AddComponent<Echo>(); });
    Settle();

    // getInfo: the platform information, Chinese and emoji intact.
    EXPECT_EQ(PlatformMessage::mChannel(), 3);
    EXPECT_EQ(PlatformMessage::mServertype(), "public_server");
    EXPECT_EQ(PlatformMessage::mCompany(), "卡皮巴拉工作室🐹");
    EXPECT_EQ(PlatformMessage::mQQ(), "10086");

    // Messages from C++ reach SendVeloMessageToPlatform(int, String) with their number and text.
    HUAWEISDKComponent* hw = GameEntry::HUAWEISDK().get();
    std::vector<int> codes;
    bool mainThreadInFrame = false;
    const auto mainThread = std::this_thread::get_id();
    hw->HUAWEIADVideoPlay(std::nullopt, [&](int code) {
        codes.push_back(code);
        mainThreadInFrame = std::this_thread::get_id() == mainThread && world().inFrame();
    });
    hw->HUAWEIADInit("参数：中文🐹", [](int) {});
    ASSERT_EQ(CallInt(activity, "received"), 2);
    EXPECT_EQ(CallInt(activity, "idAt", 0), 305);
    EXPECT_EQ(ParamAt(activity, 0), std::nullopt) << "no parameter arrives as null";
    EXPECT_EQ(CallInt(activity, "idAt", 1), 301);
    EXPECT_EQ(ParamAt(activity, 1), "参数：中文🐹");
    EXPECT_EQ(CallInt(activity, "paramLengthAt", 1), 7) << "Java sees the emoji as one surrogate pair";
    EXPECT_EQ(CallInt(activity, "paramCodePointsAt", 1), 6);

    // An answer from a Java thread waits for the frames: delivered in one, pumped in the next.
    AnswerFromJava("VeloGameObject4Platform", "OnMessageFromPlatform2Velo", R"({"iMsgId":305,"iPararm1":1})");
    EXPECT_TRUE(codes.empty()) << "never on the Java thread";
    Tick();
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(helper()->msgQueue.size(), 1u);
    Tick();
    EXPECT_EQ(codes, std::vector<int>{1});
    EXPECT_TRUE(mainThreadInFrame);

    // Answer texts cross intact too.
    AnswerFromJava("Echo", "Take", "看完了🎉 {\"ok\":true}");
    Tick();
    EXPECT_EQ(world().FindObject("Echo")->GetComponent<Echo>()->texts,
              std::vector<std::string>{"看完了🎉 {\"ok\":true}"});
    env->DeleteLocalRef(activity);
}

TEST_F(JniBridgeTest, JavaFaultsAreLoggedAndAnsweredWithDefaults) {
    auto& bridge = eng::PlatformBridge::Of(world());

    // An object without the protocol's methods.
    jclass objectClass = env->FindClass("java/lang/Object");
    jobject plain = env->AllocObject(objectClass);
    {
        eng::JniActivity wrong(vm, plain, bridge.inbox());
        EXPECT_FALSE(wrong.ok());
        wrong.SendVeloMessageToPlatform(305, "x");
        EXPECT_EQ(wrong.getInfo(), "");
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[JNI]"));
    }

    // A Java method that throws: logged, and the binding goes on working.
    jobject activity = NewActivity("{}");
    eng::JniActivity binding(vm, activity, bridge.inbox());
    ASSERT_TRUE(binding.ok());
    log.Clear();
    binding.SendVeloMessageToPlatform(666, std::nullopt);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(log.Contains("SendVeloMessageToPlatform(666) threw a Java exception"));
    binding.SendVeloMessageToPlatform(101, "ok");
    EXPECT_EQ(CallInt(activity, "received"), 1);
    EXPECT_EQ(binding.getInfo(), "{}");

    // An answer without an object name is dropped on the Java thread.
    log.Clear();
    AnswerFromJava(nullptr, "OnMessageFromPlatform2Velo", "{}");
    Tick();
    EXPECT_TRUE(log.Contains("without object or method name"));
    env->DeleteLocalRef(activity);
    env->DeleteLocalRef(plain);
    env->DeleteLocalRef(objectClass);
}

TEST_F(JniBridgeTest, AnswersAfterTheBindingHasGoneAreDropped) {
    jobject activity = NewActivity("{}");
    {
        eng::JniActivity binding(vm, activity, eng::PlatformBridge::Of(world()).inbox());
        ASSERT_TRUE(binding.ok());
    }
    log.Clear();
    AnswerFromJava("VeloGameObject4Platform", "OnMessageFromPlatform2Velo", R"({"iMsgId":305,"iPararm1":1})");
    Tick();
    EXPECT_TRUE(log.Contains("no game listening"));
    env->DeleteLocalRef(activity);
}

#else

TEST(JniBridgeTest, NeedsAJdk) {
    GTEST_SKIP() << "no JDK was found when this was built (JNI headers, libjvm and javac); install "
                    "openjdk-17-jdk-headless (scripts/setup.sh does) to run the JVM test";
}

#endif

}  // namespace
