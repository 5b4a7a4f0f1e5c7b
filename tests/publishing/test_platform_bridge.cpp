// The answers of the Android side: queued by the receiver, pumped in the next frame, routed by
// number range to a store and by event to a callback slot; and the messages the store operations send.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/publishing/bridge_fixture.h"

namespace {

using namespace ORN;
using bridgetest::BridgeTest;

// Puts a recorder in the callback slots of the five stores, so a test can see which slot an answer
// ran, with which code, in which frame and on which thread. The entry has to be built and settled
// first, because the stores are fetched through GameEntry.
class PumpTest : public BridgeTest {
  protected:
    PumpTest() {
        BuildEntry();
        Settle();
        // Every slot of every store records "<store>.<slot>:<code>".
        const auto rec = [this](StoreSDKComponent* s, const char* slot) {
            // The name is built once and kept in the lambda as its own string, giving entries such
            // as "HUAWEI.ADVideo:1".
            return [this, name = std::string(s->platformName()) + "." + slot](int code) {
                fired.push_back(name + ":" + std::to_string(code));
                firedFrames.push_back(eng::Time::frameCount());
                // The flag only ever goes from true to false, so one check at the end of a test
                // covers every callback that ran before it.
                onMainThreadInFrame =
                    onMainThreadInFrame && std::this_thread::get_id() == mainThread && world().inFrame();
            };
        };
        for (StoreSDKComponent* s : std::initializer_list<StoreSDKComponent*>{
                 GameEntry::OPPOSDK().get(), GameEntry::VIVOSDK().get(), GameEntry::HUAWEISDK().get(),
                 GameEntry::OhayooSDK().get(), GameEntry::XiaoMiSDK().get()}) {
            s->ADInitCallback = rec(s, "ADInit");
            s->GameCenterCallback = rec(s, "GameCenter");
            s->ADVideoCallback = rec(s, "ADVideo");
            s->ADInsterVideoCallback = rec(s, "ADInsterVideo");
        }
        // The login slot is set through the concrete stores, not in the loop over the common type.
        // OPPO and VIVO get none here, and the answers 107 and 207 are expected to report an
        // unknown event.
        GameEntry::HUAWEISDK()->HWLoginCallback = rec(GameEntry::HUAWEISDK().get(), "HWLogin");
        GameEntry::OhayooSDK()->HWLoginCallback = rec(GameEntry::OhayooSDK().get(), "HWLogin");
        GameEntry::XiaoMiSDK()->HWLoginCallback = rec(GameEntry::XiaoMiSDK().get(), "HWLogin");
    }
    // Answers, then runs the frame that delivers it and the frame whose pump handles it.
    void AnswerAndPump(std::string text) {
        Answer(std::move(text));
        TickFrames(2);
    }
    std::vector<std::string> fired;
    std::vector<unsigned long long> firedFrames;
    // Taken while the fixture is constructed, so the thread that runs the test counts as the main
    // one.
    const std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThreadInFrame = true;
};

// The hundreds of the number choose the store, from 1 for OPPO to 5 for XiaoMi, and the rest is
// the event. 305 is therefore event 5 of HUAWEI, its video, while 599 is event 99 of XiaoMi, which
// has no slot and costs one error line. Numbers outside 100 to 599, such as 99, 600 and -2, are
// ignored silently.
TEST_F(PumpTest, AnswersRunTheSlotOfTheirStoreAndEvent) {
    struct Case {
        const char* answer;
        const char* fires;  // "" for nothing
        const char* line;   // the one log line expected, "" for none
    };
    // The answer 99 carries no code and still logs nothing, whereas 305 without a code is reported
    // in the bad answer test, so the range decides before the code is looked at. A whole number
    // written as 305.0 is accepted.
    const Case cases[] = {
        {R"({"iMsgId":305,"iPararm1":1})", "HUAWEI.ADVideo:1", ""},
        {R"({"iMsgId":303,"iPararm1":1})", "", "PlatformMessage.PLATFORM_HUAWEI No EventId:3"},
        {R"({"iMsgId":99})", "", ""},
        {R"({"iMsgId":600,"iPararm1":1})", "", ""},
        {R"({"iMsgId":-2,"iPararm1":1})", "", ""},
        {R"({"iMsgId":101,"iPararm1":0})", "OPPO.ADInit:0", ""},
        {R"({"iMsgId":202,"iPararm1":1})", "VIVO.GameCenter:1", ""},
        {R"({"iMsgId":108,"iPararm1":1})", "OPPO.ADInsterVideo:1", ""},
        {R"({"iMsgId":208,"iPararm1":1})", "VIVO.ADInsterVideo:1", ""},
        {R"({"iMsgId":308,"iPararm1":1})", "HUAWEI.ADInsterVideo:1", ""},
        {R"({"iMsgId":307,"iPararm1":0})", "HUAWEI.HWLogin:0", ""},
        {R"({"iMsgId":407,"iPararm1":1})", "Ohayoo.HWLogin:1", ""},
        {R"({"iMsgId":507,"iPararm1":2})", "XiaoMi.HWLogin:2", ""},
        {R"({"iMsgId":405,"iPararm1":1})", "Ohayoo.ADVideo:1", ""},
        {R"({"iMsgId":505,"iPararm1":1,"extra":"忽略"})", "XiaoMi.ADVideo:1", ""},
        {R"({"iMsgId":305.0,"iPararm1":1.0})", "HUAWEI.ADVideo:1", ""},
        {R"({"iMsgId":107,"iPararm1":1})", "", "PlatformMessage.PLATFORM_OPPO No EventId:7"},
        {R"({"iMsgId":207,"iPararm1":1})", "", "PlatformMessage.PLATFORM_VIVO No EventId:7"},
        {R"({"iMsgId":408,"iPararm1":1})", "", "PlatformMessage.PLATFORM_Ohayoo No EventId:8"},
        {R"({"iMsgId":508,"iPararm1":1})", "", "PlatformMessage.PLATFORM_XiaoMi No EventId:8"},
        {R"({"iMsgId":100,"iPararm1":1})", "", "PlatformMessage.PLATFORM_OPPO No EventId:0"},
        {R"({"iMsgId":599,"iPararm1":1})", "", "PlatformMessage.PLATFORM_XiaoMi No EventId:99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // All cases share one fixture, so what the previous answer fired and logged has to go
        // first.
        fired.clear();
        log.Clear();
        AnswerAndPump(c.answer);
        // Dereferencing the text tests its first character; an empty text stands for an empty
        // list, not for a list with one empty entry.
        EXPECT_EQ(fired, *c.fires ? std::vector<std::string>{c.fires} : std::vector<std::string>{});
        if (*c.line) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.lines()[0].text, c.line);
            EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
        } else {
            // The streamed text is evaluated only when the expectation fails, so the first line is
            // not read from an empty log.
            EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
        }
    }
    EXPECT_TRUE(onMainThreadInFrame);
}

