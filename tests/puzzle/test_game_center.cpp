// The level flow: start-up, the clock texts, the time events, the count and victory with its
// 4-second delay, the ticket rewards, pause and resume, restart with and without power, next level
// with the video that pays the reward again, and the tool-pickup offer.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progress/data_manager.h"
#include "publishing/ad_mgr.h"
#include "puzzle/brick_config.h"
#include "puzzle/item_brick.h"
#include "puzzle/puzzle_templates.h"
#include "tests/puzzle/board_fixture.h"
#include "ui/hud_mgr.h"
#include "ui/ui_templates.h"

namespace {

using capy::GameCenter;
using ORN::ADFrame::NativeType;

// A store adapter whose videos finish on a later frame when the test lets them (a video the test
// never finishes is an abandoned one), and which records the natives asked for.
class LaterVideoSdk : public ORN::ADFrame::ADSDK {
  public:
    void Reward(std::function<void()> rewardSuccess) override { pending.push_back(std::move(rewardSuccess)); }
    void ShowNativeAd(NativeType kind) override { natives.push_back(kind); }
    // Hands the oldest waiting video to the main thread: it finishes in the next frame.
    void FinishNextFrame() {
        ASSERT_FALSE(pending.empty());
        world().PostToMainThread(std::move(pending.front()));
        pending.erase(pending.begin());
    }
    std::vector<std::function<void()>> pending;
    std::vector<NativeType> natives;
};

// A level of `count` plain tiles of one type (no body): a deal that needs no physics. With the
// template "Test/Decor" the deal puts only decorations on the board, no tiles, so a test makes the
// tiles it counts itself.
std::shared_ptr<capy::BrickConfig> PlainLevel(int count, const char* brickTemplate = "Test/FlowBrick") {
    nlohmann::ordered_json j;
    j["brickTypes"] = nlohmann::ordered_json::array(
        {{{"icon", ""}, {"brickTemplate", brickTemplate}, {"count", count}, {"spawnWeight", 1}}});
    return capy::BrickConfig::FromJson(j, "flow");
}

eng::Text* MakeText(eng::World& w, const char* name) {
    return w.CreateObject(name)->AddComponent<eng::Text>();
}

// A time-event animation: a one-second clip and the banner child it shows.
eng::Animation* MakeTimeAnimation(eng::World& w, const char* name) {
    eng::GameObject* o = w.CreateObject(name);
    w.CreateObject("Banner", o);
    auto* anim = o->AddComponent<eng::Animation>();
    anim->playAutomatically = false;
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = name;
    clip->length = 1.0f;
    anim->AddClip(clip);
    return anim;
}

class GameCenterTest : public capytest::BoardTest {
  protected:
    GameCenterTest() {
        capy::RegisterPuzzleTemplates();
        capy::RegisterUiTemplates();
        eng::Templates::Register("Test/FlowBrick", [](eng::World& w) {
            eng::GameObject* o = w.CreateObject("FlowBrick");
            o->AddComponent<capy::Brick>();
            return o;
        });
        eng::Templates::Register("Test/Decor", [](eng::World& w) { return w.CreateObject("Decor"); });
        world().AddSystem<eng::KeyValueStore>(tempDir() / "prefs.db");
        data = world().CreateObject("DataManager")->AddComponent<capy::DataManager>();
        sdk = world().CreateObject("SDK")->AddComponent<LaterVideoSdk>();
        ORN::ADFrame::ADMgr::Instance();
        ORN::ADFrame::ADMgr::CurSDK() = sdk;
        // The board's levels; the one in play deals no tiles until a test picks a level of tiles.
        board->brickConfigs = {PlainLevel(6), PlainLevel(9)};
        board->brickConfig = PlainLevel(3, "Test/Decor");
        board->currentLevel = 0;
        // The fixture's bare controller makes way for a wired one.
        world().DestroyImmediate(center->gameObject());
    }

