// GameEntry at start-up: its children by name, the platform information, the remote switch from a
// real local HTTP server (one that never answers included); the scene switch behind the loading
// page; PlatformMono.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/world.h"
#include "publishing/platform_mono.h"
#include "publishing/ui_component.h"
#include "tests/publishing/bridge_fixture.h"
#include "tests/support/http_test_server.h"

namespace {

using namespace ORN;
using bridgetest::BridgeTest;
using capytest::HttpTestServer;

// The cases share one order: the store and the file server are set up first, then BuildEntry makes
// the tree, and Settle runs the frames in which the entry reads the platform and asks for the
// switch. Settings made after that would come too late for the start.
class GameEntryTest : public BridgeTest {};

// The names passed to BuildEntry are the children left out of the tree. Their accessors must read
// as empty, and the remaining ones must still be found.
TEST_F(GameEntryTest, ChildrenAreFoundByNameAndMissingOnesReadAbsent) {
    eng::GameObject* root = BuildEntry({"VIVOSDK", "SceneMgr"});
    EXPECT_EQ(GameEntry::CommonSDK().get(), root->Find("CommonSDK")->GetComponent<CommonSDKComponent>());
    EXPECT_EQ(GameEntry::HUAWEISDK().get(), root->Find("HUAWEISDK")->GetComponent<HUAWEISDKComponent>());
    EXPECT_NE(GameEntry::OPPOSDK(), nullptr);
    EXPECT_NE(GameEntry::OhayooSDK(), nullptr);
    EXPECT_NE(GameEntry::XiaoMiSDK(), nullptr);
    EXPECT_FALSE(GameEntry::VIVOSDK());
    EXPECT_FALSE(GameEntry::Scene());
    // The tree has no start screen unless a test adds one, so this is empty without being named in
    // the list.
    EXPECT_FALSE(GameEntry::UI());
}

TEST_F(GameEntryTest, StartReadsThePlatformInformationOnceAndItGoesWithTheEntry) {
    eng::StoreScript script;
    script.company = "卡皮巴拉工作室";
    script.qq = "88886666";
    InstallStore(3, script);
    eng::GameObject* root = BuildEntry();
    EXPECT_EQ(PlatformMessage::mChannel(), 0) << "read when first active, not at creation";
    Settle(true);
    EXPECT_EQ(PlatformMessage::mChannel(), PlatformMessage::PLATFORM_HUAWEI);
    EXPECT_EQ(PlatformMessage::mServertype(), PlatformMessage::SERVER_PUBLIC);
    EXPECT_EQ(PlatformMessage::mCompany(), "卡皮巴拉工作室");
    EXPECT_EQ(PlatformMessage::mQQ(), "88886666");
    EXPECT_TRUE(log.Contains("Platform Init com.vorda.minigame.MessageMaster"));
    EXPECT_TRUE(log.Contains("跳过 OnShow")) << "no start screen in this tree";

    // The platform values are static but belong to the entry, so destroying its root must bring
    // back channel 0 and empty texts.
    world().DestroyImmediate(root);
    EXPECT_EQ(PlatformMessage::mChannel(), 0);
    EXPECT_EQ(PlatformMessage::mCompany(), "");
}

// Members are judged one by one once the text parses as an object: a bad member keeps its default
// and the good ones beside it are still taken. Text that fails as a whole changes nothing.
TEST_F(GameEntryTest, BadPlatformInformationKeepsTheDefaultsWithOneLine) {
    struct Case {
        std::string text;
        // The expected return value. It tells only whether the text was read as an object, so it
        // is true even where the channel in it was refused.
        bool read;
        int channel;
        std::string servertype;
        std::string company;
    };
    const std::string water = "水";  // 3 bytes
    std::string longName;
    for (int i = 0; i < 100; ++i) longName += water;
    // Rounds the byte limit down to a multiple of 3, the size of one character here, because a cut
    // inside a character would leave invalid UTF-8. The 300 byte name shrinks to 255 bytes, which
    // is 85 whole characters.
    const std::string cutName = longName.substr(0, PlatformMessage::kMaxInfoTextBytes / 3 * 3);
    // A channel given as a string, or as 9 or -1, reads as 0. With a number for mServertype that
    // text stays empty, while channel 2 and the company beside it are kept.
    const Case cases[] = {
        {"not json", false, 0, "", ""},
        {"[3]", false, 0, "", ""},
        {R"({"mChannel":"3","mServertype":"dev_server"})", true, 0, "dev_server", ""},
        {R"({"mChannel":9,"mServertype":"public_server"})", true, 0, "public_server", ""},
        {R"({"mChannel":-1})", true, 0, "", ""},
        {R"({"mChannel":2,"mServertype":7,"mCompany":"c","mQQ":"q"})", true, 2, "", "c"},
        // Over the parse limit: nothing is taken, not even the channel.
        {R"({"mChannel":3,"mServertype":"public_server","mCompany":")" + std::string(1 << 20, 'x') + "\"}",
         false, 0, "", ""},
        // A display text longer than any line on screen is cut, on a character boundary.
        {R"({"mChannel":2,"mCompany":")" + longName + "\"}", true, 2, "", cutName},
    };
    for (const Case& c : cases) {
        // One of the texts is over a megabyte long, so the trace shows just its beginning.
        SCOPED_TRACE(c.text.substr(0, 80));
        // Clears the values taken by the previous case; otherwise a text that changes nothing
        // would still show the old channel.
        world().ResetContext();
        log.Clear();
        EXPECT_EQ(PlatformMessage::ReadPlatformInfo(c.text), c.read);
        EXPECT_EQ(PlatformMessage::mChannel(), c.channel);
        EXPECT_EQ(PlatformMessage::mServertype(), c.servertype);
        EXPECT_EQ(PlatformMessage::mCompany(), c.company);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(cutName.size(), 255u);
}

