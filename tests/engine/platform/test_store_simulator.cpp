// The desktop store simulator and the platform inbox: which messages a store answers, after how many
// frames, what a script changes, and how answers from other threads reach a named object.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/message_receiver.h"
#include "engine/platform/platform_bridge.h"
#include "engine/platform/store_simulator.h"
#include "tests/support/test_world.h"

namespace {

using eng::StoreOutcome;
using eng::StoreScript;
using eng::StoreSimulator;

// Takes the answers meant for the game's receiver, with the frame each arrived in.
class Collector : public eng::Component, public eng::MessageReceiver {
  public:
    // Runs parallel to frames: entry i of both describes the same answer.
    std::vector<std::string> texts;
    std::vector<unsigned long long> frames;
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        // Returning false tells the inbox that the method is unknown, which it logs as "has no
        // method"; the test of undeliverable answers relies on this.
        if (method != StoreSimulator::kReceiverMethod) return false;
        texts.push_back(text);
        frames.push_back(eng::Time::frameCount());
        return true;
    }
    // message number -> result code, of every answer so far
    std::vector<std::pair<int, int>> Answers() const {
        // Parsing throws on text that is not JSON or lacks either key, so tests that deliver their
        // own plain text read texts directly.
        std::vector<std::pair<int, int>> out;
        for (const auto& t : texts) {
            const auto j = nlohmann::json::parse(t);
            out.emplace_back(j.at("iMsgId").get<int>(), j.at("iPararm1").get<int>());
        }
        return out;
    }
};

class StoreSimulatorTest : public capytest::TestWorld {
  protected:
    // The object must carry the name that answers are addressed to. The world owns the collector,
    // so the pointer is no longer valid after ResetWorld.
    StoreSimulatorTest() {
        collector = world().CreateObject(StoreSimulator::kReceiverObject)->AddComponent<Collector>();
    }
    // Connects both directions: the simulator answers into the bridge's inbox, and the bridge
    // takes the simulator as its activity. A later call puts a new simulator in its place.
    std::shared_ptr<StoreSimulator> Install(int channel, StoreScript script = {}) {
        auto& bridge = eng::PlatformBridge::Of(world());
        auto sim = std::make_shared<StoreSimulator>(channel, std::move(script), bridge.inbox());
        bridge.SetActivity(sim);
        return sim;
    }
    Collector* collector = nullptr;
};

