// The card draw: the pace of the highlight, when the draw pays, the notices that spend nothing,
// the choice among the capybaras still to unlock, the final blink, and a draw cut short: saved at
// the press in one commit, revealed when the highlight stops.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "progress/capybara_config.h"
#include "progress/capybara_ui.h"
#include "progress/card_draw_animation.h"
#include "tests/progress/screen_fixture.h"

namespace capytest {
namespace {

using capy::CardDrawAnimation;

std::string Id(int i) {
    std::string id = "c";  // appended, not "c" + a temporary: GCC 12 -O3 warns falsely (-Wrestrict) on that
    id += std::to_string(100 + i).substr(1);
    return id;
}

class CardDrawTest : public ScreenTest {
  protected:
    // A catalogue of `n` capybaras "c01".."cNN", each with a picture of its own.
    static std::shared_ptr<capy::CapybaraConfig> Catalogue(int n) {
        auto config = std::make_shared<capy::CapybaraConfig>();
        for (int i = 1; i <= n; ++i) {
            auto sprite = std::make_shared<eng::Sprite>();
            // The picture carries the capybara's id as its name, which lets a test tell from the
            // reward image alone which capybara is shown.
            sprite->name = Id(i);
            config->capybaras.push_back({Id(i), sprite, "", ""});
        }
        return config;
    }
    // The draw screen with `boxes` boxes, each with its highlight, the panel and the reward picture;
    // onAnimationEnd pays out as the lobby wires it. Its first frame has run.
    CardDrawAnimation* Screen(int boxes, int catalogue = 12, float duration = 3.0f) {
        eng::GameObject* root = world().CreateObject("CardDraw");
        // The inner call makes the Box under the root, the outer one puts its Select inside it.
        // With `boxes` at 0 the loop leaves no box at all, which the refused-draw test relies on.
        for (int i = 0; i < boxes; ++i) world().CreateObject("Select", world().CreateObject("Box", root));
        eng::GameObject* panel = world().CreateObject("Panel", root);
        // Hidden at the start, so a visible panel after the press is the press's own doing.
        panel->SetActive(false);
        CardDrawAnimation* draw = nullptr;
        {
            eng::BuildScope scope(world());
            draw = root->AddComponent<CardDrawAnimation>();
            draw->capybaraConfig = Catalogue(catalogue);
            // With both limits equal, the run length is fixed whatever is picked between them, so
            // step counts and pauses can be worked out beforehand.
            draw->minAnimationTime = draw->maxAnimationTime = duration;
            draw->panel = panel;
            draw->rewardImage = world().CreateObject("Reward", root)->AddComponent<eng::Image>();
        }
        // The order matters: ownership is read before OnCardAnimationComplete grants the capybara.
        // Swapping the two would make ownedAtEnd true and hide whether the draw had been paid too
        // early.
        draw->onAnimationEnd.AddListener([this, draw] {
            ++ends;
            ownedAtEnd = capy::DataManager::Instance()->HasCapybara(draw->drawnCapybaraId);
            draw->OnCardAnimationComplete();
        });
        return draw;
    }
    // Counts highlight steps by the sound each one asks for, told apart from other effects by name
    // and volume. The requests pile up in the audio service, so tests with several draws compare
    // the count before and after.
    int Ticks() const {
        int n = 0;
        for (const auto& e : audio->effectRequests()) n += e.name == "抽奖" && e.volume == 0.5f;
        return n;
    }
    // A slot is null where a box has no highlight, so each one is tested before use; such a slot
    // counts as dark.
    static int VisibleHighlights(const CardDrawAnimation& d) {
        int n = 0;
        for (const auto& s : d.selectObjects) n += s && s->activeSelf();
        return n;
    }
    // Needs an index in range and a box that has a highlight, as it has no null test of its own.
    static bool Lit(const CardDrawAnimation& d, int i) { return d.selectObjects[i]->activeSelf(); }
    // Frames until the highlight has stopped (at most 20 s).
    void RunToEnd(const CardDrawAnimation& d) {
        // Reaching the frame limit raises no failure here; a run that is still going has to be
        // caught by the caller's next checks.
        for (int i = 0; i < 1200 && d.isAnimating; ++i) Tick();
    }

