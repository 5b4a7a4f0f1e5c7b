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
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "publishing/desktop/store_simulator.h"
#include "publishing/desktop/store_simulator_view.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/support/test_world.h"

namespace {

using eng::StoreOutcome;
using eng::StoreScript;
using eng::StoreSimulator;

// Takes the answers meant for the game's receiver, with the frame each arrived in.
class Collector : public eng::Component, public eng::MessageReceiver {
  public:
    // Parallel to frames: entry i of one belongs to entry i of the other, so both are appended
    // together.
    std::vector<std::string> texts;
    std::vector<unsigned long long> frames;
    // Returning false for another method name is what lets the inbox report "has no method", which
    // the undeliverable cases below rely on.
    bool ReceiveMessage(std::string_view method, const std::string& text) override {
        if (method != StoreSimulator::kReceiverMethod) return false;
        texts.push_back(text);
        frames.push_back(eng::Time::frameCount());
        return true;
    }
    // message number -> result code, of every answer so far
    std::vector<std::pair<int, int>> Answers() const {
        // Answers stay in arrival order. at() throws when a key is absent, so a malformed answer
        // fails the test instead of reading as zero. The key really is spelled iPararm1.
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
    StoreSimulatorTest() {
        // The inbox finds its target by object name, so the collector must sit on an object with
        // exactly this name.
        collector = world().CreateObject(StoreSimulator::kReceiverObject)->AddComponent<Collector>();
    }
    // Makes a new simulator the world's activity in place of the previous one. All of them answer
    // through the world's one inbox, so the same collector hears each; the returned pointer lets a
    // test send messages straight to the simulator.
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
    // Each list of sent messages also holds numbers that get no answer: adverts such as 303, and
    // another store's numbers, such as 305 on channel 1. Channel 0 answers nothing at all.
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
        // The collector outlives each simulator, so answers from the previous channel must be
        // cleared first.
        collector->texts.clear();
        auto sim = Install(c.channel);
        for (int id : c.sent) sim->SendVeloMessageToPlatform(id, std::nullopt);
        // Long enough for the default delays: a video answer is due after 90 frames and arrives in
        // frame 91, other answers after 30.
        TickFrames(100);
        std::vector<std::pair<int, int>> expected;
        for (int id : c.answered) expected.emplace_back(id, 1);
        auto got = collector->Answers();
        // Arrival order follows the delays, not the numbers. On channel 3 the video answer 305
        // comes after 307 and 308, so the pairs are sorted before comparing.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(sim->pendingAnswers(), 0u);
        // Messages without an answer are recorded as well, so the count is that of everything
        // sent.
        EXPECT_EQ(sim->received().size(), c.sent.size());
    }
}

TEST_F(StoreSimulatorTest, AnswersArriveAfterTheirDelayInDueThenArrivalOrder) {
    StoreScript script;
    script.delayFrames = 3;
    script.videoDelayFrames = 5;
    // A delay for one message number, set equal to the general one on purpose: 301 and 302 then
    // fall due together and the order of sending decides. 305 is sent first but waits for the
    // video delay of 5.
    script.delays[302] = 3;
    auto sim = Install(3, script);
    sim->SendVeloMessageToPlatform(305, std::nullopt);
    sim->SendVeloMessageToPlatform(301, "参数");
    sim->SendVeloMessageToPlatform(302, std::nullopt);
    EXPECT_EQ(sim->received()[1], (StoreSimulator::Received{301, "参数"}));
    TickFrames(3);  // the answers leave at the end of the third frame...
    EXPECT_TRUE(collector->texts.empty());
    Tick();  // ...and reach the receiver in the next one
    EXPECT_EQ(collector->Answers(), (std::vector<std::pair<int, int>>{{301, 1}, {302, 1}}));
    // Delay 3 plus the one frame the inbox takes: frame 4.
    EXPECT_EQ(collector->frames.front(), 4u);
    // Two more frames reach frame 6, which is the video delay of 5 plus the inbox frame.
    TickFrames(2);
    EXPECT_EQ(collector->Answers().size(), 3u);
    EXPECT_EQ(collector->Answers().back(), (std::pair<int, int>{305, 1}));
    EXPECT_EQ(collector->frames.back(), 6u);
}

TEST_F(StoreSimulatorTest, AScriptedListIsUsedInTurnAndItsLastOutcomeRepeats) {
    StoreScript script;
    script.delayFrames = script.videoDelayFrames = 1;
    // Four sends of 305 use this list as 1, 0, never, never, so only two answers arrive.
    script.answers[305] = {StoreOutcome::Code(1), StoreOutcome::Code(0), StoreOutcome::Never()};
    script.answers[303] = {StoreOutcome::Code(7)};  // a banner the store would not answer
    script.answers[105] = {StoreOutcome::Code(2)};  // another store's number
    script.answers[301] = {StoreOutcome::Never()};  // an initialisation that hangs
    auto sim = Install(3, script);
    for (int id : {305, 305, 305, 305, 303, 105, 301}) {
        sim->SendVeloMessageToPlatform(id, std::nullopt);
        // A delay of 1 and the inbox frame make two frames, so each answer is in before the next
        // message goes out and the expected order is the order of sending.
        TickFrames(3);
    }
    EXPECT_EQ(collector->Answers(),
              (std::vector<std::pair<int, int>>{{305, 1}, {305, 0}, {303, 7}, {105, 2}}));
    // Far beyond even the default video delay, to show that "never" is silence and not a late
    // answer.
    TickFrames(600);
    EXPECT_EQ(collector->texts.size(), 4u);
}

TEST_F(StoreSimulatorTest, PlatformInformationComesFromTheChannelAndTheScript) {
    // Compares parsed JSON, so neither key order nor spacing in the text matters.
    const auto info = [](StoreSimulator& s) { return nlohmann::json::parse(s.getInfo()); };
    EXPECT_EQ(info(*Install(0)),
              nlohmann::json::parse(
                  R"({"mChannel":0,"mServertype":"dev_server","mCompany":"Capy Club Studio","mQQ":""})"));
    // Without a script the server type depends on the channel: a store channel reports the public
    // server, while channel 0 above reports the development one.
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
    // A channel outside 0..5 is logged once and treated as channel 0.
    EXPECT_EQ(info(*Install(9))["mChannel"], 0);
    EXPECT_EQ(log.Count("channel 9 is not 0..5"), 1);
}

TEST_F(StoreSimulatorTest, ScriptsAreReadFromFilesAndEveryFaultIsOneLineThatKeepsTheDefault) {
    const auto path = tempDir() / "huawei.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path) << R"({"mServertype":"dev_server","delayFrames":2,"videoDelayFrames":4,
        "answers":{"305":[1,0,"never"],"-2":0,"301":"never"},"delays":{"302":7}})";
    auto s = StoreScript::Load(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->servertype, "dev_server");
    EXPECT_EQ(s->delayFrames, 2);
    EXPECT_EQ(s->videoDelayFrames, 4);
    EXPECT_EQ(s->answers[305],
              (std::vector{StoreOutcome::Code(1), StoreOutcome::Code(0), StoreOutcome::Never()}));
    // A bare value is read as a list of one, and a negative message number is a valid key.
    EXPECT_EQ(s->answers[-2], std::vector{StoreOutcome::Code(0)});
    EXPECT_EQ(s->answers[301], std::vector{StoreOutcome::Never()});
    EXPECT_EQ(s->delays[302], 7);

    log.Clear();
    // Nine faults, one line each: the three plain members, the answers for "abc", 305, 306 and
    // 307, and both delays. One bad entry discards its whole list, so 306 does not keep its
    // leading 1.
    auto bad = StoreScript::Parse(R"({"mCompany":5,"delayFrames":"x","videoDelayFrames":-3,
        "answers":{"abc":1,"305":"sometimes","306":[1,true],"307":[],"308":1},"delays":{"305":-1,"x":2}})");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->company, StoreScript{}.company);
    EXPECT_EQ(bad->delayFrames, 30);
    EXPECT_EQ(bad->videoDelayFrames, 90);
    EXPECT_EQ(bad->answers.size(), 1u);  // only "308"
    EXPECT_TRUE(bad->delays.empty());
    EXPECT_EQ(log.lines().size(), 9u);