TEST_F(PumpTest, AnswersQueuedTogetherAreHandledInTheNextFrameOldestFirst) {
    // Delivered from another thread, as the Java side does.
    std::thread([this] {
        Answer(R"({"iMsgId":305,"iPararm1":1})");
        Answer(R"({"iMsgId":301,"iPararm1":1})");
        Answer(R"({"iMsgId":305,"iPararm1":2})");
    }).join();
    // The join has already finished the other thread, so all three answers are waiting before this
    // frame starts and the queue size is exact.
    Tick();  // delivery: queued, not yet handled
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(helper()->msgQueue.size(), 3u);
    Tick();
    // The 301 stays between the two 305s, which shows that the order is that of arrival, not of
    // number or slot.
    EXPECT_EQ(fired, (std::vector<std::string>{"HUAWEI.ADVideo:1", "HUAWEI.ADInit:1", "HUAWEI.ADVideo:2"}));
    ASSERT_EQ(firedFrames.size(), 3u);
    // Equal frames for the first and the last callback mean that one pump empties the whole queue
    // instead of taking one answer per frame.
    EXPECT_EQ(firedFrames[0], firedFrames[2]);
    EXPECT_TRUE(helper()->msgQueue.empty());
    EXPECT_TRUE(onMainThreadInFrame);
}