    // "GameData" as the store file holds it now, read through a connection of its own.
    nlohmann::json StoredGameData() {
        eng::KeyValueStore disk(dbPath());
        return nlohmann::json::parse(disk.GetString("GameData"), nullptr, false);
    }
    static constexpr const char* kSaved = "[DataManager] 数据保存成功";

    // Summed over all draws of a test and over every screen it builds, since each screen's
    // listener adds to the same counter.
    int ends = 0;
    bool ownedAtEnd = false;
};

TEST_F(CardDrawTest, ThePaceAndTheStepCountFollowTheWorkedFigures) {
    Data(5, 0);
    CardDrawAnimation* d = Screen(8);
    // The pauses as a three-second run takes them: each from the progress reached so far.
    std::vector<float> pauses;
    // Adds up pauses the way a run does. The first 0.5 s gives progress 0.5 / 3, from which
    // PauseAt returns 0.367, and so on. After fourteen pauses the sum is about 2.97, still under
    // 3, so a fifteenth of 0.778 is taken and the sum ends near 3.75.
    float sum = 0.0f, pause = d->initialDelay;
    while (sum < 3.0f) {
        pauses.push_back(pause);
        sum += pause;
        pause = d->PauseAt(sum / 3.0f, 3.0f);
    }
    const std::vector<float> head = {0.5f, 0.367f, 0.269f, 0.197f, 0.145f, 0.106f};
    const std::vector<float> tail = {0.158f, 0.269f, 0.458f, 0.778f};
    ASSERT_EQ(pauses.size(), 15u);
    EXPECT_EQ(d->CountSteps(3.0f), 15);
    for (size_t i = 0; i < head.size(); ++i) EXPECT_NEAR(pauses[i], head[i], 0.0005f) << i;
    // Between the six slowing-in values and the four slowing-out ones lie indices 6 to 10: five
    // pauses at the shortest length.
    for (size_t i = head.size(); i < pauses.size() - tail.size(); ++i) EXPECT_FLOAT_EQ(pauses[i], 0.1f) << i;
    for (size_t i = 0; i < tail.size(); ++i)
        EXPECT_NEAR(pauses[pauses.size() - 4 + i], tail[i], 0.0005f) << i;
    // A duration of zero or less is used up before the first pause, so it has no steps.
    EXPECT_EQ(d->CountSteps(0.0f), 0);
    EXPECT_EQ(d->CountSteps(-1.0f), 0);

    // The result is the largest count within `steps` that lands on `final`, going round the boxes
    // from `current`. From -1, box 0 is reached after 1 or 9 steps, so 15 allows 9; box 5 after 6
    // or 14. From box 3 to box 1 it takes 6 or 14. Box 7 is 8 places from -1, a full round, so
    // counts of 0 and 8 both fit and five steps leave 0.
    struct Case {
        int steps, boxes, current, final, expect;
    };
    const Case cases[] = {
        {15, 8, -1, 0, 9}, {15, 8, -1, 5, 14}, {15, 8, -1, 7, 8},  // from no highlight
        {15, 8, 3, 1, 14}, {15, 1, -1, 0, 15},                     // from box 3; a single box
        {5, 8, -1, 7, 0},                                          // too few steps to go round
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardDrawAnimation::RequiredSteps(c.steps, c.boxes, c.current, c.final), c.expect)
            << c.steps << " steps, " << c.boxes << " boxes, " << c.current << " -> " << c.final;
}

TEST_F(CardDrawTest, TheDrawIsSavedAtThePressAndRevealedWhenTheHighlightStops) {
    capy::DataManager* data = Data(5, 4 * 400);
    CardDrawAnimation* d = Screen(8);
    // The collection beside it, one figure per capybara.
    auto* collection = world().CreateObject("Collection")->AddComponent<capy::CapybaraUI>();
    for (int i = 1; i <= 12; ++i) {
        eng::GameObject* figure = world().CreateObject("Figure" + Id(i));
        collection->capybaraItems.push_back({Id(i), figure});
    }
    int announced = 0;
    data->onCapybaraUnlocked.AddListener([&](const std::string&) { ++announced; });
    Tick();

    // Four draws: each ends on a random box after exactly the steps that bring the highlight there.
    for (int draw = 1; draw <= 4; ++draw) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        const int ticksBefore = Ticks();
        const int savesBefore = log.Count(kSaved);
        d->OnDrawButtonClick();
        EXPECT_EQ(data->GetTickets(), (4 - draw) * 400) << "the tickets go at the press";
        ASSERT_TRUE(d->isAnimating);
        EXPECT_TRUE(d->panel->activeSelf());
        const std::string id = d->drawnCapybaraId;
        const int final = d->finalSelectedIndex;
        EXPECT_TRUE(log.Contains("[CardDraw] 抽到卡皮巴拉: " + id));
        EXPECT_TRUE(log.Contains("开始抽卡动画：动画时长 3秒，最终选中索引 " + std::to_string(final)));
        // Price and prize are on disk together, in one commit, before the highlight has moved.
        EXPECT_EQ(log.Count(kSaved) - savesBefore, 1);
        const nlohmann::json disk = StoredGameData();
        EXPECT_EQ(disk["ticket"], (4 - draw) * 400);
        EXPECT_EQ(disk["capybaras"].size(), static_cast<size_t>(draw));
        EXPECT_EQ(disk["capybaras"].back(), id);
        eng::GameObject* figure = collection->GetCapybaraItem(id)->displayObject.get();
        ASSERT_FALSE(figure->activeSelf());

        const double start = world().time().time;
        while (d->isAnimating) {
            ASSERT_FALSE(figure->activeSelf()) << "the highlight reveals it, nothing before";
            ASSERT_EQ(announced, draw - 1);
            EXPECT_LE(VisibleHighlights(*d), 1);
            Tick();
            ASSERT_LT(world().time().time - start, 10.0);
        }
        EXPECT_EQ(ends, draw);
        EXPECT_TRUE(ownedAtEnd) << "already saved when the highlight stops";
        EXPECT_EQ(announced, draw) << "announced once, at the end";
        EXPECT_TRUE(figure->activeSelf()) << "the collection heard the unlock";
        EXPECT_EQ(d->rewardImage->sprite()->name, id);
        EXPECT_EQ(log.Count(kSaved) - savesBefore, 1) << "the reveal writes nothing more";
        EXPECT_FALSE(d->panel->activeSelf());
        const int steps = CardDrawAnimation::RequiredSteps(15, 8, -1, final);
        EXPECT_EQ(Ticks() - ticksBefore, steps);
        EXPECT_TRUE(Lit(*d, final)) << "the final box blinks, starting lit";
        EXPECT_EQ(VisibleHighlights(*d), 1);
        EXPECT_TRUE(log.Contains("抽卡结束：选中索引 " + std::to_string(final)));
        // The run took its pauses (each rounded up to whole frames).
        double paused = 0.0, p = d->initialDelay;
        for (int i = 0; i < steps; ++i) {
            paused += p;
            p = d->PauseAt(static_cast<float>(paused) / 3.0f, 3.0f);
        }
        EXPECT_GE(world().time().time - start, paused - 1e-3);
        EXPECT_LE(world().time().time - start, paused + steps / 60.0 + 1e-3);
    }
    EXPECT_EQ(data->GetTickets(), 0) << "exactly the price: the last draw left nothing";
    EXPECT_EQ(data->GetAllCapybaras().size(), 4u);
    // A second call of the pay-out grants and announces nothing more.
    d->OnCardAnimationComplete();
    EXPECT_EQ(announced, 4);
    EXPECT_EQ(data->GetAllCapybaras().size(), 4u);
}

TEST_F(CardDrawTest, RefusedDrawsShowTheirNoticeAndSpendNothing) {
    struct Case {
        const char* name;
        int tickets;
        int owned;  // of the 12 in the catalogue
        int boxes;
        const char* content;  // the notice, or nullptr
        const char* line;     // logged
    };
    // Each row breaks one condition and meets the others: 399 tickets is one below the price, 12
    // owned leaves no candidate, and the last has money and candidates but no boxes.
    const Case cases[] = {
        {"one ticket short", 399, 0, 8, "票券不足", "[CardDraw] 票券不足，需要400票券，当前399票券"},
        {"everything owned", 800, 12, 8, "所有卡皮巴拉都已解锁", "[CardDraw] 所有卡皮巴拉都已解锁"},
        {"no boxes", 800, 0, 0, nullptr, "没有找到卡片物体"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialogs are cleared along with the world; a notice left from the row before would
        // otherwise be found under the same title and spoil the check that "no boxes" shows none.
        Fresh();
        log.Clear();
        std::vector<std::string> owned;
        for (int i = 1; i <= c.owned; ++i) owned.push_back(Id(i));
        capy::DataManager* data = Data(5, c.tickets, owned);
        CardDrawAnimation* d = Screen(c.boxes);
        int goToGame = 0;
        d->onTicketNotEnough.AddListener([&] { ++goToGame; });
        Tick();

        d->OnDrawButtonClick();
        EXPECT_EQ(data->GetTickets(), c.tickets);
        EXPECT_FALSE(d->isAnimating);
        EXPECT_TRUE(d->drawnCapybaraId.empty());
        EXPECT_TRUE(log.Contains(c.line));
        capy::HUDWnd* notice = Dialog("提示");
        if (!c.content) {
            EXPECT_EQ(notice, nullptr);
            continue;
        }
        ASSERT_TRUE(Showing(notice));
        EXPECT_EQ(notice->contentText->text(), c.content);
        // The shortage notice offers two buttons and waits for an answer; the one for a full
        // collection has no confirm button and goes away with time.
        if (c.tickets < 400) {
            EXPECT_EQ(notice->confirmText->text(), "前往游戏");
            EXPECT_EQ(notice->cancelText->text(), "取消");
            EXPECT_TRUE(notice->confirmBtn->gameObject()->activeSelf());
            notice->confirmBtn->onClick.Invoke();
            EXPECT_EQ(goToGame, 1) << "accepting the notice leads on to the game";
        } else {
            EXPECT_FALSE(notice->confirmBtn->gameObject()->activeSelf());
            TickSeconds(2.0);
            EXPECT_FALSE(Showing(notice)) << "a notice without buttons closes itself";
        }
    }
}

TEST_F(CardDrawTest, TheLastCapybaraLeftIsAlwaysTheOneDrawn) {
    std::vector<std::string> owned;
    for (int i = 1; i <= 12; ++i)
        if (i != 7) owned.push_back(Id(i));
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Fresh();
        capy::DataManager* data = Data(5, 400, owned);
        CardDrawAnimation* d = Screen(8);
        Tick();
        eng::Random::InitState(seed);
        d->OnDrawButtonClick();
        EXPECT_EQ(d->drawnCapybaraId, "c07") << "seed " << seed;
        EXPECT_TRUE(data->HasCapybara("c07"));
    }
}

TEST_F(CardDrawTest, ASecondPressWhileTheHighlightRunsIsRefused) {
    // Enough for two draws, so the second press can be refused for the running highlight and not
    // for lack of tickets.
    capy::DataManager* data = Data(5, 800);
    CardDrawAnimation* d = Screen(8);
    Tick();
    d->OnDrawButtonClick();
    const std::string first = d->drawnCapybaraId;
    d->OnDrawButtonClick();
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "动画正在播放中"));
    EXPECT_EQ(data->GetTickets(), 400);
    EXPECT_EQ(d->drawnCapybaraId, first);
    RunToEnd(*d);
    EXPECT_EQ(ends, 1);
}