    // A wired controller; its start-up runs in a frame of `firstFrame` seconds (unless !start).
    GameCenter* MakeCenter(float duration = 600.0f, float firstFrame = 0.0f, bool start = true) {
        eng::World& w = world();
        {
            eng::BuildScope scope(w);
            gc = w.CreateObject("GameCenter")->AddComponent<GameCenter>();
            gc->gameDuration = duration;
            gc->brickManager = board;
            gc->timerText = timer = MakeText(w, "Timer");
            gc->brickCountText = count = MakeText(w, "Count");
            gc->ticketText = tickets = MakeText(w, "Tickets");
            gc->ticketText_win = winTickets = MakeText(w, "WinTickets");
            gc->ticketText_lose = loseTickets = MakeText(w, "LoseTickets");
            gc->fiftyPercentAnimation = half = MakeTimeAnimation(w, "Half");
            gc->twentyFivePercentAnimation = quarter = MakeTimeAnimation(w, "Quarter");
            gc->zeroPercentAnimation = zero = MakeTimeAnimation(w, "Zero");
            for (auto* star : {&gc->star1, &gc->star2, &gc->star3}) {
                eng::GameObject* s = w.CreateObject("Star");
                s->SetActive(false);
                *star = s;
            }
            gc->onGameWin.AddListener([this] { events.push_back("win"); });
            gc->onGameOver.AddListener([this] { events.push_back("over"); });
            gc->onFiftyPercentTimeReached.AddListener([this] { events.push_back("50"); });
            gc->onTwentyFivePercentTimeReached.AddListener([this] { events.push_back("25"); });
            gc->onZeroPercentTimeReached.AddListener([this] { events.push_back("0"); });
            gc->onLevelError.AddListener([this] { events.push_back("error"); });
        }
        if (start) Tick(firstFrame);
        return gc;
    }
    // Frames of 1/60 s until `seconds` of game time have passed.
    void Play(double seconds) { AdvanceTo(world().time().time + seconds); }
    // Runs the clock past the victory delay with `live` tiles standing, of a level of `total`.
    // A board of `total` tiles, all dealt, `live` of them still standing: the fixture's own deal
    // (still running on a clock that does not move) goes first, as at a restart.
    void CountWith(int total, int live) {
        board->ClearAllBricks();
        board->brickConfig = PlainLevel(total);
        for (int i = 0; i < live; ++i) MakeBrick('A');
        gc->currentTime = gc->gameDuration - GameCenter::kVictoryDelay;
        Tick(0.0f);
    }
    bool StarsShown() const {
        return gc->star1->activeSelf() && gc->star2->activeSelf() && gc->star3->activeSelf();
    }
    static bool BannerShown(eng::Animation* a) { return a->gameObject()->GetChild(0)->activeSelf(); }
    capy::HUDWnd* Dialog() const {
        auto it = capy::HUDMgr::PromptWndDict().find("提示");
        return it == capy::HUDMgr::PromptWndDict().end() ? nullptr : it->second.get();
    }
    void SpendAllPower() { ASSERT_TRUE(data->ConsumePower(data->GetPower())); }
    // Offers a pickup on zero-based `level`, starts its video, leaves the puzzle (board and level
    // controller gone), then lets the video finish.
    void WatchPickupVideoAfterTheBoardIsGone(int level) {
        MakeCenter();
        board->currentLevel = level;
        auto* item = world().CreateObject("ItemBrick", bricksParent)->AddComponent<capy::ItemBrick>();
        item->brickManager = board;
        gc->ShowGetToolUI(item);
        gc->GetTool();
        world().DestroyImmediate(board->gameObject());
        world().DestroyImmediate(gc->gameObject());
        log.Clear();
        sdk->FinishNextFrame();
        Tick();
    }