TEST_F(StoreSimulatorTest, EachStoreAnswersSuccessToWhatItsSdkAnswers) {
    struct Case {
        int channel;
        std::vector<int> sent;
        std::vector<int> answered;
    };
    // Each row also sends numbers that must stay unanswered, some of them from another store's
    // range: channel 1 is sent 13 messages including 305 and answers four. Channel 0 answers
    // nothing at all.
    const Case cases[] = {
        {1, {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 305}, {101, 102, 105, 108}},
        {2, {201, 202, 203, 204, 205, 206, 208, 209, 210, 211}, {201, 202, 205, 208}},
        {3, {301, 302, 303, 304, 305, 306, 307, 308, 105}, {301, 302, 305, 307, 308}},
        {4, {401, 402, 403, 404, 405, 406, 407, 408, 409, 410}, {401, 402, 405, 407}},
        {5, {501, 502, 503, 504, 505, 506, 507, 508, 509}, {501, 502, 505, 507}},
        {0, {101, 305, 505, -2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        // The collector is shared by all rows, so answers from the previous channel would
        // otherwise be counted again.
        collector->texts.clear();
        auto sim = Install(c.channel);
        for (int id : c.sent) sim->SendVeloMessageToPlatform(id, std::nullopt);
        // Long enough for the default delays of 30 and 90 frames plus the one frame an answer
        // needs to reach the receiver.
        TickFrames(100);
        std::vector<std::pair<int, int>> expected;
        for (int id : c.answered) expected.emplace_back(id, 1);
        auto got = collector->Answers();
        // Arrival order depends on the delays, while the expected list follows the ascending
        // numbers of the table.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        // With nothing pending, no late answer can follow the ones compared above. The received
        // list also counts the messages that got no answer.
        EXPECT_EQ(sim->pendingAnswers(), 0u);
        EXPECT_EQ(sim->received().size(), c.sent.size());
    }
}

TEST_F(StoreSimulatorTest, AnswersArriveAfterTheirDelayInDueThenArrivalOrder) {
    StoreScript script;
    script.delayFrames = 3;
    script.videoDelayFrames = 5;
    // Sets the delay of a single message. It equals delayFrames here, so 301 and 302 fall due
    // together and the order of sending decides.
    script.delays[302] = 3;
    auto sim = Install(3, script);
    // Sent first but answered last, because 305 waits for videoDelayFrames instead of delayFrames.
    sim->SendVeloMessageToPlatform(305, std::nullopt);
    sim->SendVeloMessageToPlatform(301, "参数");
    sim->SendVeloMessageToPlatform(302, std::nullopt);
    EXPECT_EQ(sim->received()[1], (StoreSimulator::Received{301, "参数"}));
    TickFrames(3);  // the answers leave at the end of the third frame...
    EXPECT_TRUE(collector->texts.empty());
    Tick();  // ...and reach the receiver in the next one
    EXPECT_EQ(collector->Answers(), (std::vector<std::pair<int, int>>{{301, 1}, {302, 1}}));
    // Everything was sent before the first tick, so a delay of 3 frames arrives in frame 4 and the
    // video delay of 5 in frame 6.
    EXPECT_EQ(collector->frames.front(), 4u);
    TickFrames(2);
    EXPECT_EQ(collector->Answers().size(), 3u);
    EXPECT_EQ(collector->Answers().back(), (std::pair<int, int>{305, 1}));
    EXPECT_EQ(collector->frames.back(), 6u);
}

TEST_F(StoreSimulatorTest, AScriptedListIsUsedInTurnAndItsLastOutcomeRepeats) {
    StoreScript script;
    // A delay of one frame brings each answer in by the second tick, so the three ticks after
    // every send keep the answers in sending order.
    script.delayFrames = script.videoDelayFrames = 1;
    // The four sends of 305 below use up Code(1), Code(0) and Never in turn, then Never again, so
    // only two of them are answered.
    script.answers[305] = {StoreOutcome::Code(1), StoreOutcome::Code(0), StoreOutcome::Never()};
    script.answers[303] = {StoreOutcome::Code(7)};  // a banner the store would not answer
    script.answers[105] = {StoreOutcome::Code(2)};  // another store's number
    script.answers[301] = {StoreOutcome::Never()};  // an initialisation that hangs
    auto sim = Install(3, script);
    for (int id : {305, 305, 305, 305, 303, 105, 301}) {
        sim->SendVeloMessageToPlatform(id, std::nullopt);
        TickFrames(3);
    }
    EXPECT_EQ(collector->Answers(),
              (std::vector<std::pair<int, int>>{{305, 1}, {305, 0}, {303, 7}, {105, 2}}));
    // A long wait shows that Never means no answer, not a late one.
    TickFrames(600);
    EXPECT_EQ(collector->texts.size(), 4u);
}

TEST_F(StoreSimulatorTest, PlatformInformationComesFromTheChannelAndTheScript) {
    // Compares parsed values, so key order and spacing in the text do not matter.
    const auto info = [](StoreSimulator& s) { return nlohmann::json::parse(s.getInfo()); };
    EXPECT_EQ(info(*Install(0)),
              nlohmann::json::parse(
                  R"({"mChannel":0,"mServertype":"dev_server","mCompany":"Capy Club Studio","mQQ":""})"));
    EXPECT_EQ(info(*Install(3))["mServertype"], "public_server");
    StoreScript script;
    script.servertype = "dev_server";
    script.company = "卡皮巴拉俱乐部";
    script.qq = "123456";
    const auto j = info(*Install(5, script));
    EXPECT_EQ(j["mChannel"], 5);
    EXPECT_EQ(j["mServertype"], "dev_server");
    EXPECT_EQ(j["mCompany"], "卡皮巴拉俱乐部");
    EXPECT_EQ(j["mQQ"], "123456");

    log.Clear();
    // A channel outside the range falls back to 0 and logs one line.
    EXPECT_EQ(info(*Install(9))["mChannel"], 0);
    EXPECT_EQ(log.Count("channel 9 is not 0..5"), 1);
}

TEST_F(StoreSimulatorTest, ScriptsAreReadFromFilesAndEveryFaultIsOneLineThatKeepsTheDefault) {
    const auto path = tempDir() / "huawei.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load opens the file.
    std::ofstream(path) << R"({"mServertype":"dev_server","delayFrames":2,"videoDelayFrames":4,
        "answers":{"305":[1,0,"never"],"-2":0,"301":"never"},"delays":{"302":7}})";
    auto s = StoreScript::Load(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->servertype, "dev_server");
    EXPECT_EQ(s->delayFrames, 2);
    EXPECT_EQ(s->videoDelayFrames, 4);
    EXPECT_EQ(s->answers[305],
              (std::vector{StoreOutcome::Code(1), StoreOutcome::Code(0), StoreOutcome::Never()}));
    // A bare value is read as a list of one outcome, and negative message numbers are accepted as
    // keys.
    EXPECT_EQ(s->answers[-2], std::vector{StoreOutcome::Code(0)});
    EXPECT_EQ(s->answers[301], std::vector{StoreOutcome::Never()});
    EXPECT_EQ(s->delays[302], 7);

    log.Clear();
    auto bad = StoreScript::Parse(R"({"mCompany":5,"delayFrames":"x","videoDelayFrames":-3,
        "answers":{"abc":1,"305":"sometimes","306":[1,true],"307":[],"308":1},"delays":{"305":-1,"x":2}})");
    // Faulty entries cost only themselves; the script as a whole is still returned.
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->company, StoreScript{}.company);
    EXPECT_EQ(bad->delayFrames, 30);
    EXPECT_EQ(bad->videoDelayFrames, 90);
    // One bad item discards the whole list, so 306 is lost although its first outcome is valid,
    // and the empty list of 307 is refused too.
    EXPECT_EQ(bad->answers.size(), 1u);  // only "308"
    EXPECT_TRUE(bad->delays.empty());
    // One line for each fault: three in the top-level fields, four in answers and two in delays.
    EXPECT_EQ(log.lines().size(), 9u);

    // Text that is not a JSON object yields no script at all, unlike a single bad field.
    for (const char* text : {"not json", "[1,2]", "null", ""}) {
        SCOPED_TRACE(text);
        log.Clear();
        EXPECT_FALSE(StoreScript::Parse(text));
        EXPECT_EQ(log.lines().size(), 1u);
    }
    log.Clear();
    EXPECT_FALSE(StoreScript::Load(tempDir() / "missing.json"));
    EXPECT_EQ(log.Count("missing.json"), 1);
}

