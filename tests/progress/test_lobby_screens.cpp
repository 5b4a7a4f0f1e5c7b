// The lobby's screens: the counters and paid actions of MainUI (power, the "体力不足" video, the
// video buttons), the collection's figures, the level label, and the catalogue they read.
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/resources/text_asset.h"
#include "engine/ui/text.h"
#include "progress/capybara_config.h"
#include "progress/capybara_ui.h"
#include "progress/game_ui.h"
#include "progress/main_ui.h"
#include "tests/progress/screen_fixture.h"

namespace capytest {
namespace {

using capy::MainUI;

// Builds a small lobby by hand around MainUI. The fixture gives each test its own world, and save
// data exists only where a test calls Data(), so its absence can be tested too.
class LobbyScreensTest : public ScreenTest {
  protected:
    MainUI* Lobby() {
        eng::GameObject* o = world().CreateObject("Lobby");
        power = world().CreateObject("Power", o)->AddComponent<eng::Text>();
        tickets = world().CreateObject("Tickets", o)->AddComponent<eng::Text>();
        power->SetText("authored");
        tickets->SetText("authored");
        // Keeps MainUI from starting until the scope ends, so that its text fields are set by the
        // time its start-up code runs.
        eng::BuildScope scope(world());
        auto* m = o->AddComponent<MainUI>();
        m->powerText = power;
        m->ticketText = tickets;
        // Stands in for the scene's own wiring: the screen raises this event when a game may
        // start, and the test counts how often.
        m->usePowerBtn.AddListener([this] { ++games; });
        return m;
    }