TEST_F(CardDrawTest, OneBoxAndARunTooShortToGoRound) {
    // One box: every step lights box 0 again.
    capy::DataManager* data = Data(5, 400 * 60);
    CardDrawAnimation* one = Screen(1);
    Tick();
    one->OnDrawButtonClick();
    EXPECT_EQ(one->finalSelectedIndex, 0);
    for (int i = 0; i < 600 && one->isAnimating; ++i) {
        Tick();
        if (one->isAnimating) {
            EXPECT_TRUE(Lit(*one, 0));
        }
    }
    EXPECT_EQ(Ticks(), 15);
    EXPECT_TRUE(data->HasCapybara(one->drawnCapybaraId));

    // A 0.6 s run has 2 steps: with 8 boxes, a final box 7 needs none, and the draw ends in the press.
    // Every press pays, so the catalogue is large enough for all the seeds tried.
    CardDrawAnimation* d = Screen(8, 60, 0.6f);
    Tick();
    ASSERT_EQ(d->CountSteps(0.6f), 2);
    bool found = false;
    for (uint32_t seed = 1; seed <= 50 && !found; ++seed) {
        eng::Random::InitState(seed);
        const int ticks = Ticks(), endsBefore = ends;
        d->OnDrawButtonClick();
        if (d->isAnimating) {
            d->Reset();
            continue;
        }
        found = true;
        EXPECT_EQ(ends, endsBefore + 1);
        EXPECT_EQ(Ticks(), ticks) << "no step was taken";
        EXPECT_EQ(d->blinkingIndex(), 7);
        EXPECT_TRUE(Lit(*d, 7));
        EXPECT_TRUE(data->HasCapybara(d->drawnCapybaraId));
    }
    EXPECT_TRUE(found) << "no seed put the final box on 7";
}