TEST_F(PumpTest, BadAnswersAreDroppedWithOneLine) {
    // 60000 characters nested 30000 levels deep: a parser that recursed without a bound could run
    // out of stack here.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    // Well formed, with a valid number and code, so its length of more than 70000 characters is
    // the only reason to drop it.
    const std::string huge = R"({"iMsgId":305,"iPararm1":1,"pad":")" + std::string(70000, 'x') + "\"}";
    // The numeric cases guard the conversion to int. 4294967297 is 2^32 + 1 and would become 1, an
    // ordinary code, if it were cut to 32 bits; 1e20 does not fit either, and 305.5 must not be
    // rounded to a valid number.
    const std::string cases[] = {
        "not json",
        "",
        R"({"iMsgId":305,"iPararm1":1)",
        "[305,1]",
        "null",
        "305",
        deep,
        huge,
        R"({"iPararm1":1})",
        R"({"iMsgId":"305","iPararm1":1})",
        R"({"iMsgId":305.5,"iPararm1":1})",
        R"({"iMsgId":1e20,"iPararm1":1})",
        R"({"iMsgId":true,"iPararm1":1})",
        R"({"iMsgId":305})",
        R"({"iMsgId":305,"iPararm1":"1"})",
        R"({"iMsgId":305,"iPararm1":[1]})",
        R"({"iMsgId":305,"iPararm1":4294967297})",
        R"({"iMsgId":305,"iPararm1":null})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 60));
        log.Clear();
        AnswerAndPump(text);
        EXPECT_TRUE(fired.empty());
        // Exactly one line: a dropped answer is neither silent nor reported a second time further
        // along the path.
        EXPECT_EQ(log.lines().size(), 1u);
        // The same straight into the receiver, without the inbox's size check in front.
        log.Clear();
        // This call skips the delivery frame, so a single tick is enough to reach the pump.
        helper()->OnMessageFromPlatform2Velo(text);
        Tick();
        EXPECT_TRUE(fired.empty());
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // The recorder list needs no clearing, since every case above left it empty.
    AnswerAndPump(R"({"iMsgId":305,"iPararm1":1})");
    EXPECT_EQ(fired, std::vector<std::string>{"HUAWEI.ADVideo:1"}) << "the receiver still works";
}

// Each slot holds one callback. The second request overwrites the first before any answer comes,
// and running a callback does not empty its slot, so two answers give "second:1" twice.
TEST_F(PumpTest, ANewRequestReplacesTheSlotWhichStaysSetAfterItRuns) {
    HUAWEISDKComponent* hw = GameEntry::HUAWEISDK().get();
    std::vector<std::string> got;
    hw->HUAWEIADVideoPlay(std::nullopt, [&](int c) { got.push_back("first:" + std::to_string(c)); });
    hw->HUAWEIADVideoPlay(std::nullopt, [&](int c) { got.push_back("second:" + std::to_string(c)); });
    AnswerAndPump(R"({"iMsgId":305,"iPararm1":1})");
    AnswerAndPump(R"({"iMsgId":305,"iPararm1":1})");
    EXPECT_EQ(got, (std::vector<std::string>{"second:1", "second:1"}));

    // A callback may put a new request into its own slot while it runs.
    got.clear();
    // The assignment inside replaces the very callback that is running, so the code that calls it
    // has to keep it alive until it returns. The answer with code 0 gives "retry:0" and the
    // following one already finds the new callback, giving "after:1".
    hw->HUAWEIADVideoPlay(std::nullopt, [&](int c) {
        got.push_back("retry:" + std::to_string(c));
        hw->HUAWEIADVideoPlay(std::nullopt, [&](int c2) { got.push_back("after:" + std::to_string(c2)); });
    });
    AnswerAndPump(R"({"iMsgId":305,"iPararm1":0})");
    AnswerAndPump(R"({"iMsgId":305,"iPararm1":1})");
    EXPECT_EQ(got, (std::vector<std::string>{"retry:0", "after:1"}));

    // An answer for a slot never set is ignored without a word.
    hw->ADInitCallback = nullptr;
    log.Clear();
    AnswerAndPump(R"({"iMsgId":301,"iPararm1":1})");
    EXPECT_TRUE(log.lines().empty());
}

// ---------------------------------------------------------------- sending

class SendTest : public BridgeTest {
  protected:
    SendTest() {
        store = InstallStore(0);  // records every message and answers none
        BuildEntry();
        Settle();
    }
    // Shared with the fixture so that tests can read the messages received.
    std::shared_ptr<eng::StoreSimulator> store;
};