    // Text that is not a JSON object gives no script at all, unlike a bad member, which only loses
    // its own value.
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
    // Joining before the tick guarantees that all 200 answers are queued, so a single frame must
    // hand over every one of them.
    for (auto& th : threads) th.join();
    EXPECT_TRUE(collector->texts.empty()) << "nothing runs on the delivering threads";
    Tick();
    ASSERT_EQ(collector->texts.size(), size_t{kThreads * kEach});
    // Threads may interleave in any way, so only the order within a thread is checked. A missing
    // key starts at 0, the first number each thread sends.
    std::map<int, int> next;  // each thread's answers keep their order
    for (const auto& text : collector->texts) {
        const int t = std::stoi(text.substr(0, text.find(':')));
        EXPECT_EQ(std::stoi(text.substr(text.find(':') + 1)), next[t]++);
    }
}

TEST_F(StoreSimulatorTest, UndeliverableAnswersAreDroppedWithOneLine) {
    auto inbox = eng::PlatformBridge::Of(world()).inbox();
    // The three ways to be undeliverable: no such object, no such method, and a text one byte over
    // the limit. Each must leave exactly one log line and nothing at the collector.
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
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.Count(c.line), 1);
    }

    // A thread that answers after the world has gone finds the inbox closed.
    const size_t taken = inbox->delivered();
    ResetWorld();
    inbox->Deliver(StoreSimulator::kReceiverObject, StoreSimulator::kReceiverMethod, "{}");
    EXPECT_EQ(inbox->delivered(), taken);
}

