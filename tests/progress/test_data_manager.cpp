/*
 * Tests how DataManager loads, changes and stores two JSON records, kept under the GameData and
 * PlayerData keys of a key-value store. Most tests prepare the store and the initial resource
 * first, because Create() loads at once: usable stored records win, then the resource, then
 * built-in defaults. Later changes go through the manager's methods, which alter the record, fire
 * an event where one applies and save. Expected texts are often compared whole, so member order
 * and time format count. Restart() separates what reached the file from what was only in memory,
 * and the captured log shows which path was taken.
 */
#include "progress/data_manager.h"

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/progress/progress_fixture.h"

namespace {

using capy::DataManager;
using eng::LogLevel;

// The game record built from the defaults alone. Its numbers differ from those in kInitial, so a
// test can tell which of the two sources was used.
constexpr const char* kFreshGame = R"({"power":5,"ticket":10,"currentLevel":1,"capybaras":[])"
                                   "}";
// Each value differs from the record defaults (power 7 against 5, tickets 30 against 10, icon3
// against default), so a fallback to this resource cannot be mistaken for defaults.
constexpr const char* kInitial =
    R"({"gameData":{"power":7,"ticket":30,"currentLevel":2,"capybaras":["c01"]},)"
    R"("playerData":{"playerIconId":"icon3","isFirstPlay":true}})";

// The third group must start with 4 and the fourth with 8, 9, a or b, the version and variant
// marks of a random UUID. Upper-case digits are refused.
bool IsUuidV4(const std::string& s) {
    static const std::regex re("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return std::regex_match(s, re);
}

class DataManagerTest : public capytest::ProgressTest {
  protected:
    // The records are already loaded when this returns, so callers read them without a Tick().
    // Store and resource must therefore be in place before the call.
    DataManager* Create() { return world().CreateObject("DataManager")->AddComponent<DataManager>(); }
    // The marker makes a missing key differ from a key that holds empty text.
    std::string Stored(const char* key) {
        return world().GetSystem<eng::KeyValueStore>()->GetString(key, "<absent>");
    }
    // The player record as it must be stored for `dm` when both times are `t`.
    static std::string PlayerText(const DataManager& dm, const std::string& icon, const std::string& t,
                                  bool first) {
        // The id is taken from the manager because it is random for a new player; everything else
        // comes from the caller, so a wrong icon, time or flag still shows.
        return R"({"playerId":")" + dm.GetPlayerId() + R"(","playerIconId":")" + icon +
               R"(","lastLoginTime":")" + t + R"(","lastPowerResetTime":")" + t + R"(","isFirstPlay":)" +
               (first ? "true" : "false") + "}";
    }
};

TEST_F(DataManagerTest, FirstStartWritesBothRecordsAtOnceInTheirExactForm) {
    SetInitialResource(R"({"gameData":{"power":5,"ticket":10,"currentLevel":1,"capybaras":[]},)"
                       R"("playerData":{"playerIconId":"default","isFirstPlay":true}})");
    OpenStore();
    DataManager* dm = Create();
    ASSERT_EQ(DataManager::Instance(), dm);
    EXPECT_TRUE(IsUuidV4(dm->GetPlayerId())) << dm->GetPlayerId();
    EXPECT_TRUE(log.Contains("[DataManager] 未找到已保存的数据，将从初始数据JSON加载"));
    EXPECT_TRUE(
        log.Contains("[DataManager] 初始数据加载成功:\n初始体力: 5\n初始票券: 10\n初始关卡: 1\n"
                     "初始卡皮巴拉数量: 0\n玩家ID: " +
                     dm->GetPlayerId() + "\n初始头像: default"));
    // Id and text are taken before Restart(), so that the second run is compared with values from
    // the first.
    const std::string id = dm->GetPlayerId();
    const std::string player = PlayerText(*dm, "default", "2024-05-01T09:30:00.25+08:00", true);

    // Committed to the file: a new run reads the same bytes.
    Restart();
    EXPECT_EQ(Stored("GameData"), kFreshGame);
    EXPECT_EQ(Stored("PlayerData"), player);
    // Nothing was stored before this start, so there was no old text to keep aside.
    EXPECT_FALSE(world().GetSystem<eng::KeyValueStore>()->HasKey("GameData.setaside-1"));

    // And reads them back into the same records.
    DataManager* again = Create();
    EXPECT_EQ(again->GetPlayerId(), id);
    // The quarter second of the start time survives the round trip through the stored text, while
    // the log line below prints whole seconds.
    EXPECT_TRUE(again->GetLastLoginTime().IdenticalTo(T0()));
    EXPECT_TRUE(log.Contains("[DataManager] 玩家数据加载成功:\n玩家ID: " + id +
                             "\n头像ID: default\n上次登录时间: 2024-05-01 09:30:00\n是否首次游戏: True"));
}