    capy::DataManager* data = nullptr;
    LaterVideoSdk* sdk = nullptr;
    GameCenter* gc = nullptr;
    eng::Text *timer = nullptr, *count = nullptr, *tickets = nullptr, *winTickets = nullptr,
              *loseTickets = nullptr;
    eng::Animation *half = nullptr, *quarter = nullptr, *zero = nullptr;
    std::vector<std::string> events;
};

TEST_F(GameCenterTest, StartUpPlaysTheLevelMusicShowsTheStarsAndDeals) {
    board->brickConfig = board->brickConfigs[0];
    MakeCenter();
    EXPECT_EQ(GameCenter::Instance(), gc);
    EXPECT_TRUE(gc->isGameRunning);
    EXPECT_FLOAT_EQ(gc->currentTime, 600.0f);
    EXPECT_TRUE(StarsShown());
    EXPECT_EQ(timer->text(), "10:00");
    EXPECT_EQ(gc->timerBuffer[2], ':');
    EXPECT_EQ(std::string(gc->brickCountBuffer.data(), 3), "0/0");
    eng::AudioSource* bgm = audio->bgmSource.get();
    ASSERT_NE(bgm, nullptr);
    ASSERT_NE(bgm->clip, nullptr);
    EXPECT_EQ(bgm->clip->name, "Audio/游戏内bgm");
    EXPECT_TRUE(bgm->loop);
    EXPECT_FLOAT_EQ(bgm->volume, 0.8f);
    EXPECT_TRUE(board->IsDealing()) << "the board deals the level at start-up";
}

TEST_F(GameCenterTest, AControllerBuiltBeforeItsBoardStillDealsTheStoredLevel) {
    // Both first become active in the same frame, the controller first: the deal it asks for must
    // still be the stored level's, not nothing.
    data->SetCurrentLevel(2);
    const int missingBefore = log.Count("未设置砖块配置！");  // the fixture's board had no levels
    eng::World& w = world();
    capy::BrickManager* fresh = nullptr;
    {
        eng::BuildScope scope(w);
        gc = w.CreateObject("GameCenter")->AddComponent<GameCenter>();
        fresh = w.CreateObject("Board2")->AddComponent<capy::BrickManager>();
        fresh->bricksParent = w.CreateObject("Bricks2");
        fresh->brickConfigs = {PlainLevel(6), PlainLevel(9)};
        gc->brickManager = fresh;
    }
    Tick();
    EXPECT_EQ(fresh->currentLevel, 1);
    EXPECT_TRUE(fresh->IsDealing());
    Play(8.0);
    EXPECT_EQ(fresh->GetAllActiveBricks().size(), 9u);
    EXPECT_EQ(log.Count("未设置砖块配置！"), missingBefore);
}

TEST_F(GameCenterTest, ASecondControllerDestroysItselfAndTheFirstKeepsInstance) {
    GameCenter* first = MakeCenter();
    const eng::Ref<GameCenter> second = MakeCenter(600.0f, 0.0f, /*start=*/false);
    Tick();
    EXPECT_FALSE(second) << "the copy's object is gone at the end of its first frame";
    EXPECT_EQ(GameCenter::Instance(), first);
    world().DestroyImmediate(first->gameObject());
    EXPECT_EQ(GameCenter::Instance(), nullptr);
}

TEST_F(GameCenterTest, ClockTextsFromMinutesAndSecondsLeft) {
    MakeCenter();
    MakeBrick('A');  // a tile stands: the level is not won once the victory delay is over
    const struct {
        float left;
        const char* text;
    } cases[] = {
        {600.0f, "10:00"}, {300.0f, "05:00"}, {59.9f, "00:59"},   {61.5f, "01:01"},
        {0.4f, "00:00"},   {0.0f, "00:00"},   {3599.9f, "59:59"}, {7200.0f, "59:00"},  // minutes stop at 59
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        gc->currentTime = c.left;
        Tick(0.0f);
        EXPECT_EQ(timer->text(), c.text);
    }
}

TEST_F(GameCenterTest, TheClockCountsGameTimeDownAndStopsAtZeroStillRunning) {
    MakeCenter(/*duration=*/2.0f);
    Play(1.0);
    EXPECT_NEAR(gc->currentTime, 1.0f, 1e-3f);
    EXPECT_NEAR(gc->GetTimePercentage(), 50.0f, 0.1f);
    Play(5.0);
    EXPECT_EQ(gc->currentTime, 0.0f);
    EXPECT_TRUE(gc->IsGameRunning()) << "time-out is the scene's business";
    EXPECT_EQ(timer->text(), "00:00");
}

TEST_F(GameCenterTest, TheHalfEventFiresAtFiveMinutesWithItsAnimationWhichHidesItsBannerAfterTheClip) {
    MakeCenter();
    MakeBrick('A');
    gc->currentTime = 300.5f;
    Tick(0.25f);
    EXPECT_TRUE(events.empty()) << "300.25 s left is above half";
    Tick(0.25f);
    EXPECT_EQ(timer->text(), "05:00");
    EXPECT_EQ(events, (std::vector<std::string>{"50"}));
    EXPECT_TRUE(half->isPlaying());
    EXPECT_FALSE(quarter->isPlaying());
    EXPECT_TRUE(BannerShown(half));
    Play(0.9);
    EXPECT_TRUE(BannerShown(half));
    Play(0.2);
    EXPECT_FALSE(BannerShown(half)) << "hidden once the one-second clip has played";
    Play(1.0);
    EXPECT_EQ(events.size(), 1u) << "each event fires once per level";
}

TEST_F(GameCenterTest, OneFrameCrossingHalfAndQuarterFiresBothInOrderAndZeroFiresOnceAtTimeOut) {
    MakeCenter(/*duration=*/1.0f);
    gc->currentTime = 0.51f;
    Tick(0.31f);  // 51 % -> 20 %
    EXPECT_EQ(events, (std::vector<std::string>{"50", "25"}));
    EXPECT_TRUE(half->isPlaying());
    EXPECT_TRUE(quarter->isPlaying());
    EXPECT_FALSE(zero->isPlaying());
    Play(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"50", "25", "0"}));
    EXPECT_TRUE(gc->hasZeroPercentTriggered);
}