// Channel 0 has no member of its own in the switch file, so it must share hw.
TEST_F(GameEntryTest, WithoutAnActivityTheChannelIsZeroAndTheSwitchIsReadFromHw) {
    HttpTestServer server;
    // Only hw is true, so a switch that reads as on can have come from no other member.
    server.Route("/VeloAD/tkvmrqpz.txt", {200, R"({"oppo":false,"vivo":false,"hw":true})"});
    PlatformMessage::fileServer() = server.Url("/");
    BuildEntry();
    Settle(true);
    EXPECT_TRUE(log.Contains("不存在安卓对象"));
    EXPECT_EQ(PlatformMessage::mChannel(), 0);
    EXPECT_EQ(PlatformMessage::mServertype(), "");
    EXPECT_TRUE(PlatformMessage::mNetSwitch());
    EXPECT_EQ(server.requestsSeen(), 1);
}

// Channel 1 reads oppo, 2 reads vivo, and 3 and 5 read hw. A failed request, an unreadable body, a
// wrong type or a missing member leaves the switch off with a line in the log.
TEST_F(GameEntryTest, TheRemoteSwitchIsTheMemberOfTheChannel) {
    HttpTestServer server;
    struct Case {
        int channel;
        int status;
        const char* body;
        bool on;
        const char* line;  // "" when the fetch writes nothing
    };
    // In the second row the two other members are true and vivo is false, so channel 2 must stay
    // off. This would catch a reader that accepts any true member.
    const Case cases[] = {
        {1, 200, R"({"oppo":true,"vivo":false,"hw":false})", true, ""},
        {2, 200, R"({"oppo":true,"vivo":false,"hw":true})", false, ""},
        {2, 200, R"({"oppo":false,"vivo":true,"hw":false})", true, ""},
        {3, 200, R"({"oppo":false,"vivo":false,"hw":true})", true, ""},
        {5, 200, R"({"oppo":false,"vivo":false,"hw":true})", true, ""},
        {3, 200, "<html>maintenance</html>", false, "malformed JSON"},
        {3, 200, R"({"hw":"yes"})", false, "expected boolean"},
        {3, 200, R"({"oppo":true})", false, "缺少 \"hw\""},
        {3, 404, "not found", false, "Error While Sending: HTTP/1.1 404"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channel) + " " + c.body);
        ResetWorld();
        // Each case gets its own path, such as /case0/ and then /case1/, so one server can hold
        // all the answers and none can be mistaken for another's.
        const std::string base = "/case" + std::to_string(n++) + "/";
        server.Route(base + "VeloAD/tkvmrqpz.txt", {c.status, c.body});
        PlatformMessage::fileServer() = server.Url(base);
        InstallStore(c.channel);
        BuildEntry();
        log.Clear();
        Settle(true);
        EXPECT_FALSE(entry->remoteSwitchPending());
        EXPECT_EQ(PlatformMessage::mNetSwitch(), c.on);
        if (*c.line) {
            EXPECT_TRUE(log.Contains(c.line));
        }
    }
    // The total equals the number of cases, so the entry asked once in each, and failures were not
    // tried again.
    EXPECT_EQ(server.requestsSeen(), n);

    // Nobody listening: a connection error.
    ResetWorld();
    PlatformMessage::fileServer() = "http://127.0.0.1:" + std::to_string(HttpTestServer::UnusedPort());
    BuildEntry();
    Settle(true);
    EXPECT_FALSE(PlatformMessage::mNetSwitch());
    EXPECT_TRUE(log.Contains("Error While Sending: "));
}