TEST_F(DataManagerTest, StoredRecordsLoadLenientlyAndUnknownMembersAreIgnored) {
    auto& store = OpenStore();
    // The ticket member is left out on purpose. The resource set below holds 30, so reading 10
    // proves that the gap is filled from the record's default and not from the resource.
    store.SetString("GameData", R"({"power":3,"currentLevel":9,"capybaras":["c02","c07"],"extra":{"x":1}})");
    store.SetString(
        "PlayerData",
        R"({"playerId":"id-1","playerIconId":"icon2","lastLoginTime":"2024-04-29T08:00:00+08:00",)"
        R"("lastPowerResetTime":"2024-04-29T08:00:00+08:00","isFirstPlay":false,"old":5})");
    store.Save();
    SetInitialResource(kInitial);

    DataManager* dm = Create();
    EXPECT_EQ(dm->GetPower(), 3);
    EXPECT_EQ(dm->GetTickets(), 10) << "a missing member keeps the record's default";
    EXPECT_EQ(dm->GetCurrentLevel(), 9);
    EXPECT_EQ(dm->GetAllCapybaras(), (std::vector<std::string>{"c02", "c07"}));
    EXPECT_EQ(dm->GetPlayerId(), "id-1");
    EXPECT_EQ(dm->GetPlayerIconId(), "icon2");
    EXPECT_FALSE(dm->IsFirstPlay());
    // From 29 April 08:00 to 1 May 09:30 is two days and an hour and a half, which counts as 2.
    EXPECT_EQ(dm->GetDaysSinceLastLogin(), 2);
    EXPECT_TRUE(log.Contains(
        "[DataManager] 游戏数据加载成功:\n体力: 3\n票券: 10\n当前关卡: 9\n已解锁卡皮巴拉数量: 2"));
    // One line is logged for each unlocked id, here c02 and c07.
    EXPECT_EQ(log.Count("[DataManager] 已解锁卡皮巴拉: "), 2);
    EXPECT_TRUE(log.Contains("[DataManager] 已解锁卡皮巴拉: c07"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "[DataManager]"));
    // With usable stored records, no message about the initial data appears at all.
    EXPECT_FALSE(log.Contains("初始数据"));

    // A change writes the whole record, members in field order, the unknown one gone.
    dm->AddTickets(5);
    // Tickets go from the default 10 to 15, and the member that was missing is now written out.
    EXPECT_EQ(Stored("GameData"), R"({"power":3,"ticket":15,"currentLevel":9,"capybaras":["c02","c07"]})");
    // Only tickets changed, yet the player record was rewritten too: its unknown member "old" has
    // gone. A save covers both records.
    EXPECT_EQ(Stored("PlayerData"),
              R"({"playerId":"id-1","playerIconId":"icon2","lastLoginTime":"2024-04-29T08:00:00+08:00",)"
              R"("lastPowerResetTime":"2024-04-29T08:00:00+08:00","isFirstPlay":false})");
}