TEST_F(GameCenterTest, AMissingAnimationSkipsOnlyItsOwnStep) {
    MakeCenter(/*duration=*/1.0f);
    gc->fiftyPercentAnimation = nullptr;
    gc->currentTime = 0.51f;
    Tick(0.31f);
    EXPECT_EQ(events, (std::vector<std::string>{"50", "25"}));
    EXPECT_TRUE(quarter->isPlaying());
}

TEST_F(GameCenterTest, CountTextsBelowAndFromOneHundred) {
    MakeCenter();
    const struct {
        int total, live;
        const char* text;
        const char* ticketText;
    } cases[] = {
        {45, 33, "12/45", "12"}, {9, 6, "3/9", "3"},          {99, 0, "99/99", "99"},
        {45, 45, "0/45", "0"},   {120, 15, "105/120", "105"}, {100, 95, "5/100", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        board->allBricks.clear();
        CountWith(c.total, c.live);
        EXPECT_EQ(count->text(), c.text);
        EXPECT_EQ(tickets->text(), c.ticketText);
        EXPECT_EQ(gc->ticketBuffer, c.total - c.live);
        gc->isGameRunning = true;  // the live == 0 case won; keep the clock going for the next
    }
}

TEST_F(GameCenterTest, AnEliminatedOrDestroyedTileNoLongerCountsAsLive) {
    MakeCenter();
    std::vector<capy::Brick*> live;
    board->ClearAllBricks();  // the fixture's deal: every tile of this board is dealt
    board->brickConfig = PlainLevel(3);
    for (int i = 0; i < 3; ++i) live.push_back(MakeBrick('A'));
    gc->currentTime = 596.0f;
    Tick(0.0f);
    EXPECT_EQ(count->text(), "0/3");
    board->RemoveBrickFromList(live[0]);              // elimination finished
    world().DestroyImmediate(live[1]->gameObject());  // gone without leaving the list
    Tick(0.0f);
    EXPECT_EQ(count->text(), "2/3");
    EXPECT_TRUE(events.empty());
    board->RemoveBrickFromList(live[2]);
    Tick(0.0f);
    EXPECT_EQ(count->text(), "3/3");
    EXPECT_EQ(events, (std::vector<std::string>{"win", "over"}));
    EXPECT_FALSE(gc->isGameRunning);
}

TEST_F(GameCenterTest, NoVictoryInTheFirstFourSecondsEvenWithNothingDealtNorAfterARestart) {
    MakeCenter();  // the fixture's level deals no tile: none stands from the first frame on
    Play(3.9);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(gc->isGameRunning);
    EXPECT_EQ(count->text(), "0/3") << "the live count waits for the delay; the label starts at 0";
    Play(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"win", "over"}));
    EXPECT_EQ(count->text(), "3/3");

    events.clear();
    gc->RestartGame();
    EXPECT_TRUE(gc->isGameRunning);
    Play(3.9);
    EXPECT_TRUE(events.empty()) << "a restart re-opens the delay";
    Play(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"win", "over"}));
}

// The count and the ticket labels belong to the level being played from its first frame, not
// to the last one until the first count after the victory delay.
TEST_F(GameCenterTest, ANewLevelsLabelsStartFromZero) {
    MakeCenter();
    CountWith(6, 3);
    ASSERT_EQ(count->text(), "3/6");
    ASSERT_EQ(tickets->text(), "3");
    board->LoadNextLevel();  // as a victory does: the next level has 9 tiles
    gc->NextLevel();
    EXPECT_EQ(count->text(), "0/9");
    EXPECT_EQ(tickets->text(), "0");

    board->ClearAllBricks();
    CountWith(6, 4);
    ASSERT_EQ(count->text(), "2/6");
    gc->RestartGame();
    EXPECT_EQ(count->text(), "0/6");
    EXPECT_EQ(tickets->text(), "0");
}