    // Set by Lobby() and owned by the world, so they must not be read once the lobby has been
    // destroyed.
    eng::Text* power = nullptr;
    eng::Text* tickets = nullptr;
    int games = 0;
};

TEST_F(LobbyScreensTest, CountersShowTheSaveDataAndFollowItsEvents) {
    capy::DataManager* data = Data(3, 250);
    Lobby();
    Tick();
    EXPECT_EQ(power->text(), "3");
    EXPECT_EQ(tickets->text(), "250");
    EXPECT_EQ(audio->bgmSource->volume, 0.5f);
    EXPECT_TRUE(audio->bgmSource->loop);
    data->AddTickets(1000);
    // No Tick() follows, so the new texts come straight from the data events: 250 + 1000 and 3 -
    // 2.
    data->ConsumePower(2);
    EXPECT_EQ(tickets->text(), "1250");
    EXPECT_EQ(power->text(), "1");

    // Gone with its scene: the service no longer calls it.
    world().DestroyImmediate(world().FindObject("Lobby"));
    data->AddTickets(1);
    // The lobby has to take its listener off when it is destroyed. One left behind would be called
    // on a dead screen at the next ticket change.
    EXPECT_EQ(data->onTicketChange.size(), 0u);
}

TEST_F(LobbyScreensTest, WithoutSaveDataTheCountersStayAsAuthored) {
    // Data() is not called, so there is no manager to read. The screen must neither overwrite the
    // placeholder texts nor start a game.
    MainUI* m = Lobby();
    Tick();
    m->UsePower();
    EXPECT_EQ(power->text(), "authored");
    EXPECT_EQ(tickets->text(), "authored");
    EXPECT_EQ(games, 0);
}

TEST_F(LobbyScreensTest, UsePowerPaysOneOrOffersAVideoThatStartsTheGameOnItsPower) {
    // Power 1: paid, the game starts, no dialog.
    capy::DataManager* data = Data(1, 0);
    MainUI* m = Lobby();
    NextFrameVideoSDK* videos = InstallVideos();
    Tick();
    m->UsePower();
    EXPECT_EQ(data->GetPower(), 0);
    EXPECT_EQ(games, 1);
    EXPECT_EQ(Dialog("提示"), nullptr);

    // Power 0: the dialog; cancelling changes nothing.
    m->UsePower();
    capy::HUDWnd* dialog = Dialog("提示");
    ASSERT_TRUE(Showing(dialog));
    EXPECT_EQ(dialog->contentText->text(), "体力不足");
    EXPECT_EQ(dialog->confirmText->text(), "获取体力");
    EXPECT_EQ(dialog->cancelText->text(), "取消");
    EXPECT_FALSE(dialog->closeBtn->interactable());
    dialog->cancleBtn->onClick.Invoke();
    // Gives a video or a grant that was wrongly set off time to arrive before the checks.
    TickFrames(30);
    EXPECT_EQ(videos->requests, 0);
    EXPECT_EQ(data->GetPower(), 0);
    EXPECT_EQ(games, 1);

    // Confirming asks for a video; the game starts only once it has been watched, on power 4.
    m->UsePower();
    // Pressed on the window found at the first shortage: the dialog is kept and shown again, not
    // built anew.
    dialog->confirmBtn->onClick.Invoke();
    EXPECT_EQ(videos->requests, 1);
    EXPECT_EQ(games, 1);
    // The video is answered in the next frame, and only then may the power and the game count
    // move.
    Tick();
    EXPECT_EQ(data->GetPower(), 4) << "4 granted, none spent";
    EXPECT_EQ(power->text(), "4");
    // One start was paid with the first power and one came with the video. The cancelled dialog
    // added none.
    EXPECT_EQ(games, 2);
}

TEST_F(LobbyScreensTest, VideoButtonsGrantOnlyWhenAVideoIsWatched) {
    capy::DataManager* data = Data(5, 10);
    MainUI* m = Lobby();
    Tick();
    // No store adapter: the video never comes and nothing is granted.
    m->AddPower(2);
    m->AddTicket(200);
    TickFrames(10);
    EXPECT_EQ(data->GetPower(), 5);
    EXPECT_EQ(data->GetTickets(), 10);

    // The two requests made without an adapter are not kept for later: the totals below hold one
    // grant each, 5 + 2 and 10 + 200.
    InstallVideos();
    m->AddPower(2);
    Tick();
    m->AddTicket(200);
    Tick();
    EXPECT_EQ(data->GetPower(), 7);
    EXPECT_EQ(data->GetTickets(), 210);
    EXPECT_EQ(tickets->text(), "210");
}

TEST_F(LobbyScreensTest, AVideoThatEndsAfterTheLobbyHasGoneStillPaysInOneCommit) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the starters capture nothing; they get the
        // lobby as an argument.
        void (*start)(MainUI*);
        int power, tickets;  // after the video, from 0 power and 10 tickets
    };
    const Case cases[] = {
        {"power button", [](MainUI* m) { m->AddPower(2); }, 2, 10},
        {"ticket button", [](MainUI* m) { m->AddTicket(200); }, 0, 210},
        {"体力不足 video",
         [](MainUI* m) {
             m->UsePower();
             Dialog("提示")->confirmBtn->onClick.Invoke();
         },
         4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        capy::DataManager* data = Data(0, 10);
        MainUI* m = Lobby();
        NextFrameVideoSDK* videos = InstallVideos();
        Tick();
        c.start(m);
        // Checked before the lobby goes, so that the video is known to be under way when its
        // screen disappears.
        ASSERT_EQ(videos->requests, 1);
        world().DestroyImmediate(m->gameObject());  // e.g. the puzzle opened while the video played
        // Counted after the setup and the destruction, so the difference below covers the reward
        // alone.
        const int saves = log.Count("[DataManager] 数据保存成功");
        Tick();
        // The reward must reach the save data without going through the destroyed screen. The
        // dialog's video pays 4, the buttons pay the amount they were called with.
        EXPECT_EQ(data->GetPower(), c.power);
        EXPECT_EQ(data->GetTickets(), c.tickets);
        EXPECT_EQ(log.Count("[DataManager] 数据保存成功") - saves, 1);
        EXPECT_EQ(games, 0) << "no lobby, no game to start";
        // On disk: a new run finds the reward.
        Restart();
        // A fresh manager reads the file again, so the amounts cannot come from what the old one
        // held in memory.
        capy::DataManager* again = world().CreateObject("DataManager")->AddComponent<capy::DataManager>();
        EXPECT_EQ(again->GetPower(), c.power);
        EXPECT_EQ(again->GetTickets(), c.tickets);
    }
}

TEST_F(LobbyScreensTest, TheCollectionShowsOwnedFiguresAndHearsUnlocks) {
    capy::DataManager* data = Data(5, 0, {"c02", "c01"});
    auto figure = [this](const char* name) { return world().CreateObject(name); };
    eng::GameObject* first = figure("first c01");
    eng::GameObject* later = figure("later c01");
    eng::GameObject* c02 = figure("c02");
    eng::GameObject* c03 = figure("c03");
    eng::GameObject* unknown = figure("c99");
    eng::GameObject* nameless = figure("nameless");
    auto* ui = world().CreateObject("Collection")->AddComponent<capy::CapybaraUI>();
    // The list holds a repeated id, an id unknown to the save data and an empty one. A lookup
    // table by id is built from it, and the walk over the items goes through that table.
    ui->capybaraItems = {{"c01", first}, {"c02", c02},     {"c01", later},
                         {"c03", c03},   {"c99", unknown}, {"", nameless}};
    // Starts hidden, so if it stays hidden although c01 is owned, the earlier item was not the one
    // acted on.
    first->SetActive(false);
    Tick();

    // Six items give c01, c02, c03 and c99: the repeat shares one entry and the empty id gets
    // none.
    EXPECT_EQ(ui->capybaraDict.size(), 4u) << "the item without an id is left out";
    EXPECT_EQ(ui->GetCapybaraItem("c01")->displayObject.get(), later) << "a later item with the same id wins";
    EXPECT_EQ(ui->GetCapybaraItem(""), nullptr);
    EXPECT_TRUE(c02->activeSelf());
    EXPECT_TRUE(later->activeSelf());
    EXPECT_FALSE(first->activeSelf()) << "both c01 items are visited, both act on the later figure";
    // The walk covers the list and not the table, so c01 is logged once for each of its two items.
    EXPECT_EQ(log.Count("[CapybaraUI] 更新卡皮巴拉 c01 显示状态: True"), 2);
    EXPECT_FALSE(c03->activeSelf());
    EXPECT_FALSE(unknown->activeSelf()) << "an id the save data does not hold is not owned";
    EXPECT_TRUE(nameless->activeSelf()) << "ignored";
    EXPECT_TRUE(log.Contains("[CapybaraUI] 开始更新所有卡皮巴拉显示状态"));
    EXPECT_TRUE(log.Contains("[CapybaraUI] 已解锁的卡皮巴拉: c02, c01"));
    EXPECT_TRUE(log.Contains("[CapybaraUI] 更新卡皮巴拉 c03 显示状态: False"));

    // No Tick() in between: the unlock event must switch the figure on by itself.
    data->UnlockCapybara("c03");
    EXPECT_TRUE(c03->activeSelf()) << "shown at once through the unlock event";
}

TEST_F(LobbyScreensTest, TheLevelLabelDrawsTheNumberInGold) {
    capy::DataManager* data = Data(5, 0, {}, 12);
    eng::GameObject* o = world().CreateObject("Level");
    auto* text = world().CreateObject("Text", o)->AddComponent<eng::Text>();
    {
        // The label has to be assigned before GameUI starts, and the scope holds the start back
        // until then.
        eng::BuildScope scope(world());
        o->AddComponent<capy::GameUI>()->levelText = text;
    }
    Tick();
    EXPECT_EQ(text->text(), "第<color=#E3C421>12</color>关");
    data->SetCurrentLevel(13);
    // Changes without a Tick(), so the label follows the level event and keeps the colour tags
    // around the new number.
    EXPECT_EQ(text->text(), "第<color=#E3C421>13</color>关");
}

TEST_F(LobbyScreensTest, TheCatalogueListsLooksUpAndSaysWhatIsStillToUnlock) {
    // Seven entries, of which three give no usable id: the bare 7, the one with a name alone and
    // the one with an empty id.
    const auto j = nlohmann::ordered_json::parse(
        R"({"capybaras":[{"id":"c01","name":"小棕"},{"id":"c02"},7,{"name":"no id"},{"id":""},{"id":"c01","name":"again"},{"id":"c03","sprite":"Capybaras/none"}]})");
    auto config = capy::CapybaraConfig::FromJson(j, "test");
    ASSERT_NE(config, nullptr);
    // The repeated c01 stays in the list in its place; ids are not made unique here.
    EXPECT_EQ(config->GetAllCapybaraIds(), (std::vector<std::string>{"c01", "c02", "c01", "c03"}));
    EXPECT_EQ(log.Count("[CapybaraConfig] test: 第"), 3)
        << "the entries without an id are skipped, each logged";
    // The opposite of the collection screen, where the later item with the same id is used.
    EXPECT_EQ(config->GetCapybaraById("c01")->name, "小棕") << "the first entry with the id";
    EXPECT_EQ(config->GetCapybaraById("c04"), nullptr);
    EXPECT_EQ(config->GetCapybaraById("c03")->sprite, nullptr) << "a missing picture is left empty";

    EXPECT_TRUE(config->GetUnlockedCapybaraIds().empty()) << "no save data, nothing to unlock";
    Data(5, 0, {"c02"});
    // Returns the ids that the save data does not hold. c02 is owned and drops out, and c01 stays
    // twice because the catalogue lists it twice.
    EXPECT_EQ(config->GetUnlockedCapybaraIds(), (std::vector<std::string>{"c01", "c01", "c03"}));

    // The top level must be an object; an array is refused with null.
    EXPECT_EQ(capy::CapybaraConfig::FromJson(nlohmann::ordered_json::array(), "array"), nullptr);
    // The stream is a temporary that closes at the end of this statement, so the broken text is on
    // disk before Load() reads it.
    std::ofstream(tempDir() / "assets" / "Broken.json") << R"({"capybaras":[)";
    EXPECT_EQ(capy::CapybaraConfig::Load("Broken"), nullptr);
    EXPECT_EQ(capy::CapybaraConfig::Load("Missing"), nullptr);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "[CapybaraConfig] 找不到卡皮巴拉配置 Missing"));
}

}  // namespace
}  // namespace capytest
