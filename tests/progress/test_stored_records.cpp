// Stored records that are partly or wholly unreadable: what can be read is kept, the original text
// is kept aside, and nothing crashes or floods the log.
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "progress/data_manager.h"
#include "tests/progress/progress_fixture.h"

namespace {

using capy::DataManager;
using eng::LogLevel;

constexpr const char* kInitial =
    R"({"gameData":{"power":7,"ticket":30,"currentLevel":2,"capybaras":["c01"]},)"
    R"("playerData":{"playerIconId":"icon3","isFirstPlay":true}})";
constexpr const char* kGoodPlayer =
    R"({"playerId":"keep-me","playerIconId":"i","lastLoginTime":"2024-04-29T08:00:00+08:00",)"
    R"("lastPowerResetTime":"2024-04-29T08:00:00+08:00","isFirstPlay":false})";
constexpr const char* kGoodGame = R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03"]})";

class StoredRecordsTest : public capytest::ProgressTest {
  protected:
    DataManager* Create() { return world().CreateObject("DataManager")->AddComponent<DataManager>(); }
    eng::KeyValueStore& Store() { return *world().GetSystem<eng::KeyValueStore>(); }
    // A new run whose store holds exactly these two texts.
    void StoreTexts(const std::string& game, const std::string& player) {
        auto& store = Restart();
        store.DeleteAll();
        store.SetString("GameData", game);
        store.SetString("PlayerData", player);
        ASSERT_TRUE(store.Save());
        SetInitialResource(kInitial);
        log.Clear();
    }
    // Warnings and errors are one line each and quote no more than a short excerpt.
    void ExpectShortProblemLines() {
        for (const auto& l : log.lines()) {
            if (l.level == LogLevel::Info) continue;
            EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text.substr(0, 300);
            EXPECT_LT(l.text.size(), 800u) << l.text.substr(0, 300);
        }
    }
};

// One member that cannot be read costs only that member: power, level, unlocks and the player id
// stay, the member takes its default, and the whole original text is kept aside.
TEST_F(StoredRecordsTest, AnUnreadableMemberTakesItsDefaultAndTheRestIsKept) {
    struct Case {
        const char* name;
        std::string game, player;
        int power, ticket, level;
        std::vector<std::string> capybaras;
        const char* member;  // named in the warning
    };
    const Case cases[] = {
        {"tickets as text",
         R"({"power":2,"ticket":"400","currentLevel":6,"capybaras":["c03"]})",
         kGoodPlayer,
         2,
         10,
         6,
         {"c03"},
         "\"ticket\""},
        {"a level beyond the integers",
         R"({"power":2,"ticket":400,"currentLevel":1e10,"capybaras":["c03"]})",
         kGoodPlayer,
         2,
         400,
         1,
         {"c03"},
         "\"currentLevel\""},
        {"a number among the unlocks",
         R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03",5,"c09"]})",
         kGoodPlayer,
         2,
         400,
         6,
         {"c03", "c09"},
         "\"capybaras\""},
        {"unlocks not a list",
         R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":"c03"})",
         kGoodPlayer,
         2,
         400,
         6,
         {},
         "\"capybaras\""},
        {"an unreadable date",
         kGoodGame,
         R"({"playerId":"keep-me","playerIconId":"i","lastLoginTime":"yesterday",)"
         R"("lastPowerResetTime":"2024-04-29T08:00:00+08:00","isFirstPlay":false})",
         2,
         400,
         6,
         {"c03"},
         "\"lastLoginTime\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTexts(c.game, c.player);
        DataManager* dm = Create();
        EXPECT_EQ(dm->GetPower(), c.power);
        EXPECT_EQ(dm->GetTickets(), c.ticket);
        EXPECT_EQ(dm->GetCurrentLevel(), c.level);
        EXPECT_EQ(dm->GetAllCapybaras(), c.capybaras);
        EXPECT_EQ(dm->GetPlayerId(), "keep-me");
        EXPECT_EQ(dm->GetPlayerIconId(), "i");
        EXPECT_FALSE(dm->IsFirstPlay());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.member));
        EXPECT_FALSE(log.Contains(LogLevel::Error, "[DataManager] 加载数据失败"));
        EXPECT_FALSE(log.Contains("初始数据"));
        ExpectShortProblemLines();

        // The original text is kept, the repaired record is what the next run reads.
        const bool gameBad = c.game != kGoodGame;
        const std::string repairedGame =
            eng::json::ToText(capy::GameData{c.power, c.ticket, c.level, c.capybaras});
        auto& s = Restart();
        EXPECT_EQ(s.GetString(gameBad ? "GameData.setaside-1" : "PlayerData.setaside-1", "<absent>"),
                  gameBad ? c.game : c.player);
        EXPECT_FALSE(s.HasKey(gameBad ? "PlayerData.setaside-1" : "GameData.setaside-1"));
        EXPECT_EQ(s.GetString("GameData"), repairedGame);
        log.Clear();
        Create();
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "[DataManager]")) << "the repaired record reads cleanly";
    }
}