TEST_F(CardDrawTest, TheFinalBoxBlinksUntilTheNextDraw) {
    Data(5, 800);
    CardDrawAnimation* d = Screen(8);
    Tick();
    d->OnDrawButtonClick();
    RunToEnd(*d);
    // The blinking box has an index of its own because the final and current selections are both
    // cleared when the run ends.
    const int final = d->blinkingIndex();
    ASSERT_GE(final, 0);
    EXPECT_EQ(d->finalSelectedIndex, -1);
    EXPECT_EQ(d->GetCurrentSelectedIndex(), -1);
    // Lit, dark, lit ... every 0.3 s.
    bool lit = true;
    for (int flip = 0; flip < 4; ++flip) {
        EXPECT_EQ(Lit(*d, final), lit) << "flip " << flip;
        // The extra 0.004 s puts each look just past a flip. Over four flips it adds up to 0.016
        // s, far too little to slip into the next 0.3 s phase.
        TickSeconds(d->finalBlinkInterval + 0.004);
        lit = !lit;
    }
    // The next draw stops it: from then on only the running highlight is lit.
    d->OnDrawButtonClick();
    EXPECT_EQ(d->blinkingIndex(), -1);
    // The first look comes before any frame, so it also shows that the press itself lights the
    // first box and puts out the blinking one.
    while (d->isAnimating) {
        ASSERT_EQ(VisibleHighlights(*d), 1);
        EXPECT_TRUE(Lit(*d, d->GetCurrentSelectedIndex()));
        Tick();
    }
}