// A silent server must not keep the entry waiting: the request ends by its own timeout and the
// switch keeps its default.
TEST_F(GameEntryTest, AServerThatNeverAnswersTimesOutAndLeavesTheSwitchOff) {
    HttpTestServer server;
    capytest::Gate never;
    // The reply would turn the switch on for channel 3, so the switch can stay off only if this
    // answer was never used.
    server.Route("/VeloAD/tkvmrqpz.txt", {200, R"({"hw":true})", &never});
    PlatformMessage::fileServer() = server.Url("/");
    // 0.3 seconds is far below the 8 seconds allowed to Settle, so the request's own timeout has
    // ample room to end the wait first.
    PlatformMessage::switchTimeout() = 0.3f;
    InstallStore(3);
    BuildEntry();
    const auto start = std::chrono::steady_clock::now();
    Settle(true, std::chrono::seconds(8));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The gate is declared after the server and so is destroyed before it. It has to be opened
    // while both still exist, or a worker could be left waiting on it.
    never.Open();  // lets the server's worker go
    EXPECT_FALSE(entry->remoteSwitchPending()) << "still waiting after " << waited << " s";
    EXPECT_FALSE(PlatformMessage::mNetSwitch());
    EXPECT_TRUE(log.Contains("Error While Sending: ")) << "the timeout is reported";
    EXPECT_EQ(server.requestsSeen(), 1);
}

// ---------------------------------------------------------------- scene switch

class TestStartScreen : public UIComponent {
  public:
    // Counts the calls, so the test can tell a single OnShow from none or several.
    void OnShow() override { ++shown; }
    int shown = 0;
};