// A level that cannot be dealt would leave no live tile, which read as a victory; it is an error:
// the clock never runs, nothing is paid or stored, and a restart costs no power.
TEST_F(GameCenterTest, ALevelThatCannotBeDealtIsAnErrorNeitherPaidNorAdvanced) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* named;  // the error names the file (or what is missing)
    };
    const Case cases[] = {
        {"no level files", [this] { board->brickConfigs.clear(); }, "Levels/level_01"},
        {"unreadable file", [this] { board->brickConfig = capy::BrickConfig::Unreadable("Levels/level_04"); },
         "Levels/level_04"},
        {"missing template", [this] { board->brickConfig = PlainLevel(6, "Test/NoSuchTemplate"); },
         "Test/NoSuchTemplate"},
        {"no tiles", [this] { board->brickConfig = PlainLevel(0); }, "flow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const int tickets = data->GetTickets(), level = data->GetCurrentLevel(), power = data->GetPower();
        MakeCenter();
        Play(6.0);
        EXPECT_EQ(events, std::vector<std::string>{"error"}) << "never a victory";
        EXPECT_FALSE(gc->IsGameRunning());
        EXPECT_FLOAT_EQ(gc->currentTime, 600.0f);
        EXPECT_NE(gc->levelError.find(c.named), std::string::npos) << gc->levelError;
        EXPECT_TRUE(log.Contains(eng::LogLevel::Error, c.named));
        gc->RestartGame();
        EXPECT_EQ(data->GetPower(), power) << "no power for a level that cannot be dealt";
        EXPECT_FALSE(gc->IsGameRunning());
        EXPECT_EQ(data->GetTickets(), tickets);
        EXPECT_EQ(data->GetCurrentLevel(), level);
        world().DestroyImmediate(gc->gameObject());
        board->brickConfigs = {PlainLevel(6), PlainLevel(9)};
        events.clear();
    }
}

// While a modal panel or a confirmation dialog shows, the clock stands still and presses do not
// reach the board; once it is gone both go on.
TEST_F(GameCenterTest, AModalPanelOrADialogHoldsTheClockAndKeepsPressesOffTheBoard) {
    MakeCenter();
    eng::GameObject* offerObject = world().CreateObject("ToolOffer");
    auto* offer = offerObject->AddComponent<capy::UIBaseSample>();
    offerObject->SetActive(false);
    gc->modalPanels = {offer};
    capy::Brick* tile = MakeBrick('A');
    Play(1.0);

    offer->Show();
    const float held = gc->currentTime;
    Play(2.0);
    EXPECT_TRUE(gc->IsModalOpen());
    EXPECT_FLOAT_EQ(gc->currentTime, held);
    tile->HandlePress();
    EXPECT_TRUE(tile->isClickable) << "the press did not reach the board";
    EXPECT_EQ(Logical(), "......##");

    offer->HideNoDelay();
    Play(1.0);
    EXPECT_NEAR(gc->currentTime, held - 1.0f, 0.02f);

    SpendAllPower();
    gc->RestartGame();  // the "体力不足" dialog
    ASSERT_NE(Dialog(), nullptr);
    gc->isGameRunning = true;  // held by the dialog alone, not by a stopped clock
    const float asked = gc->currentTime;
    Play(1.0);
    EXPECT_FLOAT_EQ(gc->currentTime, asked);
    tile->HandlePress();
    EXPECT_TRUE(tile->isClickable);
    Dialog()->cancleBtn->onClick.Invoke();
    Play(1.0);
    EXPECT_FALSE(gc->IsModalOpen());
    tile->HandlePress();
    EXPECT_FALSE(tile->isClickable) << "taken into the bar once nothing is in front of the board";
}

TEST_F(GameCenterTest, WithoutCountOrTicketLabelsTheLevelIsStillWon) {
    MakeCenter();
    gc->brickCountText = nullptr;
    gc->ticketText = nullptr;
    board->ClearAllBricks();  // the fixture's deal: all three dealt and cleared
    board->brickConfig = PlainLevel(3);
    gc->currentTime = 596.0f;
    Tick(0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"win", "over"}));
    EXPECT_EQ(gc->ticketBuffer, 3);
    EXPECT_TRUE(log.Contains("[GameCenter] 未设置 brickCountText，不显示砖块数量"));
    EXPECT_TRUE(log.Contains("[GameCenter] 未设置 ticketText，不显示门票数量"));
}