TEST_F(CardDrawTest, ADrawCutShortIsStillGranted) {
    struct Case {
        const char* name;
        void (*cut)(eng::World&, CardDrawAnimation*);  // nullptr: killed, nothing more runs
    };
    const Case cases[] = {
        {"killed", nullptr},
        {"app quits", [](eng::World& w, CardDrawAnimation*) { w.SendApplicationQuit(); }},
        {"app goes to the background",
         [](eng::World& w, CardDrawAnimation*) { w.SendApplicationPause(true); }},
        {"screen goes away",
         [](eng::World& w, CardDrawAnimation* d) { w.DestroyImmediate(d->gameObject()); }},
    };
    int announced = 0;  // outlives each case's world, whose teardown may still announce
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        announced = 0;
        capy::DataManager* data = Data(5, 400);
        data->onCapybaraUnlocked.AddListener([&](const std::string&) { ++announced; });
        CardDrawAnimation* d = Screen(8);
        Tick();
        d->OnDrawButtonClick();
        const std::string id = d->drawnCapybaraId;
        TickFrames(30);
        ASSERT_TRUE(d->isAnimating);
        // What a kill now would leave: the file as another process reads it.
        const nlohmann::json disk = StoredGameData();
        EXPECT_EQ(disk["ticket"], 0);
        EXPECT_EQ(disk["capybaras"], nlohmann::json::array({id}));
        if (!c.cut) continue;
        c.cut(world(), d);
        if (std::string(c.name) == "screen goes away") {
            EXPECT_EQ(announced, 1) << "listeners still hear of the capybara the screen saved";
        }
        // A new run of the game has the capybara, and the tickets stay spent.
        Restart();
        capy::DataManager* again = world().CreateObject("DataManager")->AddComponent<capy::DataManager>();
        EXPECT_TRUE(again->HasCapybara(id));
        EXPECT_EQ(again->GetTickets(), 0);
    }
}