TEST_F(StoreSimulatorTest, TheInboxTakesAnswersFromAnyThreadForTheNextFrame) {
    auto inbox = eng::PlatformBridge::Of(world()).inbox();
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                inbox->Deliver(StoreSimulator::kReceiverObject, StoreSimulator::kReceiverMethod,
                               std::to_string(t) + ":" + std::to_string(i));
        });
    // Joined before the tick, so all 200 answers are waiting and must arrive in that single frame.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(collector->texts.empty()) << "nothing runs on the delivering threads";
    Tick();
    ASSERT_EQ(collector->texts.size(), size_t{kThreads * kEach});
    // Threads may interleave freely. A count starts at 0 on first use, so "2:17" is only right
    // once 0 to 16 of thread 2 have been seen.
    std::map<int, int> next;  // each thread's answers keep their order
    for (const auto& text : collector->texts) {
        const int t = std::stoi(text.substr(0, text.find(':')));
        EXPECT_EQ(std::stoi(text.substr(text.find(':') + 1)), next[t]++);
    }
}

TEST_F(StoreSimulatorTest, UndeliverableAnswersAreDroppedWithOneLine) {
    auto inbox = eng::PlatformBridge::Of(world()).inbox();
    // The last field is the part of the log line to look for. The third text is one byte over the
    // limit, the smallest size that is refused.
    const struct {
        std::string object, method, text, line;
    } cases[] = {
        {"Nobody", StoreSimulator::kReceiverMethod, "{}", "no active object \"Nobody\""},
        {StoreSimulator::kReceiverObject, "Missing", "{}", "has no method Missing"},
        {StoreSimulator::kReceiverObject, StoreSimulator::kReceiverMethod,
         std::string(eng::PlatformInbox::kMaxTextBytes + 1, '['), "is over 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        inbox->Deliver(c.object, c.method, c.text);
        Tick();
        EXPECT_TRUE(collector->texts.empty());
        // Together with the count below, this proves that the expected line is the only one
        // logged.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.Count(c.line), 1);
    }

    // A thread that answers after the world has gone finds the inbox closed.
    const size_t taken = inbox->delivered();
    // Destroys the collector too, so from here on only the inbox, kept by the local handle, may be
    // examined.
    ResetWorld();
    inbox->Deliver(StoreSimulator::kReceiverObject, StoreSimulator::kReceiverMethod, "{}");
    // An unchanged count shows that the late answer was not accepted.
    EXPECT_EQ(inbox->delivered(), taken);
}

}  // namespace