TEST_F(GameCenterTest, VictoryRewardByTimeLeftAdvancesTheLevelOnce) {
    EXPECT_EQ(GameCenter::VictoryTickets(50.0f), 800);
    EXPECT_EQ(GameCenter::VictoryTickets(49.99f), 600);
    EXPECT_EQ(GameCenter::VictoryTickets(25.0f), 600);
    EXPECT_EQ(GameCenter::VictoryTickets(24.99f), 400);
    EXPECT_EQ(GameCenter::VictoryTickets(0.0f), 400);

    board->brickConfigs = {PlainLevel(3), PlainLevel(3), PlainLevel(3), PlainLevel(3)};
    MakeCenter();
    const struct {
        float percentLeft;
        int tickets;
    } cases[] = {{70.0f, 800}, {40.0f, 600}, {10.0f, 400}};
    int level = board->currentLevel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percentLeft);
        gc->currentTime = c.percentLeft * 6.0f;
        gc->GameOver();  // the victory stopped the clock here
        const int before = data->GetTickets();
        const int saves = log.Count("[DataManager] 数据保存成功");
        gc->UpdateTicketDisplay_win();
        EXPECT_EQ(data->GetTickets() - before, c.tickets);
        EXPECT_EQ(gc->ticketBuffer, c.tickets);
        EXPECT_EQ(winTickets->text(), std::to_string(c.tickets));
        EXPECT_EQ(board->currentLevel, ++level);
        EXPECT_EQ(data->GetCurrentLevel(), level + 1) << "levels are stored counting from 1";
        // The next level and its reward reach the file together, in one commit.
        EXPECT_EQ(log.Count("[DataManager] 数据保存成功") - saves, 1);
        {
            eng::KeyValueStore disk(tempDir() / "prefs.db");
            const auto stored = nlohmann::json::parse(disk.GetString("GameData"), nullptr, false);
            EXPECT_EQ(stored["currentLevel"], level + 1);
            EXPECT_EQ(stored["ticket"], before + c.tickets);
        }

        gc->UpdateTicketDisplay_win();  // the panel's event fired again
        EXPECT_EQ(data->GetTickets() - before, c.tickets) << "paid once per victory";
        EXPECT_EQ(board->currentLevel, level);
        gc->NextLevel();
    }
}

TEST_F(GameCenterTest, VictoryRewardWithoutItsLabelDoesNothing) {
    MakeCenter();
    gc->ticketText_win = nullptr;
    const int tickets = data->GetTickets();
    gc->GameOver();
    gc->UpdateTicketDisplay_win();
    EXPECT_EQ(data->GetTickets(), tickets);
    EXPECT_EQ(board->currentLevel, 0);
}

TEST_F(GameCenterTest, DefeatPaysTheTilesClearedOnce) {
    MakeCenter();
    CountWith(45, 18);
    gc->GameOver();  // the board declared defeat
    const int before = data->GetTickets();
    gc->UpdateTicketDisplay_lose();
    EXPECT_EQ(data->GetTickets() - before, 27);
    EXPECT_EQ(loseTickets->text(), "27");
    gc->UpdateTicketDisplay_lose();
    EXPECT_EQ(data->GetTickets() - before, 27);
}

TEST_F(GameCenterTest, PauseShowsItsNativeAndStopsTheClockResumeRunsIt) {
    MakeCenter();
    Play(1.0);
    gc->PauseGame();
    EXPECT_EQ(sdk->natives, (std::vector<NativeType>{NativeType::Pause}));
    EXPECT_FALSE(gc->isGameRunning);
    const float left = gc->currentTime;
    Play(2.0);
    EXPECT_EQ(gc->currentTime, left);
    gc->ResumeGame();
    Play(1.0);
    EXPECT_NEAR(gc->currentTime, left - 1.0f, 1e-3f);
    gc->ShowResult();
    EXPECT_EQ(sdk->natives, (std::vector<NativeType>{NativeType::Pause, NativeType::Result}));
}

TEST_F(GameCenterTest, RestartPaysOnePowerAndResetsTheLevel) {
    board->brickConfig = board->brickConfigs[0];
    MakeCenter(/*duration=*/100.0f);
    Play(80.0);  // half and quarter have fired
    gc->star2->SetActive(false);
    gc->GameOver();
    ASSERT_GE(data->GetPower(), 1);
    const int power = data->GetPower();

    gc->RestartGame();
    EXPECT_EQ(data->GetPower(), power - 1);
    EXPECT_TRUE(gc->isGameRunning);
    EXPECT_FLOAT_EQ(gc->currentTime, 100.0f);
    EXPECT_FALSE(gc->hasFiftyPercentTriggered || gc->hasTwentyFivePercentTriggered ||
                 gc->hasZeroPercentTriggered);
    EXPECT_TRUE(StarsShown());
    EXPECT_TRUE(board->IsDealing());
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(sdk->pending.empty());
    events.clear();
    Play(51.0);
    EXPECT_EQ(events.front(), "50") << "the time events are armed again";
}