// Stored data that cannot be used is rebuilt from the resource, and the old text is kept aside
// under a key of its own, committed in the same save.
TEST_F(DataManagerTest, UnusableStoredDataFallsBackAndIsSetAside) {
    // Valid by itself, with numbers unlike those of kInitial. Where it is paired with bad or
    // missing player data, none of its values may show up in the result.
    const std::string goodGame = R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03"]})";
    const std::string goodPlayer = R"({"playerId":"keep-me","playerIconId":"i","isFirstPlay":false})";
    struct Case {
        const char* name;
        std::optional<std::string> game, player;
        bool loadError;  // "[DataManager] 加载数据失败: " expected
    };
    // The two records stand or fall together: one bad or missing half makes the other half unused
    // as well. Text that is valid JSON but no object, such as null or [1,2], counts as a load
    // error. A missing key or empty text counts as no saved data and logs no error.
    const Case cases[] = {
        {"malformed GameData", std::string(R"({"power":2,"ticket":)"), goodPlayer, true},
        {"GameData null", std::string("null"), goodPlayer, true},
        {"GameData an array", std::string("[1,2]"), goodPlayer, true},
        {"PlayerData malformed", goodGame, std::string("{{"), true},
        {"only GameData", goodGame, std::nullopt, false},
        {"only PlayerData", std::nullopt, goodPlayer, false},
        {"GameData empty text", std::string(""), goodPlayer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& store = Restart();
        // The store's file outlives Restart(), so keys from the previous case must go. This also
        // lets each case expect the suffix -1.
        store.DeleteAll();
        if (c.game) store.SetString("GameData", *c.game);
        if (c.player) store.SetString("PlayerData", *c.player);
        ASSERT_TRUE(store.Save());
        SetInitialResource(kInitial);
        // Cleared after the setup, so that the log checks below see this case's start alone.
        log.Clear();

        DataManager* dm = Create();
        EXPECT_EQ(dm->GetPower(), 7);
        EXPECT_EQ(dm->GetTickets(), 30);
        EXPECT_EQ(dm->GetPlayerIconId(), "icon3");
        // A usable player record is replaced too when its partner cannot be used, and the player
        // gets a new id.
        EXPECT_NE(dm->GetPlayerId(), "keep-me");
        EXPECT_EQ(log.Contains(LogLevel::Error, "[DataManager] 加载数据失败: "), c.loadError);
        EXPECT_EQ(log.Contains("[DataManager] 未找到已保存的数据，将从初始数据JSON加载"), !c.loadError);
        // Read before the restart and compared after it: equal texts show that the rebuilt records
        // were committed and not just set in memory.
        const std::string game = Stored("GameData"), player = Stored("PlayerData");

        auto& reopened = Restart();
        EXPECT_EQ(reopened.GetString("GameData"), game);
        EXPECT_EQ(reopened.GetString("PlayerData"), player);
        EXPECT_EQ(game, R"({"power":7,"ticket":30,"currentLevel":2,"capybaras":["c01"]})");
        // Both original texts are checked in each case, including the half that was valid, since
        // that one is replaced as well.
        for (auto [key, text] : {std::pair{"GameData", c.game}, std::pair{"PlayerData", c.player}}) {
            const std::string aside = std::string(key) + ".setaside-1";
            // Missing or empty text leaves nothing worth keeping, so no set-aside key may appear
            // for it.
            if (text && !text->empty()) {
                EXPECT_EQ(reopened.GetString(aside, "<absent>"), *text) << aside;
                // The warning names the new key, so the log tells where the old text went.
                EXPECT_TRUE(log.Contains(LogLevel::Warning, aside)) << aside;
            } else {
                EXPECT_FALSE(reopened.HasKey(aside)) << aside;
            }
        }
    }
}

// A null member carries nothing to lose: it reads as absent, the record's default stays.
TEST_F(DataManagerTest, NullMembersReadAsAbsent) {
    auto& store = OpenStore();
    // The resource holds 30 tickets, icon3 and c01. Reading 10, default and an empty list shows
    // that null falls back to the record's defaults and does not pull in the resource.
    store.SetString("GameData", R"({"power":4,"ticket":null,"capybaras":null})");
    store.SetString("PlayerData", R"({"playerId":"id-9","playerIconId":null,"isFirstPlay":false})");
    store.Save();
    SetInitialResource(kInitial);

    DataManager* dm = Create();
    EXPECT_EQ(dm->GetPower(), 4);
    EXPECT_EQ(dm->GetTickets(), 10);
    EXPECT_TRUE(dm->GetAllCapybaras().empty());
    EXPECT_EQ(dm->GetPlayerId(), "id-9");
    EXPECT_EQ(dm->GetPlayerIconId(), "default");
    EXPECT_FALSE(log.Contains(LogLevel::Error, "[DataManager]"));
    EXPECT_TRUE(log.Contains("已解锁卡皮巴拉数量: 0"));
}

TEST_F(DataManagerTest, ASecondSetAsideNeverOverwritesTheFirst) {
    auto& store = OpenStore();
    store.SetString("GameData", "first broken");
    // An empty object would load by itself, but it is set aside because the game record beside it
    // is broken.
    store.SetString("PlayerData", "{}");
    store.Save();
    SetInitialResource(kInitial);
    Create();

    auto& again = Restart();
    // Only the game record is broken this time; the player record is still the one that the first
    // run rebuilt.
    again.SetString("GameData", "second broken");
    again.Save();
    Create();
    auto& s = Restart();
    EXPECT_EQ(s.GetString("GameData.setaside-1"), "first broken");
    // The number counts up for each key to one that is free, so the text from the first run stays
    // under -1.
    EXPECT_EQ(s.GetString("GameData.setaside-2"), "second broken");
    EXPECT_EQ(s.GetString("PlayerData.setaside-1"), "{}");
    EXPECT_TRUE(s.HasKey("PlayerData.setaside-2"))
        << "the player record rebuilt in the first run was replaced too";
}

TEST_F(DataManagerTest, InitialResourceFallbacks) {
    struct Case {
        const char* name;
        std::optional<std::string> resource;
        const char* expectLog;
    };
    // The resource is read more strictly than stored data: a missing section or capybaras array
    // rejects all of it. The 9s in the samples must not appear in the result, not even for the
    // members that were present.
    const Case cases[] = {
        {"missing", std::nullopt, "[DataManager] 未找到初始数据JSON文件，使用默认值"},
        {"no capybaras array",
         R"({"gameData":{"power":9,"ticket":9,"currentLevel":9},"playerData":{"isFirstPlay":false}})",
         "[DataManager] 加载初始数据失败: "},
        {"no playerData", R"({"gameData":{"power":9,"ticket":9,"currentLevel":9,"capybaras":["c09"]}})",
         "[DataManager] 加载初始数据失败: "},
        {"no gameData", R"({"playerData":{"playerIconId":"x","isFirstPlay":false}})",
         "[DataManager] 加载初始数据失败: "},
        {"malformed", "{\"gameData\":", "[DataManager] 加载初始数据失败: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without stored records the manager has to turn to the resource, which is what each case
        // varies.
        Restart().DeleteAll();
        SetInitialResource(c.resource);
        log.Clear();
        DataManager* dm = Create();
        EXPECT_TRUE(log.Contains(c.expectLog));
        EXPECT_EQ(log.Contains("[DataManager] 使用默认构造函数创建数据"), true);
        // The same defaults come out whether the resource was missing, incomplete or malformed,
        // and they are stored at once.
        EXPECT_EQ(Stored("GameData"), kFreshGame);
        EXPECT_EQ(Stored("PlayerData"), PlayerText(*dm, "default", "2024-05-01T09:30:00.25+08:00", true));
        EXPECT_TRUE(log.Contains("[DataManager] 数据保存成功:\n游戏数据: " + std::string(kFreshGame)));
    }
}

TEST_F(DataManagerTest, InitialResourceDuplicatesAreDroppedAndAMissingIconIsDefault) {
    OpenStore();
    // The list a, b, a loads as a, b: the repeat is dropped and the order of first appearance
    // kept. The missing icon is filled in, unlike a missing capybaras array, which would reject
    // the resource.
    SetInitialResource(R"({"gameData":{"power":1,"ticket":2,"currentLevel":3,"capybaras":["a","b","a"]},)"
                       R"("playerData":{"isFirstPlay":false}})");
    DataManager* dm = Create();
    EXPECT_EQ(dm->GetAllCapybaras(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dm->GetPlayerIconId(), "default");
    EXPECT_FALSE(dm->IsFirstPlay());
    EXPECT_EQ(Stored("GameData"), R"({"power":1,"ticket":2,"currentLevel":3,"capybaras":["a","b"]})");
}

TEST_F(DataManagerTest, WithoutAStoreTheGameRunsOnInMemoryRecords) {
    // OpenStore() is left out here, so the save at the end of loading fails. The failure is logged
    // and the loaded records stay in use.
    SetInitialResource(kInitial);
    DataManager* dm = Create();
    EXPECT_EQ(dm->GetPower(), 7);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[DataManager] 保存数据失败: "));
    EXPECT_FALSE(log.Contains("[DataManager] 数据保存成功"));
    std::vector<int> seen;
    dm->onTicketChange.AddListener([&](int t) { seen.push_back(t); });
    dm->AddTickets(5);
    EXPECT_EQ(dm->GetTickets(), 35);
    // The failed save does not hold back the event: 30 + 5 reaches the listener as 35.
    EXPECT_EQ(seen, std::vector<int>{35});
}

TEST_F(DataManagerTest, ChangesFireTheirEventBeforeTheSaveAndPersist) {
    OpenStore();
    SetInitialResource(kInitial);
    DataManager* dm = Create();
    std::vector<std::string> events;
    std::vector<std::string> storedDuringEvent;
    // Takes a picture of the store inside the callback, which is how the order of event and save
    // becomes visible.
    auto note = [&](std::string what) {
        events.push_back(std::move(what));
        storedDuringEvent.push_back(Stored("GameData"));
    };
    dm->onPowerChange.AddListener([&](int v) { note("power " + std::to_string(v)); });
    dm->onTicketChange.AddListener([&](int v) { note("ticket " + std::to_string(v)); });
    dm->onLevelChange.AddListener([&](int v) { note("level " + std::to_string(v)); });
    dm->onCapybaraUnlocked.AddListener([&](const std::string& id) { note("capy " + id); });

    // Spending exactly what is there is allowed: 7 - 7 leaves 0, and the next request for 1 is
    // refused.
    EXPECT_TRUE(dm->ConsumePower(7));  // all of it
    EXPECT_FALSE(dm->ConsumePower(1));
    dm->AddPower(3);
    EXPECT_FALSE(dm->ConsumeTickets(31));
    // Having exactly the asked amount is enough, while the request for 31 just above was refused.
    EXPECT_TRUE(dm->HasEnoughTickets(30));
    EXPECT_TRUE(dm->ConsumeTickets(10));
    dm->AddTickets(400);
    // The level is not limited to a range; 0 is kept and announced like other values.
    dm->SetCurrentLevel(0);  // stored as given
    EXPECT_TRUE(dm->UnlockCapybara("c05"));
    EXPECT_FALSE(dm->UnlockCapybara("c01"));
    // Ids are compared with their case: c05 is held, C05 is not.
    EXPECT_FALSE(dm->HasCapybara("C05"));
    // Negative amounts change nothing here. Power stays 3, tickets stay 420, and neither call adds
    // an entry to the events below.
    dm->AddPower(-2);
    EXPECT_FALSE(dm->ConsumeTickets(-5));

    // Six accepted changes give six events, each with the new total and not the difference: 20 +
    // 400 is announced as 420.
    EXPECT_EQ(events, (std::vector<std::string>{"power 0", "power 3", "ticket 20", "ticket 420", "level 0",
                                                "capy c05"}));
    // Each listener saw the record as it was before this change was saved.
    EXPECT_EQ(storedDuringEvent[0], R"({"power":7,"ticket":30,"currentLevel":2,"capybaras":["c01"]})");
    // The sixth event is the unlock of c05, and the stored list still lacks it at that moment.
    EXPECT_EQ(storedDuringEvent[5], R"({"power":3,"ticket":420,"currentLevel":0,"capybaras":["c01"]})");

    auto copy = dm->GetAllCapybaras();
    copy.push_back("intruder");
    EXPECT_FALSE(dm->HasCapybara("intruder"));

    // Neither setter is followed by SaveData(), so finding both values after the restart shows
    // that they save by themselves.
    dm->SetPlayerIcon("icon9");
    dm->SetFirstPlayComplete();
    Restart();
    EXPECT_EQ(Stored("GameData"), R"({"power":3,"ticket":420,"currentLevel":0,"capybaras":["c01","c05"]})");
    DataManager* again = Create();
    EXPECT_EQ(again->GetPlayerIconId(), "icon9");
    EXPECT_FALSE(again->IsFirstPlay());
}

TEST_F(DataManagerTest, RefusedChangesNeitherFireNorSave) {
    OpenStore();
    SetInitialResource(kInitial);
    DataManager* dm = Create();
    int fired = 0;
    dm->onPowerChange.AddListener([&](int) { ++fired; });
    dm->onCapybaraUnlocked.AddListener([&](const std::string&) { ++fired; });
    dm->ConsumePower(5);  // 7 -> 2
    // The accepted spend above fired once, so the counter starts again before the refused calls.
    fired = 0;
    // Loading and the accepted spend have already logged saves, so the check below compares
    // against this count and not against zero.
    const int saves = log.Count("[DataManager] 数据保存成功");
    EXPECT_FALSE(dm->ConsumePower(3));
    EXPECT_FALSE(dm->UnlockCapybara("c01"));
    EXPECT_EQ(dm->GetPower(), 2);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(log.Count("[DataManager] 数据保存成功"), saves);
}

TEST_F(DataManagerTest, ABatchMakesTheChangesOfOneActionOneCommit) {
    OpenStore();
    SetInitialResource(kInitial);
    DataManager* dm = Create();
    std::vector<std::string> events;
    dm->onTicketChange.AddListener([&](int v) { events.push_back("ticket " + std::to_string(v)); });
    dm->onLevelChange.AddListener([&](int v) { events.push_back("level " + std::to_string(v)); });
    dm->onCapybaraUnlocked.AddListener([&](const std::string& id) { events.push_back("capy " + id); });
    // Taken before the batch opens, to show later that the store did not move while it was open.
    const std::string before = Stored("GameData");
    const int saves = log.Count("[DataManager] 数据保存成功");
    {
        DataManager::Batch outer;
        {
            DataManager::Batch inner;  // nested: only the outermost one saves
            dm->SetCurrentLevel(3);
            // Even an explicit save is held back while a batch is open, and the end of the inner
            // batch does not release it.
            dm->SaveData();
        }
        // Later steps of a batch build on earlier ones in memory: 30 - 30 is 0, then 800 more
        // gives 800.
        EXPECT_TRUE(dm->ConsumeTickets(30));
        dm->AddTickets(800);
        // Changes apply and announce themselves at once; the store has none of them yet.
        EXPECT_EQ(dm->GetTickets(), 800);
        EXPECT_EQ(events, (std::vector<std::string>{"level 3", "ticket 0", "ticket 800"}));
        EXPECT_EQ(Stored("GameData"), before);
        EXPECT_EQ(log.Count("[DataManager] 数据保存成功"), saves);
    }
    // Three changes and one explicit save come out as a single commit when the outer batch ends.
    EXPECT_EQ(log.Count("[DataManager] 数据保存成功"), saves + 1);
    Restart();
    EXPECT_EQ(Stored("GameData"), R"({"power":7,"ticket":800,"currentLevel":3,"capybaras":["c01"]})");

    // A batch with nothing to save commits nothing; one without a DataManager does nothing at all.
    DataManager* again = Create();
    // Loading may log saves of its own, so the count is taken again for the new manager.
    const int quiet = log.Count("[DataManager] 数据保存成功");
    { DataManager::Batch nothing; }
    EXPECT_EQ(log.Count("[DataManager] 数据保存成功"), quiet);
    // A manager that goes while a batch is open writes what it holds rather than drop it.
    {
        DataManager::Batch outlived;
        // This change is still unsaved when its manager is destroyed in the next statement.
        again->SetCurrentLevel(4);
        world().DestroyImmediate(again->gameObject());
        // Destroying the manager writes the pending level itself. When the batch then closes there
        // is no manager left, and the count stays the same.
        EXPECT_EQ(log.Count("[DataManager] 数据保存成功"), quiet + 1);
    }
    { DataManager::Batch none; }
    EXPECT_EQ(log.Count("[DataManager] 数据保存成功"), quiet + 1);
    EXPECT_NE(Stored("GameData").find(R"("currentLevel":4)"), std::string::npos);

    // An unlock saved now and announced later, as a draw reveals its card.
    DataManager* third = Create();
    std::vector<std::string> unlocked;
    third->onCapybaraUnlocked.AddListener([&](const std::string& id) { unlocked.push_back(id); });
    // Takes the first half of UnlockCapybara() alone: the id is recorded and saved, but no
    // listener hears of it until AnnounceCapybaraUnlocked() is called.
    EXPECT_TRUE(third->UnlockCapybaraUnannounced("c09"));
    // Holding the id already counts as a refusal, announced or not.
    EXPECT_FALSE(third->UnlockCapybaraUnannounced("c09"));
    EXPECT_TRUE(unlocked.empty());
    EXPECT_NE(Stored("GameData").find("\"c09\""), std::string::npos) << "saved before it is announced";
    EXPECT_TRUE(third->AnnounceCapybaraUnlocked("c09"));
    EXPECT_FALSE(third->AnnounceCapybaraUnlocked("c10")) << "not held: nothing to announce";
    EXPECT_EQ(unlocked, std::vector<std::string>{"c09"});
}

TEST_F(DataManagerTest, InitRefillsPowerOnlyAfterTwentyFourHours) {
    struct Case {
        const char* name;
        double hoursAfterRefill;
        int power;
        bool refill;
    };
    // The limit is a full 24 hours since the last refill. A refill sets power to 5 and does not
    // add: 8 drops to 5, and three days away still give 5. A time before the last refill gives
    // none.
    const Case cases[] = {
        {"23 h", 23.0, 8, false},
        {"23 h 59 min", 23.99, 0, false},
        {"24 h, power 8 lowered", 24.0, 8, true},
        {"24 h, power 0", 24.0, 0, true},
        {"three days", 72.5, 2, true},
        {"clock set back", -10.0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.Set(T0());
        Restart().DeleteAll();
        SetInitialResource(kInitial);
        DataManager* dm = Create();  // last refill: T0
        // Brings the 7 from the resource down to 0, so that the AddPower() below lands exactly on
        // the power of the case.
        dm->ConsumePower(dm->GetPower());
        dm->AddPower(c.power);
        clock.Set(T0().AddHours(c.hoursAfterRefill));
        int fired = 0;
        // Attached after the power was set up, so that it counts events from Init() alone.
        dm->onPowerChange.AddListener([&](int) { ++fired; });

        dm->Init();
        EXPECT_EQ(dm->GetPower(), c.refill ? 5 : c.power);
        // Init() sets the power without an event, so a screen must read the value and not wait to
        // be told.
        EXPECT_EQ(fired, 0);
        EXPECT_TRUE(dm->GetLastLoginTime().IdenticalTo(clock.Now()));
        EXPECT_EQ(dm->GetDaysSinceLastLogin(), 0);
        const std::string stored = Stored("PlayerData");
        // The refill time moves only when a refill happens, while the login time above moves on
        // each Init(), even with the clock set back.
        const std::string resetAt = (c.refill ? clock.Now() : T0()).ToString();
        EXPECT_NE(stored.find(R"("lastPowerResetTime":")" + resetAt + "\""), std::string::npos) << stored;
    }
}

TEST_F(DataManagerTest, RefillAfterTheClockWentBackWaitsForTheStoredTime) {
    OpenStore();
    SetInitialResource(kInitial);
    DataManager* dm = Create();
    dm->ConsumePower(7);
    // Init() must leave the stored refill time alone here. Had it moved to 30 hours before T0, the
    // next check at 23.5 hours would see 53.5 hours gone and refill too early.
    clock.Set(T0().AddHours(-30));
    dm->Init();
    EXPECT_EQ(dm->GetPower(), 0);
    clock.Set(T0().AddHours(23.5));
    dm->Init();
    EXPECT_EQ(dm->GetPower(), 0);
    clock.Set(T0().AddHours(24));
    dm->Init();
    EXPECT_EQ(dm->GetPower(), 5);
}

TEST_F(DataManagerTest, ResetAllDataGivesANewPlayerWithoutEvents) {
    OpenStore();
    SetInitialResource(kInitial);
    DataManager* dm = Create();
    dm->UnlockCapybara("c02");
    const std::string oldId = dm->GetPlayerId();
    int fired = 0;
    dm->onPowerChange.AddListener([&](int) { ++fired; });
    dm->onTicketChange.AddListener([&](int) { ++fired; });
    // Moves the clock off the time of the first save, so that the stored times can be seen to be
    // taken anew.
    clock.AdvanceHours(1);
    dm->ResetAllData();
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(log.Contains("[DataManager] 重置所有数据"));
    EXPECT_NE(dm->GetPlayerId(), oldId);
    EXPECT_TRUE(IsUuidV4(dm->GetPlayerId()));
    // The reset goes to the built-in defaults (power 5, 10 tickets) and not to the resource, which
    // would give 7 and 30.
    EXPECT_EQ(Stored("GameData"), kFreshGame);
    EXPECT_EQ(Stored("PlayerData"), PlayerText(*dm, "default", clock.Now().ToString(), true));
}

TEST_F(DataManagerTest, ASecondCopyDestroysItselfAndTheFirstSurvivesSceneChanges) {
    OpenStore();
    SetInitialResource(kInitial);
    // The scenes build nothing, so whatever is found after the change must have survived it.
    world().RegisterScene(0, "Start", [](eng::World&) {});
    world().RegisterScene(1, "Game", [](eng::World&) {});
    ASSERT_TRUE(world().LoadScene(0));
    DataManager* first = Create();
    first->AddTickets(1);
    const int saves = log.Count("[DataManager] 数据保存成功");
    // A Ref turns empty once its object is destroyed, so it can be tested after the Tick() where a
    // plain pointer could not.
    eng::Ref<eng::GameObject> second = world().CreateObject("copy");
    second->AddComponent<DataManager>();
    EXPECT_EQ(DataManager::Instance(), first);
    // A copy that loaded would also save and raise this count.
    EXPECT_EQ(log.Count("[DataManager] 数据保存成功"), saves) << "the copy loads nothing";
    Tick();
    EXPECT_FALSE(second);

    ASSERT_TRUE(world().LoadScene(1));
    Tick();
    ASSERT_EQ(DataManager::Instance(), first);
    // 30 from the resource plus the 1 added before the scene change: the manager kept its record
    // in memory.
    EXPECT_EQ(first->GetTickets(), 31);
    world().DestroyImmediate(first->gameObject());
    // The shared instance is cleared on destruction, so code that runs later finds null and not a
    // dead manager.
    EXPECT_EQ(DataManager::Instance(), nullptr);
}

}  // namespace
