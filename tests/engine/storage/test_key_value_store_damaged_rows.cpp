// Stores whose contents are damaged or foreign while the file itself reads fine: a row whose type
// column holds no known type is read by the value SQLite holds and the file as it was is copied
// aside first; a prefs table of another layout sends the whole file aside.
#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "engine/storage/key_value_store.h"
#include "tests/support/test_world.h"
#include "tests/support/file_probes.h"

namespace {

using eng::KeyValueStore;
using eng::LogLevel;
namespace fs = std::filesystem;

constexpr const char* kGameData = R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03"]})";

// Runs `sql` on `file` through a connection of its own, as another SQLite client would.
void Sql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

// "type|storage class|value" of `key` in `file`, or "" when the row is not there.
std::string RawRow(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT quote(type), typeof(value), quote(value) FROM prefs WHERE key = ?1",
                               -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < 3; ++c)
                    out +=
                        std::string(c ? "|" : "") + reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return out;
}

class KeyValueStoreDamage : public capytest::TestWorld {
  protected:
    fs::path file() { return tempDir() / "prefs.db"; }
    fs::path aside(int n) {
        fs::path p = file();
        p += ".unreadable-" + std::to_string(n);
        return p;
    }
    void WriteSavedGame() {
        KeyValueStore s(file());
        s.SetInt("CurrentPower", 7);
        s.SetString("GameData", kGameData);
        ASSERT_TRUE(s.Save());
    }
};

// Each damage, what the store reads for the key, and whether the row can be read at all.
TEST_F(KeyValueStoreDamage, ARowOfUnknownTypeIsReadByItsValueAndTheFileIsCopiedFirst) {
    using Value = std::variant<std::monostate, int32_t, float, std::string>;
    struct Case {
        const char* name;
        const char* damage;  // run on the saved game; the damaged row is "GameData"
        Value expected;      // monostate: no slot can hold it, the key reads absent
    };
    const Case cases[] = {
        {"type 7 on a text", "UPDATE prefs SET type=7 WHERE key='GameData'", std::string(kGameData)},
        {"negative type", "UPDATE prefs SET type=-1 WHERE key='GameData'", std::string(kGameData)},
        {"type is a text", "UPDATE prefs SET type='string' WHERE key='GameData'", std::string(kGameData)},
        {"type is a real", "UPDATE prefs SET type=2.5 WHERE key='GameData'", std::string(kGameData)},
        {"an int slot holding a text", "UPDATE prefs SET type=0 WHERE key='GameData'",
         std::string(kGameData)},
        {"type 9 on an integer", "UPDATE prefs SET type=9, value=41 WHERE key='GameData'", int32_t{41}},
        {"type 9 on a real", "UPDATE prefs SET type=9, value=0.5 WHERE key='GameData'", 0.5f},
        {"type 9 on bytes", "UPDATE prefs SET type=9, value=x'61620063' WHERE key='GameData'",
         std::string("ab\0c", 4)},
        {"no value", "UPDATE prefs SET type=7, value=NULL WHERE key='GameData'", std::monostate{}},
        {"an int slot holding a fraction", "UPDATE prefs SET type=0, value=2.5 WHERE key='GameData'", 2.5f},
        {"an int slot too wide", "UPDATE prefs SET type=0, value=1099511627776 WHERE key='GameData'",
         std::monostate{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tempDir());
        fs::create_directories(tempDir());
        WriteSavedGame();
        Sql(file(), c.damage);
        const std::string damagedRow = RawRow(file(), "GameData");
        log.Clear();
        {
            KeyValueStore s(file());
            EXPECT_TRUE(s.persistent());
            EXPECT_EQ(s.GetInt("CurrentPower"), 7);
            std::visit(
                [&](const auto& want) {
                    using T = std::decay_t<decltype(want)>;
                    if constexpr (std::is_same_v<T, std::monostate>) {
                        EXPECT_FALSE(s.HasKey("GameData"));
                    } else if constexpr (std::is_same_v<T, int32_t>) {
                        EXPECT_EQ(s.GetInt("GameData", -5), want);
                    } else if constexpr (std::is_same_v<T, float>) {
                        EXPECT_EQ(s.GetFloat("GameData", -5.0f), want);
                    } else {
                        EXPECT_EQ(s.GetString("GameData"), want);
                    }
                },
                c.expected);
            // The raw row is kept in a copy before this run may write anything.
            EXPECT_EQ(RawRow(aside(1), "GameData"), damagedRow);
            EXPECT_EQ(RawRow(aside(1), "CurrentPower"), "0|integer|7");
            EXPECT_TRUE(
                log.Contains(LogLevel::Error, "damaged rows (1 of unknown type, the first \"GameData\")"));
            EXPECT_TRUE(log.Contains(LogLevel::Error, aside(1).string()));
            s.SetInt("CurrentPower", 8);
            ASSERT_TRUE(s.Save());
        }
        if (std::holds_alternative<std::monostate>(c.expected)) {
            // What no slot can hold stays in the file as it was.
            EXPECT_EQ(RawRow(file(), "GameData"), damagedRow);
        } else {
            // The row read was written back in its own type: the next start reads it plainly.
            log.Clear();
            KeyValueStore again(file());
            EXPECT_FALSE(log.Contains(LogLevel::Warning, "damaged type"));
            EXPECT_FALSE(fs::exists(aside(2)));
            EXPECT_EQ(again.GetInt("CurrentPower"), 8);
            EXPECT_EQ(again.Entries().size(), 2u);
            EXPECT_EQ(RawRow(aside(1), "GameData"), damagedRow) << "the copy stays as it was";
        }
    }
}

// A store that is readable, writable and whole is neither copied nor rewritten: a table beside
// prefs is another program's business, and a whole number kept as a real is still an int.
TEST_F(KeyValueStoreDamage, AWholeStoreIsNeitherCopiedNorRewritten) {
    WriteSavedGame();
    Sql(file(),
        "CREATE TABLE notes(x); INSERT INTO notes VALUES('kept'); "
        "UPDATE prefs SET value=7.0 WHERE key='CurrentPower'");
    KeyValueStore s(file());
    EXPECT_TRUE(s.persistent());
    EXPECT_EQ(s.GetInt("CurrentPower", -1), 7);
    EXPECT_EQ(s.GetString("GameData"), kGameData);
    EXPECT_EQ(s.pendingChanges(), 0u);
    EXPECT_FALSE(fs::exists(aside(1)));
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "[KeyValueStore]"));
}