// Takes each operation through a full round: the message the store received, the two log lines in
// their order, then an answer under the same number that must reach the callback just passed in.
// The numbers are the store's hundred plus the event, so VIVOCommon(10) sends 210.
TEST_F(SendTest, EachOperationSendsItsNumberLogsItsTextAndFillsItsSlot) {
    auto* oppo = GameEntry::OPPOSDK().get();
    auto* vivo = GameEntry::VIVOSDK().get();
    auto* hw = GameEntry::HUAWEISDK().get();
    auto* oy = GameEntry::OhayooSDK().get();
    auto* mi = GameEntry::XiaoMiSDK().get();
    using Send = std::function<void(ResultCallback)>;
    struct Case {
        Send send;
        int id;
        std::optional<std::string> param;
        std::string line;
        // False for the Common operations, which take the event number and no callback, so there
        // is no answer to wait for.
        bool hasSlot = true;
    };
    // An absent parameter has to arrive as absent, not as an empty text; in the log both would end
    // right after the arrow.
    const std::optional<std::string> none;
    // The log texts are compared exactly, including the two spaces before the arrow in both HUAWEI
    // video lines.
    const Case cases[] = {
        {[&](ResultCallback) { oppo->OPPOCommon(6); }, 106, none, "OPPO OPPOCommon =>6", false},
        {[&](ResultCallback cb) { oppo->OPPOADInit(none, cb); }, 101, none, "OPPO AD init =>"},
        {[&](ResultCallback cb) { oppo->OPPOGameCenterInit("gc", cb); }, 102, "gc",
         "OPPO GameCenter Init =>gc"},
        {[&](ResultCallback cb) { oppo->OPPOADVideoPlay(none, cb); }, 105, none, "OPPO video play =>"},
        {[&](ResultCallback cb) { oppo->OPPOADInsterVideoPlay(none, cb); }, 108, none,
         "OPPO inster video play =>"},
        {[&](ResultCallback) { vivo->VIVOCommon(10); }, 210, none, "VIVO VIVOCommon =>10", false},
        {[&](ResultCallback cb) { vivo->VIVOADInit(none, cb); }, 201, none, "VIVO AD init =>"},
        {[&](ResultCallback cb) { vivo->VIVOGameCenterInit(none, cb); }, 202, none,
         "VIVO GameCenter Init =>"},
        {[&](ResultCallback cb) { vivo->VIVOADVideoPlay("视频", cb); }, 205, "视频",
         "VIVO video play =>视频"},
        {[&](ResultCallback cb) { vivo->VIVOADInsterVideoPlay(none, cb); }, 208, none,
         "VIVO inster video play =>"},
        {[&](ResultCallback) { hw->HUAWEICommon(3); }, 303, none, "HUAWEI HUAWEICommon =>3", false},
        {[&](ResultCallback cb) { hw->HUAWEIADInit(none, cb); }, 301, none, "HUAWEI AD init =>"},
        {[&](ResultCallback cb) { hw->HUAWEIGameCenterInit(none, cb); }, 302, none,
         "HUAWEI GameCenter Init =>"},
        {[&](ResultCallback cb) { hw->HUAWEIADVideoPlay(none, cb); }, 305, none, "HUAWEI video play  =>"},
        {[&](ResultCallback cb) { hw->HUAWEIADInsterVideoPlay(none, cb); }, 308, none,
         "HUAWEI inster video play  =>"},
        {[&](ResultCallback cb) { hw->HUAWEILogin(none, cb); }, 307, none, "HUAWEI Login =>"},
        {[&](ResultCallback) { oy->OhayooCommon(10); }, 410, none, "Ohayoo OhayooCommon =>10", false},
        {[&](ResultCallback cb) { oy->OhayooADInit(none, cb); }, 401, none, "Ohayoo AD init =>"},
        {[&](ResultCallback cb) { oy->OhayooGameCenterInit(none, cb); }, 402, none,
         "Ohayoo GameCenter Init =>"},
        {[&](ResultCallback cb) { oy->OhayooADVideoPlay(none, cb); }, 405, none, "Ohayoo video play =>"},
        {[&](ResultCallback cb) { oy->OhayooLogin(none, cb); }, 407, none, "Ohayoo Login =>"},
        {[&](ResultCallback) { mi->XiaoMiCommon(6); }, 506, none, "XiaoMi XiaoMiCommon =>6", false},
        {[&](ResultCallback cb) { mi->XiaoMiADInit(none, cb); }, 501, none, "XiaoMi AD init =>"},
        {[&](ResultCallback cb) { mi->XiaoMiGameCenterInit(none, cb); }, 502, none,
         "XiaoMi GameCenter Init =>"},
        {[&](ResultCallback cb) { mi->XiaoMiADVideoPlay(none, cb); }, 505, none, "XiaoMi video play =>"},
        {[&](ResultCallback cb) { mi->XiaoMiLogin(none, cb); }, 507, none, "XiaoMi Login =>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        // Starts at a value the answer does not use, so a callback that never ran cannot pass for
        // code 1.
        int answered = -1;
        // The slot keeps this callback after the iteration, while the variable it refers to is
        // gone by then. Each case may therefore answer only its own number, whose slot it has just
        // refilled.
        c.send([&](int code) { answered = code; });
        ASSERT_FALSE(store->received().empty());
        EXPECT_EQ(store->received().back(), (eng::StoreSimulator::Received{c.id, c.param}));
        // Asserted before the indexing below; further lines after the first two are allowed.
        ASSERT_GE(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0].text, c.line);
        EXPECT_EQ(log.lines()[1].text, "SendVeloMessageToPlatform " + std::to_string(c.id));
        if (c.hasSlot) {
            Answer(R"({"iMsgId":)" + std::to_string(c.id) + R"(,"iPararm1":1})");
            TickFrames(2);
            EXPECT_EQ(answered, 1);
        }
    }
    // The event constants follow the same sum: 300 + 5 for the HUAWEI video and 500 + 9 here for
    // XiaoMi.
    EXPECT_EQ(GameEntry::HUAWEISDK()->GetMessageId(HUAWEISDKComponent::EVENT_ADVIDEO), 305);
    EXPECT_EQ(GameEntry::XiaoMiSDK()->GetMessageId(XiaoMiSDKComponent::EVENT_ADNATIVEADVERSE), 509);
}