// Follows the page through a load by number, a load by name and a load that fails. It must be up
// while loading and down afterwards in all three, since a page left active would stay over the
// next scene.
TEST_F(GameEntryTest, SceneSwitchShowsTheLoadingPageUntilTheSceneHasLoaded) {
    world().RegisterScene(0, "Start", [](eng::World& w) { w.CreateObject("StartThing"); });
    world().RegisterScene(1, "Game", [](eng::World& w) { w.CreateObject("GameThing"); });
    ASSERT_TRUE(world().LoadScene(0));
    eng::GameObject* screen = world().CreateObject("mysdk");  // a root of the start scene
    eng::GameObject* advise = world().CreateObject("pag_Advise", screen);
    // The page starts hidden, so finding it active later proves that the scene switch turned it
    // on.
    advise->SetActive(false);
    TestStartScreen* ui = nullptr;
    // The screen and its page are assigned while the tree is being built, so they are in place
    // when the entry first shows the start screen.
    BuildEntry({}, [&](eng::GameObject* root) {
        ui = world().CreateObject("Canvas", root)->AddComponent<TestStartScreen>();
        ui->mysdk = screen;
        ui->pag_Advise = advise;
    });
    EXPECT_EQ(GameEntry::UI().get(), ui);
    Settle();
    EXPECT_EQ(ui->shown, 1);

    SceneComponent* scene = GameEntry::Scene().get();
    ASSERT_NE(scene, nullptr);
    scene->LoadSceneAsync(1);
    EXPECT_TRUE(advise->activeSelf());
    EXPECT_TRUE(scene->IsID);
    EXPECT_EQ(scene->sceneID, 1);
    int frames = 0;
    // The limit of 30 frames turns a load that never finishes into a failed check instead of an
    // endless test.
    while (world().activeSceneIndex() != 1 && frames < 30) {
        EXPECT_TRUE(advise->activeSelf());
        Tick();
        ++frames;
    }
    EXPECT_EQ(world().activeSceneIndex(), 1);
    EXPECT_GT(frames, 1) << "loaded over several frames";
    // The page is still expected at the start of each frame before the switch, and one more frame
    // after it is allowed for hiding the page.
    Tick();
    EXPECT_FALSE(advise->activeSelf()) << "the page goes once the scene has loaded";
    EXPECT_TRUE(ui->mysdk) << "the start screen survives the switch";
    EXPECT_EQ(world().FindObject("StartThing"), nullptr);
    EXPECT_NE(world().FindObject("GameThing"), nullptr);

    // This constant is a name and not a number, so the other overload runs: IsID goes false and
    // sceneName is filled.
    scene->LoadSceneAsync(PlatformMessage::SCENE_STARE);
    EXPECT_FALSE(scene->IsID);
    EXPECT_EQ(scene->sceneName, "Start");
    TickFrames(5);
    EXPECT_EQ(world().activeSceneIndex(), 0);
    EXPECT_FALSE(advise->activeSelf());

    // A scene that does not exist: the world says so and the page does not stay up.
    log.Clear();
    // The failed load has no new scene to wait for, so the page must be taken down on this path
    // too.
    scene->LoadSceneAsync("Nowhere");
    Tick();
    EXPECT_FALSE(advise->activeSelf());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Nowhere"));
}

// ---------------------------------------------------------------- PlatformMono

// Records, at its own creation, whether the Android objects were already on.
class SeesAndroidObjects : public eng::Component {
  public:
    // Must be set before Awake runs, which reads it without a check; the build scope in the test
    // leaves time for that.
    eng::GameObject* android = nullptr;
    bool sawActive = false;
    void Awake() override { sawActive = android->activeSelf(); }
};

TEST_F(GameEntryTest, PlatformMonoSwitchesToTheAndroidObjectsAheadOfTheRest) {
    eng::GameObject* web = world().CreateObject("WebGL");
    eng::GameObject* android = world().CreateObject("Android");
    android->SetActive(false);
    PlatformMono* mono = nullptr;
    SeesAndroidObjects* later = nullptr;
    {
        // Without the scope, Awake would run inside AddComponent, before the object pointers below
        // are assigned. With it, both components wake when the scope closes.
        eng::BuildScope scope(world());
        mono = world().CreateObject("PlatformMono")->AddComponent<PlatformMono>();
        mono->WebGLGO = web;
        mono->AndroidGO = android;
        later = world().CreateObject("Other")->AddComponent<SeesAndroidObjects>();
        later->android = android;
    }
    EXPECT_FALSE(web->activeSelf());
    EXPECT_TRUE(android->activeSelf());
    // The value was recorded during the other component's own Awake, so it shows that PlatformMono
    // had switched the objects by then, not merely by the end of the build.
    EXPECT_TRUE(later->sawActive);

    eng::GameObject* other = world().CreateObject("OtherWeb");
    mono->WebGLGO = other;
    mono->AndroidGO = nullptr;
    // Applies the same switch again by direct call. The new web object goes off, and the null
    // AndroidGO is skipped, so the earlier Android object simply stays as it was.
    mono->OnValidate();
    EXPECT_FALSE(other->activeSelf());
    EXPECT_TRUE(android->activeSelf());
}

}  // namespace