TEST_F(StoreSimulatorTest, TheStoreShowsTheAdvertsItIsAskedFor) {
    using Format = StoreSimulator::ShownAd::Format;
    struct Case {
        int channel;
        int msgId;
        std::optional<Format> format;
    };
    // The same offset can mean different things per store: 508 is a native advert on channel 5,
    // while 308 on channel 3 shows nothing. Another store's number, such as 303 on channel 1,
    // shows nothing either.
    const Case cases[] = {
        {1, 103, Format::Banner},       {1, 104, Format::Interstitial}, {1, 109, Format::Native},
        {1, 110, Format::Native},       {1, 105, std::nullopt},         {1, 303, std::nullopt},
        {2, 203, Format::Banner},       {2, 209, Format::Native},       {2, 210, Format::Native},
        {3, 303, Format::Banner},       {3, 304, Format::Interstitial}, {3, 308, std::nullopt},
        {3, 310, std::nullopt},         {4, 403, Format::Banner},       {4, 409, std::nullopt},
        {5, 504, Format::Interstitial}, {5, 508, Format::Native},       {5, 510, std::nullopt},
        {0, 103, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel) + " message " + std::to_string(c.msgId));
        // A new simulator for each case, so an advert left from the previous one cannot satisfy
        // the checks.
        auto sim = Install(c.channel);
        EXPECT_EQ(sim->FormatOf(c.msgId), c.format);
        sim->SendVeloMessageToPlatform(c.msgId, std::nullopt);
        // Banners have a place of their own; interstitial and native adverts share the card. An
        // empty format compares unequal to Banner and picks the card, which is why both places are
        // checked below.
        const auto& shown = c.format == Format::Banner ? sim->banner() : sim->card();
        EXPECT_EQ(shown.has_value(), c.format.has_value());
        if (!c.format) {
            EXPECT_FALSE(sim->banner() || sim->card());
            continue;
        }
        EXPECT_EQ(shown->msgId, c.msgId);
        EXPECT_EQ(shown->format, *c.format);
    }
}

TEST_F(StoreSimulatorTest, AdvertsShowTheScriptsUnitIdsAndANewOneReplacesTheLast) {
    StoreScript script;
    script.units[303] = "hw-banner-7";
    auto sim = Install(3, script);
    sim->SendVeloMessageToPlatform(303, std::nullopt);
    ASSERT_TRUE(sim->banner());
    EXPECT_EQ(sim->banner()->unitId, "hw-banner-7");
    // Copied before the second send, because that replaces the banner. The unit id and message
    // stay the same, so the serial is the only thing that tells the two apart.
    const uint64_t first = sim->banner()->serial;
    sim->SendVeloMessageToPlatform(303, std::nullopt);
    EXPECT_GT(sim->banner()->serial, first) << "the strip shows the newer banner";

    sim->SendVeloMessageToPlatform(304, std::nullopt);
    ASSERT_TRUE(sim->card());
    // Without a scripted unit the id is composed of store, format and message number.
    EXPECT_EQ(sim->card()->unitId, "huawei-interstitial-304");
    sim->CloseCard();
    EXPECT_FALSE(sim->card());
    EXPECT_TRUE(sim->banner()) << "closing the card leaves the banner";
    sim->CloseCard();  // nothing to close

    // Three entries are refused with a line each: a value that is not a string, a key that is not
    // a number, and an empty id. The script itself still loads.
    auto parsed = StoreScript::Parse(R"({"units": {"303": "ok", "304": 5, "x": "a", "305": ""}})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->units, (std::map<int, std::string>{{303, "ok"}}));
    EXPECT_EQ(log.Count("unit for"), 3);
    // An overlong id is dropped as well, while Parse still returns a script.
    EXPECT_FALSE(
        StoreScript::Parse("{\"units\": {\"303\": \"" + std::string(200, 'u') + "\"}}")->units.contains(303));
}

}  // namespace