// A record in a number slot is unreadable, not absent: it is kept aside with its type.
TEST_F(StoredRecordsTest, AGameDataInTheIntegerSlotIsSetAsideNotOverwritten) {
    auto& store = OpenStore();
    store.SetInt("GameData", 420);
    store.SetString("PlayerData", kGoodPlayer);
    ASSERT_TRUE(store.Save());
    SetInitialResource(kInitial);

    DataManager* dm = Create();
    EXPECT_EQ(dm->GetTickets(), 30);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[DataManager] 加载数据失败: GameData"));
    auto& s = Restart();
    EXPECT_EQ(s.GetInt("GameData.setaside-1", -1), 420);
    EXPECT_EQ(s.GetString("PlayerData.setaside-1"), kGoodPlayer);
    EXPECT_EQ(s.GetString("GameData"), R"({"power":7,"ticket":30,"currentLevel":2,"capybaras":["c01"]})");
}

// Texts nested far too deep, or huge, are unreadable like any malformed text: set aside, one short
// log line, the initial values used, and the next start is clean (no crash loop).
TEST_F(StoredRecordsTest, HostileTextsAreSetAsideWithOneShortLine) {
    const std::string open(100'000, '['), close(100'000, ']');
    const std::string huge(20'000, 'x');
    std::string objects;
    for (int i = 0; i < 40'000; ++i) objects += R"({"a":)";
    objects += '1';
    objects.append(40'000, '}');
    struct Case {
        const char* name;
        std::string game;
        bool loadError;  // the whole record fails (else one member is defaulted)
    };
    const Case cases[] = {
        {"nested arrays", open + close, true},
        {"nested inside a member", R"({"power":2,"capybaras":)" + open + close + "}", true},
        {"nested objects", objects, true},
        {"a huge unterminated string", R"({"power":2,"ticket":")" + huge, true},
        {"a huge wrong-typed member", R"({"power":2,"ticket":")" + huge + R"("})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTexts(c.game, kGoodPlayer);
        DataManager* dm = Create();
        EXPECT_EQ(log.Contains(LogLevel::Error, "[DataManager] 加载数据失败: GameData"), c.loadError);
        EXPECT_EQ(dm->GetPower(), c.loadError ? 7 : 2);
        ExpectShortProblemLines();
        auto& s = Restart();
        EXPECT_EQ(s.GetString("GameData.setaside-1"), c.game);
        log.Clear();
        Create();
        EXPECT_FALSE(log.Contains(LogLevel::Error, "[DataManager]"));
    }
}

// A new player's id is drawn from a source of its own: two installs started with the same seed get
// different ids, and the game's seeded sequence is not touched by drawing one.
TEST_F(StoredRecordsTest, NewPlayerIdsComeFromTheirOwnSource) {
    OpenStore();
    SetInitialResource(kInitial);
    const std::string first = Create()->GetPlayerId();
    eng::RandomSource reference(kSeed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(world().random().NextU32(), reference.NextU32());

    Restart().DeleteAll();  // another install, same seed
    DataManager* other = Create();
    EXPECT_NE(other->GetPlayerId(), first);
    other->ResetAllData();
    EXPECT_NE(other->GetPlayerId(), first);
}

}  // namespace