TEST_F(GameCenterTest, RestartWithoutPowerAsksAndAWatchedVideoGivesFourPowerAndRestartsFree) {
    board->brickConfig = board->brickConfigs[0];
    MakeCenter(/*duration=*/100.0f);
    Play(60.0);
    gc->GameOver();
    SpendAllPower();

    gc->RestartGame();
    capy::HUDWnd* w = Dialog();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->titleText->text(), "提示");
    EXPECT_EQ(w->contentText->text(), "体力不足");
    EXPECT_EQ(w->confirmText->text(), "获取体力");
    EXPECT_EQ(w->cancelText->text(), "取消");
    EXPECT_FALSE(w->closeBtn->interactable());
    EXPECT_TRUE(w->closeEnable);
    EXPECT_FALSE(gc->isGameRunning) << "nothing restarts before the video";
    EXPECT_NEAR(gc->currentTime, 40.0f, 1e-2f);

    w->confirmBtn->onClick.Invoke();
    ASSERT_EQ(sdk->pending.size(), 1u);
    Play(1.0);
    EXPECT_EQ(data->GetPower(), 0) << "a video still playing changes nothing";
    EXPECT_FALSE(gc->isGameRunning);

    sdk->FinishNextFrame();
    Tick(0.0f);
    EXPECT_EQ(data->GetPower(), 4) << "4 power and none paid";
    EXPECT_TRUE(gc->isGameRunning);
    EXPECT_FLOAT_EQ(gc->currentTime, 100.0f);
    EXPECT_TRUE(board->IsDealing());
}

TEST_F(GameCenterTest, RestartWithoutPowerCancelledAsksForNoVideo) {
    MakeCenter();
    gc->GameOver();
    SpendAllPower();
    gc->RestartGame();
    capy::HUDWnd* w = Dialog();
    ASSERT_NE(w, nullptr);
    w->cancleBtn->onClick.Invoke();
    Play(1.0);
    EXPECT_TRUE(sdk->pending.empty());
    EXPECT_EQ(data->GetPower(), 0);
    EXPECT_FALSE(gc->isGameRunning);
}

TEST_F(GameCenterTest, AVideoFinishingAfterTheLevelWasLeftStillGivesThePower) {
    MakeCenter();
    SpendAllPower();
    gc->RestartGame();
    Dialog()->confirmBtn->onClick.Invoke();
    world().DestroyImmediate(gc->gameObject());
    sdk->FinishNextFrame();
    Tick();
    EXPECT_EQ(data->GetPower(), 4);
}

TEST_F(GameCenterTest, NextLevelStartsAtOnceAndItsVideoPaysTheVictoryRewardAgain) {
    MakeCenter();
    CountWith(6, 0);  // the last tile went with 596 s left
    ASSERT_EQ(events, (std::vector<std::string>{"win", "over"}));
    gc->UpdateTicketDisplay_win();
    ASSERT_EQ(gc->ticketBuffer, 800);
    ASSERT_EQ(board->currentLevel, 1);
    const int afterWin = data->GetTickets();

    board->allBricks.clear();
    gc->NextLevel();
    ASSERT_EQ(sdk->pending.size(), 1u);
    EXPECT_TRUE(gc->isGameRunning) << "the video does not hold up the level";
    EXPECT_FLOAT_EQ(gc->currentTime, 600.0f);
    EXPECT_TRUE(board->IsDealing());
    EXPECT_EQ(board->brickConfig, board->brickConfigs[1]);

    Play(5.0);  // the new level's count has started: ticketBuffer now counts its tiles
    EXPECT_NE(gc->ticketBuffer, 800);
    sdk->FinishNextFrame();
    Tick();
    EXPECT_EQ(data->GetTickets() - afterWin, 800);
}

TEST_F(GameCenterTest, AnAbandonedNextLevelVideoLosesOnlyTheSecondReward) {
    MakeCenter();
    CountWith(6, 0);
    gc->UpdateTicketDisplay_win();
    const int afterWin = data->GetTickets();
    gc->NextLevel();
    Play(2.0);
    EXPECT_EQ(data->GetTickets(), afterWin);
    EXPECT_TRUE(gc->isGameRunning);
}