// The view of the simulated store's adverts, drawn by the software renderer.
namespace {

using rendertest::Bytes;
using rendertest::Near;

// Draws a real UI over a known colour, so single pixels tell whether an advert covers the game.
// The simulator runs as channel 3, hence the "huawei" unit ids in the expected texts.
class StoreSimulatorViewTest : public rendertest::RenderTest {
  protected:
    // Members are initialised in the order they are declared, so ui exists before the painter that
    // draws through it is registered on rs.
    StoreSimulatorViewTest() : ui(world().AddSystem<eng::UiSystem>(world())), rs(AddOffscreen()) {
        rs.AddUiPainter([this](eng::UiDrawList& l) { ui.Paint(l); });
        // A flat backdrop for the game under the view.
        eng::GameObject* game = world().CreateObject("Game");
        game->AddComponent<eng::RectTransform>();
        game->AddComponent<eng::Canvas>();
        eng::GameObject* fill = world().CreateObject("Fill", game);
        auto* rt = fill->AddComponent<eng::RectTransform>();
        // Anchors at opposite corners with a zero size delta stretch the fill over its whole
        // parent, so every pixel without an advert shows kGame.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetSizeDelta({0, 0});
        fill->AddComponent<eng::Image>()->SetColor(kGame);
        auto& bridge = eng::PlatformBridge::Of(world());
        sim = std::make_shared<StoreSimulator>(3, StoreScript{}, bridge.inbox());
        bridge.SetActivity(sim);
        // The view gets the same simulator that the tests send messages to, so an advert shown
        // there appears on the next tick.
        view = eng::StoreSimulatorView::Create(world(), sim);
    }
    static constexpr glm::vec4 kGame{0.8f, 0.4f, 0.2f, 1.0f};
    eng::UiSystem& ui;
    eng::RenderSystem& rs;
    std::shared_ptr<StoreSimulator> sim;
    eng::StoreSimulatorView* view = nullptr;
};

TEST_F(StoreSimulatorViewTest, ABannerIsAStripAtTheBottomAndANativeACardOverADimmedScreen) {
    Tick();
    rendertest::Image plain = Capture(rs, "plain.png");
    EXPECT_TRUE(Near(plain.At(360, 60), Bytes(kGame)));

    sim->SendVeloMessageToPlatform(303, std::nullopt);
    Tick();
    rendertest::Image banner = Capture(rs, "banner.png");
    // Two opposite corners of the strip. Pixel y counts up from the bottom, so 115 lies just
    // inside the 120 high strip and 125, checked below, just above it.
    EXPECT_FALSE(Near(banner.At(5, 5), Bytes(kGame)));
    EXPECT_FALSE(Near(banner.At(715, 115), Bytes(kGame)));
    EXPECT_TRUE(Near(banner.At(360, 125), Bytes(kGame))) << "the strip is 120 high";
    EXPECT_TRUE(Near(banner.At(360, 640), Bytes(kGame)));
    EXPECT_EQ(view->bannerText->text(), "Banner  ·  303\nhuawei-banner-303");

    sim->SendVeloMessageToPlatform(304, std::nullopt);
    Tick();
    rendertest::Image card = Capture(rs, "card.png");
    // The backdrop: black at 0.55 over the game.
    const glm::vec4 dimmed{kGame.r * 0.45f, kGame.g * 0.45f, kGame.b * 0.45f, 1.0f};
    // A point beside the card, where only the backdrop covers the game: red is 0.8 × 0.45 = 0.36.
    // The tolerance of 3 allows for rounding in the blend.
    EXPECT_TRUE(Near(card.At(40, 640), Bytes(dimmed), 3));
    EXPECT_TRUE(Near(card.At(360, 720), Bytes({0.55f, 0.72f, 0.86f, 1.0f}))) << "the card's picture";
    EXPECT_EQ(view->cardTitle->text(), "Interstitial");
    EXPECT_EQ(view->cardText->text(), "unit huawei-interstitial-304\nmessage 304");

    // A press on the close button closes the card; presses elsewhere on it do not.
    ui.InjectPointerDown({360, 720});
    // A press counts as down and up at the same place; this one lands on the card's picture and
    // must leave the card open.
    ui.InjectPointerUp({360, 720});
    Tick();
    EXPECT_TRUE(sim->card());
    // The centre is taken from the laid-out rectangle, so the test still hits the button when the
    // card's layout changes.
    const glm::vec2 close = view->closeButton->GetComponent<eng::RectTransform>()->screenRect().center();
    ui.InjectPointerDown(close);
    ui.InjectPointerUp(close);
    Tick();
    EXPECT_FALSE(sim->card());
    // One more frame after the close, so that the picture is taken without the card.
    Tick();
    rendertest::Image closed = Capture(rs, "closed.png");
    EXPECT_TRUE(Near(closed.At(40, 640), Bytes(kGame)));
    EXPECT_FALSE(Near(closed.At(5, 5), Bytes(kGame))) << "the banner stays";
}

}  // namespace
