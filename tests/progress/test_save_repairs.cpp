// Values out of range in the save or in the initial values are brought back to the nearest sound
// value on load, one warning each; where a repair drops what was stored, the text is kept aside.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/resources/json_util.h"
#include "progress/data_manager.h"
#include "tests/progress/progress_fixture.h"

namespace {

using capy::DataManager;
using eng::LogLevel;

// Passed to DataManager as the last level when a case has known bounds, so a stored 31 or an
// initial 99 comes back as 30, while 30 itself is left alone.
constexpr int kLastLevel = 30;
// The values differ from those in the stored records (power 7 against 2, tickets 30 against 400),
// so a load that wrongly fell back to the initial data would fail the comparisons.
constexpr const char* kSoundInitial =
    R"({"gameData":{"power":7,"ticket":30,"currentLevel":2,"capybaras":["c01"]},)"
    R"("playerData":{"playerIconId":"icon3","isFirstPlay":true}})";
// The id is a marker: if repairing GameData also replaced the player record, GetPlayerId would no
// longer return it.
constexpr const char* kPlayer =
    R"({"playerId":"keep-me","playerIconId":"i","lastLoginTime":"2024-04-29T08:00:00+08:00",)"
    R"("lastPowerResetTime":"2024-04-29T08:00:00+08:00","isFirstPlay":false})";
// Sound in every member, so the tests using it can expect no copy of GameData to be set aside.
constexpr const char* kGame = R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03"]})";

// Each test prepares the store, the initial resource and the catalogue first, and creates the
// DataManager last, because the repairs happen during its load. Results are then read in three
// places: the live record through the getters, the log, and the store after a Restart, which shows
// what was really saved.
class SaveRepairsTest : public capytest::ProgressTest {
  protected:
    // A DataManager that knows `lastLevel` levels (0: unknown), as the game creates it.
    DataManager* Create(int lastLevel = kLastLevel) {
        return world().CreateObject("DataManager")->AddComponent<DataManager>(lastLevel);
    }
    // The catalogue the ids are held to: c01 to c05 (or none at all).
    void SetCatalogue(bool present) {
        const auto file = tempDir() / "assets" / "Capybaras" / "CapybaraConfig.json";
        // Drops resources loaded earlier, so the next manager sees the file as this call leaves it
        // and not the catalogue of the previous case.
        eng::Resources::UnloadAll();
        if (!present) {
            std::filesystem::remove(file);
            return;
        }
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so it is closed and the text written out by the end of the
        // statement, before a manager can read it.
        std::ofstream(file, std::ios::binary) << R"({"capybaras":[{"id":"c01"},{"id":"c02"},{"id":"c03"},)"
                                                 R"({"id":"c04"},{"id":"c05","name":"小五"}]})";
    }
    // Warnings that report a repair, as opposed to the other lines of a load.
    int RepairLines() const {
        // Counts lines by the phrases for corrected, removed and newly generated id. Comparing
        // this count with the expected lines catches surplus repairs, which looking for each
        // expected line would miss. A new kind of repair message needs its phrase added here.
        int n = 0;
        for (const auto& l : log.lines())
            if (l.level == LogLevel::Warning &&
                (l.text.find("已修正为") != std::string::npos || l.text.find("已移除") != std::string::npos ||
                 l.text.find("已生成新的玩家ID") != std::string::npos))
                ++n;
        return n;
    }
};

TEST_F(SaveRepairsTest, OutOfRangeValuesAreRepairedOnLoadWithOneLineEach) {
    struct Case {
        const char* name;
        std::optional<std::string> game;  // stored "GameData"; nullopt: nothing stored
        std::string player;               // stored "PlayerData" (with game)
        std::string initial;              // the resource "InitialGameData"
        // When false, the catalogue file is removed and the manager gets a level count of 0, so
        // level 999 and the id zz pass, but negative numbers and repeats are still repaired.
        bool bounds;                      // the catalogue and the level count are known
        int power, ticket, level;         // the live record after the load
        std::vector<std::string> capybaras;
        std::vector<std::string> lines;  // each logged as a warning after "[DataManager] "
        // True where a stored value is lost, such as tickets of -50 or an unknown id. It stays
        // false for a mere repeat, since c03, c01, c03 becomes c03, c01 with no id lost, and for
        // initial values, where there is no stored text to keep. It must not be true without a
        // stored game, because the check below then reads that text.
        bool setAside;                   // "GameData.setaside-1" holds the stored text
    };
    // Repeats keep their first position, and the order of the remaining ids is part of the
    // expectation. The combined case turns power -1, tickets -2, level 0 and the ids c01, zz, c01
    // into 0, 0, 1 and c01, with five warnings: three for the numbers, one for the unknown id and
    // one for the repeat.
    const Case cases[] = {
        {"sound values at their bounds are left alone",
         std::string(R"({"power":0,"ticket":0,"currentLevel":30,"capybaras":["c05","c01"]})"),
         kPlayer,
         kSoundInitial,
         true,
         0,
         0,
         30,
         {"c05", "c01"},
         {},
         false},
        {"negative tickets",
         std::string(R"({"power":2,"ticket":-50,"currentLevel":6,"capybaras":["c03"]})"),
         kPlayer,
         kSoundInitial,
         true,
         2,
         0,
         6,
         {"c03"},
         {"GameData 的 ticket 为 -50，小于 0，已修正为 0"},
         true},
        {"negative power",
         std::string(R"({"power":-1,"ticket":400,"currentLevel":6,"capybaras":["c03"]})"),
         kPlayer,
         kSoundInitial,
         true,
         0,
         400,
         6,
         {"c03"},
         {"GameData 的 power 为 -1，小于 0，已修正为 0"},
         true},
        {"level 0",
         std::string(R"({"power":2,"ticket":400,"currentLevel":0,"capybaras":["c03"]})"),
         kPlayer,
         kSoundInitial,
         true,
         2,
         400,
         1,
         {"c03"},
         {"GameData 的 currentLevel 为 0，小于 1，已修正为 1"},
         true},
        {"a negative level",
         std::string(R"({"power":2,"ticket":400,"currentLevel":-7,"capybaras":[]})"),
         kPlayer,
         kSoundInitial,
         true,
         2,
         400,
         1,
         {},
         {"GameData 的 currentLevel 为 -7，小于 1，已修正为 1"},
         true},
        {"a level past the last",
         std::string(R"({"power":2,"ticket":400,"currentLevel":31,"capybaras":[]})"),
         kPlayer,
         kSoundInitial,
         true,
         2,
         400,
         30,
         {},
         {"GameData 的 currentLevel 为 31，超过最后一关 30，已修正为 30"},
         true},
        {"an id the catalogue does not know",
         std::string(R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03","c99","c01"]})"),
         kPlayer,
         kSoundInitial,
         true,
         2,
         400,
         6,
         {"c03", "c01"},
         {"GameData 的 capybaras 中的 \"c99\" 不在卡皮巴拉目录中，已移除"},
         true},
        {"a repeated id loses nothing",
         std::string(R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03","c01","c03"]})"),
         kPlayer,
         kSoundInitial,
         true,
         2,
         400,
         6,
         {"c03", "c01"},
         {"GameData 的 capybaras 中的 \"c03\" 重复，已移除"},
         false},
        {"everything at once",
         std::string(R"({"power":-1,"ticket":-2,"currentLevel":0,"capybaras":["c01","zz","c01"]})"),
         kPlayer,
         kSoundInitial,
         true,
         0,
         0,
         1,
         {"c01"},
         {"GameData 的 power 为 -1，小于 0，已修正为 0", "GameData 的 ticket 为 -2，小于 0，已修正为 0",
          "GameData 的 currentLevel 为 0，小于 1，已修正为 1",
          "GameData 的 capybaras 中的 \"zz\" 不在卡皮巴拉目录中，已移除",
          "GameData 的 capybaras 中的 \"c01\" 重复，已移除"},
         true},
        {"without a catalogue or a level count those are not checked",
         std::string(R"({"power":2,"ticket":-5,"currentLevel":999,"capybaras":["zz","zz"]})"),
         kPlayer,
         kSoundInitial,
         false,
         2,
         0,
         999,
         {"zz"},
         {"GameData 的 ticket 为 -5，小于 0，已修正为 0", "GameData 的 capybaras 中的 \"zz\" 重复，已移除"},
         true},
        {"initial values out of range",
         std::nullopt,
         "",
         R"({"gameData":{"power":-3,"ticket":-1,"currentLevel":99,"capybaras":["c01","zz","c01"]},)"
         R"("playerData":{"playerIconId":"icon3","isFirstPlay":true}})",
         true,
         0,
         0,
         30,
         {"c01"},
         {"InitialGameData 的 power 为 -3，小于 0，已修正为 0",
          "InitialGameData 的 ticket 为 -1，小于 0，已修正为 0",
          "InitialGameData 的 currentLevel 为 99，超过最后一关 30，已修正为 30",
          "InitialGameData 的 capybaras 中的 \"zz\" 不在卡皮巴拉目录中，已移除",
          "InitialGameData 的 capybaras 中的 \"c01\" 重复，已移除"},
         false},
        {"initial values without a level start at level 1",
         std::nullopt,
         "",
         R"({"gameData":{"power":5,"ticket":10,"capybaras":[]},"playerData":{"isFirstPlay":true}})",
         true,
         5,
         10,
         1,
         {},
         {"InitialGameData 的 currentLevel 为 0，小于 1，已修正为 1"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved values outlive a restart, so the store is emptied as well; otherwise a set-aside
        // copy from the previous case would still be there.
        auto& store = Restart();
        store.DeleteAll();
        if (c.game) {
            store.SetString("GameData", *c.game);
            store.SetString("PlayerData", c.player);
        }
        ASSERT_TRUE(store.Save());
        SetInitialResource(c.initial);
        SetCatalogue(c.bounds);
        // Lines from earlier cases would otherwise be counted as repairs of this one.
        log.Clear();

        DataManager* dm = Create(c.bounds ? kLastLevel : 0);
        EXPECT_EQ(dm->GetPower(), c.power);
        EXPECT_EQ(dm->GetTickets(), c.ticket);
        EXPECT_EQ(dm->GetCurrentLevel(), c.level);
        EXPECT_EQ(dm->GetAllCapybaras(), c.capybaras);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "[DataManager] " + line)) << line;
        // Together with the loop above, this requires one warning for each repair and no others;
        // the order of the lines is not checked.
        EXPECT_EQ(RepairLines(), static_cast<int>(c.lines.size()));
        EXPECT_FALSE(log.Contains(LogLevel::Error, "[DataManager]"));
        // Cases without a stored game start from the initial values, so they have neither the
        // marker id nor the message about loaded data.
        if (c.game) {
            EXPECT_EQ(dm->GetPlayerId(), "keep-me");
            EXPECT_TRUE(log.Contains("[DataManager] 游戏数据加载成功:\n体力: " + std::to_string(c.power)))
                << "the load reports the repaired values";
        }

        // The repaired record is committed with the copy of what was stored; the next run reads it
        // without a repair.
        const std::string repaired =
            eng::json::ToText(capy::GameData{c.power, c.ticket, c.level, c.capybaras});
        auto& s = Restart();
        // A record that needed no repair must keep its stored text unchanged. After a repair, or
        // when starting from initial values, the store holds the serialized repaired record; for
        // tickets of -50 that is power 2, ticket 0, level 6 and c03.
        EXPECT_EQ(s.GetString("GameData"), c.game && c.lines.empty() ? *c.game : repaired);
        EXPECT_EQ(s.GetString("GameData.setaside-1", "<absent>"), c.setAside ? *c.game : "<absent>");
        EXPECT_FALSE(s.HasKey("PlayerData.setaside-1"));
        log.Clear();
        // Uses the same bounds as the first load, so a repaired value must itself pass the checks.
        // A repair that did not settle would warn again here or leave a second copy.
        Create(c.bounds ? kLastLevel : 0);
        EXPECT_EQ(RepairLines(), 0);
        EXPECT_FALSE(s.HasKey("GameData.setaside-2"));
    }
}

// An empty player id names no one: a new one is drawn and saved, and nothing is kept aside.
TEST_F(SaveRepairsTest, AnEmptyPlayerIdGetsANewOne) {
    auto& store = OpenStore();
    store.SetString("GameData", kGame);
    store.SetString("PlayerData", R"({"playerId":"","playerIconId":"i","isFirstPlay":false})");
    ASSERT_TRUE(store.Save());
    SetInitialResource(kSoundInitial);

    DataManager* dm = Create();
    // Taken before the log check because the warning quotes the new id.
    const std::string id = dm->GetPlayerId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[DataManager] PlayerData 的 playerId 为空，已生成新的玩家ID: " + id));
    // The icon and the first-play flag come from the stored record; the initial values would give
    // icon3 and true, so this shows that just the id was replaced.
    EXPECT_EQ(dm->GetPlayerIconId(), "i");
    EXPECT_FALSE(dm->IsFirstPlay());

    auto& s = Restart();
    EXPECT_FALSE(s.HasKey("PlayerData.setaside-1"));
    EXPECT_FALSE(s.HasKey("GameData.setaside-1"));
    // An id that was drawn but not saved would be drawn afresh in this run and would not match.
    EXPECT_EQ(Create()->GetPlayerId(), id);
}

// A catalogue that is there but names no capybara says nothing about the stored ids: they stay.
TEST_F(SaveRepairsTest, ACatalogueWithoutIdsDropsNoStoredId) {
    // The same path SetCatalogue uses, written directly because that helper offers just the full
    // list or no file.
    const auto file = tempDir() / "assets" / "Capybaras" / "CapybaraConfig.json";
    std::filesystem::create_directories(file.parent_path());
    // An empty list, a missing list and an entry without an id each yield no ids. Treating that as
    // a known but empty catalogue would remove c03 from the player's record.
    for (const char* text :
         {R"({"capybaras":[]})", R"({"other":1})", R"({"capybaras":[{"name":"no id"}]})"}) {
        SCOPED_TRACE(text);
        auto& store = Restart();
        store.SetString("GameData", kGame);
        store.SetString("PlayerData", kPlayer);
        ASSERT_TRUE(store.Save());
        // Each round rewrites the same file, so what was loaded in the round before has to be
        // dropped first.
        eng::Resources::UnloadAll();
        std::ofstream(file, std::ios::binary) << text;
        SetInitialResource(kSoundInitial);
        EXPECT_EQ(Create()->GetAllCapybaras(), std::vector<std::string>{"c03"});
        // The restart reads what was saved, confirming that the load did not count c03 as lost and
        // keep a copy.
        EXPECT_FALSE(Restart().HasKey("GameData.setaside-1"));
    }
}

}  // namespace