// No activity is installed here. Sending then returns before its usual "SendVeloMessageToPlatform"
// line, so the log stays empty, while asking for the platform information gives an empty text and
// does log.
TEST_F(BridgeTest, WithoutAnActivityNothingIsSentAndMissingPartsAreReported) {
    // The list names the components to leave out of the entry, which makes HUAWEI the missing
    // store for the answer further down.
    BuildEntry({"HUAWEISDK"});
    Settle();
    CommonSDKComponent* common = GameEntry::CommonSDK().get();
    ASSERT_NE(common, nullptr);
    EXPECT_FALSE(common->m_GameHelperJavaClass);
    common->SendVeloMessageToPlatform(105, "x");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(common->GetPlatformInfo(), "");
    EXPECT_TRUE(log.Contains("不存在安卓对象"));

    // An answer for a store whose component is missing: one warning.
    log.Clear();
    // A missing store is reported, unlike an empty slot in a store that exists, which is passed
    // over in silence.
    Answer(R"({"iMsgId":305,"iPararm1":1})");
    TickFrames(2);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("305"));
}

TEST_F(BridgeTest, TheReceiverIsMadeOnceAndKeepsWorkingAcrossSceneChanges) {
    // Both scenes are empty, so neither can supply a receiver: whatever handles the answer after
    // the change must have survived it.
    world().RegisterScene(0, "Start", [](eng::World&) {});
    world().RegisterScene(1, "Game", [](eng::World&) {});
    ASSERT_TRUE(world().LoadScene(0));
    BuildEntry();
    Settle();
    CommonSDKComponent* common = GameEntry::CommonSDK().get();
    eng::GameObject* receiver = common->m_PlatformObject.get();
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->name, "VeloGameObject4Platform");
    EXPECT_EQ(receiver->GetComponent<CommonSDKHelper>(), common->m_CommonSDKHelper.get());
    int code = -1;
    // Requested in the first scene and answered in the second, so the stored callback has to
    // outlive the change as well.
    GameEntry::HUAWEISDK()->HUAWEIADVideoPlay(std::nullopt, [&](int c) { code = c; });
    ASSERT_TRUE(world().LoadScene(1));
    Tick();
    Answer(R"({"iMsgId":305,"iPararm1":1})");
    TickFrames(2);
    EXPECT_EQ(code, 1);
    // One receiver means that the change neither destroyed it nor led to a second, which could
    // handle the same answer twice.
    EXPECT_EQ(world().FindObjectsOfType<CommonSDKHelper>().size(), 1u);
}

}  // namespace