TEST_F(GameCenterTest, TheToolOfferRemembersThePickupAndItsVideoCallsTheBoard) {
    MakeCenter();
    int offers = 0;
    gc->onItemBrickClick.AddListener([&] { ++offers; });
    auto* offered = world().CreateObject("ItemBrick", bricksParent)->AddComponent<capy::ItemBrick>();
    auto* later = world().CreateObject("ItemBrick", bricksParent)->AddComponent<capy::ItemBrick>();
    offered->brickManager = board;
    later->brickManager = board;
    const eng::Ref<capy::ItemBrick> offeredRef(offered), laterRef(later);

    gc->ShowGetToolUI(offered);
    EXPECT_EQ(offers, 1);
    EXPECT_EQ(gc->currentItemBrick.get(), offered);

    gc->GetTool();
    ASSERT_EQ(sdk->pending.size(), 1u);
    gc->ShowGetToolUI(later);  // another pickup is offered while the video plays
    EXPECT_EQ(offers, 2);
    Play(1.0);
    EXPECT_TRUE(offeredRef) << "nothing is granted before the video ends";

    sdk->FinishNextFrame();
    Tick();
    Tick();
    // The board's GetTool ran for the pickup the video was watched for, and only for it.
    EXPECT_FALSE(offeredRef);
    EXPECT_TRUE(laterRef);
}

// A pickup's video that ends after the puzzle was left still pays: the tool of the pickup's level
// goes into the store at once, committed, where the next board takes it.
TEST_F(GameCenterTest, APickupVideoEndingAfterThePuzzleIsGonePaysIntoTheSave) {
    WatchPickupVideoAfterTheBoardIsGone(2);  // the third level's pool is the magnet alone
    EXPECT_FALSE(log.Contains("没有棋盘，无法发放道具"));
    EXPECT_TRUE(log.Contains("[GameCenter] 棋盘已关闭，获得的磁铁道具已存入存档，下次进入关卡时发放"));
    {
        eng::KeyValueStore file(tempDir() / "prefs.db");  // what reached the disk
        EXPECT_EQ(file.GetInt("BankedToolCharges.Magnet", 0), 1);
        for (const char* key :
             {"BankedToolCharges.Shuffle", "BankedToolCharges.Clear", "BankedToolCharges.Reverse"})
            EXPECT_FALSE(file.HasKey(key)) << key;
    }

    // The next board starts with it on top of its initial charge, and the store lets it go.
    auto* next = world().CreateObject("NextBoard")->AddComponent<capy::BrickManager>();
    next->initialMagnetCount = 1;
    Tick();
    EXPECT_EQ(next->magnetCount(), 2);
    EXPECT_TRUE(log.Contains("[BrickManager] 发放存档中的磁铁道具 1 个"));
    EXPECT_FALSE(eng::KeyValueStore(tempDir() / "prefs.db").HasKey("BankedToolCharges.Magnet"));
}

// Below the third level a pickup grants nothing, gone board or not.
TEST_F(GameCenterTest, APickupVideoForAGoneBoardOnTheSecondLevelPaysNothing) {
    WatchPickupVideoAfterTheBoardIsGone(1);
    EXPECT_FALSE(log.Contains("[GameCenter]"));
    eng::KeyValueStore file(tempDir() / "prefs.db");
    for (const char* key : {"BankedToolCharges.Magnet", "BankedToolCharges.Shuffle"})
        EXPECT_FALSE(file.HasKey(key));
}

TEST_F(GameCenterTest, TheOfferedToolsPictureGoesIntoTheImageWhenThereIsOne) {
    MakeCenter();
    auto sprite = std::make_shared<eng::Sprite>();
    gc->UpdateBrickToolImage(sprite);  // no image: nothing to do
    auto* image = world().CreateObject("ToolImage")->AddComponent<eng::Image>();
    gc->brickToolImage = image;
    gc->UpdateBrickToolImage(sprite);
    EXPECT_EQ(image->sprite(), sprite);
}

TEST_F(GameCenterTest, PlayEffectGoesToTheAudioServiceAtFullVolume) {
    MakeCenter();
    gc->PlayEffect("Click");
    ASSERT_FALSE(audio->effectRequests().empty());
    EXPECT_EQ(audio->effectRequests().back().name, "Click");
    EXPECT_FLOAT_EQ(audio->effectRequests().back().volume, 1.0f);
}

}  // namespace