TEST_F(CardDrawTest, BoxesAreTheDirectChildrenNamedBoxWithTheirHighlights) {
    Data(5, 0);
    eng::GameObject* root = world().CreateObject("CardDraw");
    eng::GameObject* a = world().CreateObject("Box", root);
    world().CreateObject("Select", a);
    eng::GameObject* inactive = world().CreateObject("Box", root);
    world().CreateObject("Select", inactive);
    inactive->SetActive(false);
    // This line and the next add near misses: a Box one level too deep and a child whose name
    // merely starts with Box. Neither may take up an index.
    world().CreateObject("Box", world().CreateObject("Row", root));  // not a child of the screen
    world().CreateObject("Boxes", root);
    world().CreateObject("Box", root);  // a box without a highlight
    eng::GameObject* last = world().CreateObject("Box", root);
    eng::GameObject* lastSelect = world().CreateObject("Select", last);
    auto* d = root->AddComponent<CardDrawAnimation>();
    Tick();

    ASSERT_EQ(d->cardObjects.size(), 4u);
    EXPECT_EQ(d->cardObjects[1].get(), inactive) << "inactive boxes count";
    EXPECT_TRUE(log.Contains("初始化完成：找到 4 个卡片物体"));
    ASSERT_EQ(d->selectObjects.size(), 4u) << "one slot per box, so index i is box i's highlight";
    EXPECT_FALSE(d->selectObjects[2]);
    EXPECT_EQ(d->selectObjects[3].get(), lastSelect);
    EXPECT_FALSE(lastSelect->activeSelf()) << "highlights start hidden";
    // Stepping over the box without a highlight lights nothing, then the next box's own.
    for (int i = 0; i < 3; ++i) d->UpdateSelection();
    EXPECT_EQ(d->GetCurrentSelectedIndex(), 2);
    EXPECT_EQ(VisibleHighlights(*d), 0);
    d->UpdateSelection();
    EXPECT_TRUE(lastSelect->activeSelf());
    d->finalSelectedIndex = 3;
    EXPECT_EQ(d->GetSelectedCard(), last);
    // Four boxes end at index 3, so 4 is the first one out of range and yields null.
    d->finalSelectedIndex = 4;
    EXPECT_EQ(d->GetSelectedCard(), nullptr);
}

}  // namespace
}  // namespace capytest