// A prefs table that is not the store's own goes aside whole, and a fresh store starts.
TEST_F(KeyValueStoreDamage, APrefsTableOfAnotherLayoutIsSetAside) {
    struct Case {
        const char* name;
        const char* schema;
    };
    const Case cases[] = {
        {"other columns", "CREATE TABLE prefs(a, b); INSERT INTO prefs VALUES('GameData', 'x')"},
        {"no primary key",
         "CREATE TABLE prefs(key TEXT, type INTEGER, value); INSERT INTO prefs VALUES('k', 0, 1)"},
        {"one column more",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value, saved NOT NULL); "
         "INSERT INTO prefs VALUES('k', 0, 1, 5)"},
        {"a view", "CREATE TABLE t(key, type, value); CREATE VIEW prefs AS SELECT * FROM t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tempDir());
        fs::create_directories(tempDir());
        Sql(file(), c.schema);
        const std::string before = capytest::ReadFileBytes(file());
        log.Clear();
        {
            KeyValueStore s(file());
            EXPECT_TRUE(s.persistent());
            EXPECT_TRUE(s.Keys().empty());
            s.SetString("GameData", kGameData);
            EXPECT_TRUE(s.Save());
        }
        EXPECT_EQ(capytest::ReadFileBytes(aside(1)), before);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "is unreadable ("));
        EXPECT_EQ(KeyValueStore(file()).GetString("GameData"), kGameData);
    }
}

}  // namespace
