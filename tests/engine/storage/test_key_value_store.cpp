/*
 * Checks a typed key-value store that answers reads from its current values and writes changes to
 * an SQLite file when `Save` is called. The tests open a store in an inner scope, let it go and
 * open the same path again, which shows what was really written. They also look at the file from
 * outside with the SQLite shell, from a second connection, and after killing a process that was
 * saving. When the file or its folder cannot be used, the store sets the file aside or goes on in
 * memory. `Prefs` forwards to the store of the current world.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/storage/key_value_store.h"
#include "tests/support/file_probes.h"
#include "tests/support/test_world.h"

namespace {

using eng::KeyValueStore;
namespace fs = std::filesystem;

class KeyValueStoreTest : public capytest::TestWorld {
  protected:
    // Gives the same path on each call within a test, so a second `KeyValueStore` on it is a
    // reopen.
    fs::path file() { return tempDir() / "prefs.db"; }
};

TEST_F(KeyValueStoreTest, TypedSlotsAnswerTheirFallbackForOtherTypes) {
    KeyValueStore s(file());
    s.SetInt("CurrentPower", 7);
    s.SetFloat("volume", 0.35f);
    s.SetString("LastLoginDate", "2024-05-01");
    EXPECT_EQ(s.GetInt("CurrentPower", 10), 7);
    EXPECT_FLOAT_EQ(s.GetFloat("volume", 1.0f), 0.35f);
    EXPECT_EQ(s.GetString("LastLoginDate", "none"), "2024-05-01");

    // Asks for each key as the types it does not hold. Values are not converted, so the integer 7
    // read as a float gives the fallback, and the absent key gives the fallback for all three
    // types.
    for (const char* key : {"CurrentPower", "volume", "LastLoginDate", "absent"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        if (k != "CurrentPower") {
            EXPECT_EQ(s.GetInt(key, -1), -1);
        }
        if (k != "volume") {
            EXPECT_FLOAT_EQ(s.GetFloat(key, -1.0f), -1.0f);
        }
        if (k != "LastLoginDate") {
            EXPECT_EQ(s.GetString(key, "fb"), "fb");
        }
    }
    // Setting another type replaces the slot.
    s.SetString("CurrentPower", "five");
    // The old integer must be gone, not hidden behind the new string: a key holds one value of one
    // type.
    EXPECT_EQ(s.GetInt("CurrentPower", -1), -1);
    EXPECT_EQ(s.GetString("CurrentPower"), "five");

    EXPECT_TRUE(s.HasKey("volume"));
    s.DeleteKey("volume");
    EXPECT_FALSE(s.HasKey("volume"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("CurrentPower"));
    EXPECT_FALSE(s.HasKey("LastLoginDate"));
}

TEST_F(KeyValueStoreTest, SavedValuesSurviveAReopenAndUnsavedOnesDoNot) {
    {
        KeyValueStore s(file());
        s.SetInt("saved", 1);
        s.SetFloat("f", -2.5f);
        s.SetString("gone", "x");
        s.SetString("empty", "");
        // The dividing line of this scope: the changes above reach the file, and the delete and
        // the two sets below do not. Leaving the scope does not save, so the reopened store finds
        // `saved` at 1 and `gone` still there.
        ASSERT_TRUE(s.Save());
        s.DeleteKey("gone");
        s.SetInt("saved", 2);  // never saved
        s.SetInt("unsaved", 3);
        EXPECT_EQ(s.GetInt("saved"), 2);  // reads see unsaved changes
    }
    {
        KeyValueStore s(file());
        EXPECT_EQ(s.GetInt("saved"), 1);
        EXPECT_FLOAT_EQ(s.GetFloat("f"), -2.5f);
        EXPECT_EQ(s.GetString("gone"), "x");
        // An empty string is a stored value, not the same as a missing key.
        EXPECT_TRUE(s.HasKey("empty"));
        EXPECT_FALSE(s.HasKey("unsaved"));
        // Deletes and a DeleteAll followed by new values persist too.
        s.DeleteKey("gone");
        ASSERT_TRUE(s.Save());
        // A successful save leaves nothing waiting to be written.
        EXPECT_EQ(s.pendingChanges(), 0u);
    }
    {
        KeyValueStore s(file());
        EXPECT_FALSE(s.HasKey("gone"));
        EXPECT_TRUE(s.HasKey("saved"));
        // The delete and the new value go into one save, so their order has to be kept: applied
        // the other way round, the delete would take `after` with it.
        s.DeleteAll();
        s.SetInt("after", 9);
        ASSERT_TRUE(s.Save());
    }
    KeyValueStore s(file());
    EXPECT_FALSE(s.HasKey("saved"));
    EXPECT_EQ(s.GetInt("after"), 9);
}

// A long-played save's log does not grow without end: a page copies the whole folder to its
// browser storage after every commit, so the save must stay small however long it is played.
TEST_F(KeyValueStoreTest, ALongPlayedSavesLogStaysSmall) {
    {
        KeyValueStore s(file());
        const std::string blob(3000, 'x');  // a page of the file per commit, as a big value makes
        for (int i = 0; i < 1500; ++i) {
            s.SetString("blob", blob + std::to_string(i));
            s.SetInt("counter", i);
            ASSERT_TRUE(s.Save());
        }
        std::error_code ec;
        // SQLite keeps its write-ahead log in a file of this name beside the database. It is
        // measured while the store is still open, since SQLite normally removes the log when the
        // last connection closes.
        const auto wal = fs::file_size(fs::path(file().string() + "-wal"), ec);
        ASSERT_FALSE(ec);
        // The 1500 saves write at least 4.5 MB of values, so a log that was not cut back would be
        // far over this 512 KB.
        EXPECT_LE(wal, 512u * 1024u) << "the log is folded into the file and cut back";
    }
    KeyValueStore s(file());
    // Cutting the log back must lose nothing: the last round of the loop is there after a reopen.
    EXPECT_EQ(s.GetInt("counter"), 1499);
    EXPECT_EQ(s.GetString("blob"), std::string(3000, 'x') + "1499");
}

TEST_F(KeyValueStoreTest, TheCommitHookRunsAfterEverySaveThatWroteAndOnlyThen) {
    KeyValueStore s(file());
    int calls = 0;
    // Starts at -1, which is also the fallback in the hook. After `DeleteAll` it goes from 7 back
    // to -1, which shows that the key is gone from the disk as well.
    int seenOnDisk = -1;
    s.SetOnCommitted([&] {
        ++calls;
        // The commit is on disk when the hook runs: another connection reads it.
        seenOnDisk = KeyValueStore(file()).GetInt("k", -1);
    });
    // Saving without changes succeeds but commits nothing, so the hook stays quiet.
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(calls, 0) << "nothing changed, nothing written";
    s.SetInt("k", 7);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenOnDisk, 7);
    s.DeleteAll();
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seenOnDisk, -1);

    // A store playing from memory writes nothing, so it has nothing to copy out.
    { std::ofstream(tempDir() / "blocker") << "x"; }
    KeyValueStore memory(tempDir() / "blocker" / "prefs.db");
    int memoryCalls = 0;
    memory.SetOnCommitted([&] { ++memoryCalls; });
    memory.SetInt("k", 1);
    // The failed save must not run the hook, although a value was set.
    EXPECT_FALSE(memory.Save());
    EXPECT_EQ(memoryCalls, 0);
}

TEST_F(KeyValueStoreTest, EntriesListEveryKeyWithItsTypeSortedByKey) {
    {
        KeyValueStore s(file());
        s.SetString("b", "text");
        s.SetFloat("c", 0.5f);
        s.SetInt("a", 7);
        ASSERT_TRUE(s.Save());
    }
    KeyValueStore s(file());
    s.SetInt("d", 1);  // unsaved values are part of the snapshot too
    // The keys were set in the order b, c, a, and `d` is not saved at all, yet the list comes out
    // sorted with saved and unsaved values together.
    const std::vector<KeyValueStore::Entry> expected = {
        {"a", 7}, {"b", std::string("text")}, {"c", 0.5f}, {"d", 1}};
    EXPECT_EQ(s.Entries(), expected);
}

TEST_F(KeyValueStoreTest, TheFileHoldsExactlyTheTextThatWasSet) {
    // Holds quotes, backslashes, an apostrophe, an emoji and a raw tab, which would be damaged if
    // the text were pasted into an SQL statement or escaped on the way.
    const std::string record =
        R"({"playerId":"6f1c...","playerIconId":"水豚_01","note":"它's \"引号\" 🙂","tab":"a	b"})";
    {
        KeyValueStore s(file());
        s.SetString("PlayerData", record);
        s.SetString("不保存", "x");
        s.Save();
        s.SetString("PlayerData", "changed but never saved");
    }
    // An outside program reads the table, so the store's own reading code cannot hide a change
    // made while writing. The shell ends its output with a line break, hence the added one.
    EXPECT_EQ(capytest::Sqlite3Cli(file(), "SELECT value FROM prefs WHERE key = 'PlayerData';"),
              record + "\n");
    // The value must be stored as text and not as a blob, so that other tools can read it as such.
    EXPECT_EQ(capytest::Sqlite3Cli(file(), "SELECT typeof(value) FROM prefs WHERE key = 'PlayerData';"),
              "text\n");
    // Write-ahead logging is a lasting property of the database file, so the shell still sees it
    // after the store has closed.
    EXPECT_EQ(capytest::Sqlite3Cli(file(), "PRAGMA journal_mode;"), "wal\n");
}

TEST_F(KeyValueStoreTest, AProcessKilledWhileSavingLeavesTheLastCommitReadable) {
    // The child sends its counter through this pipe after each successful save, so the parent
    // knows which commits must have survived.
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const fs::path path = file();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFd[0]);
        // Opened after the fork, because an SQLite connection must not be carried from one process
        // into another.
        KeyValueStore s(path);
        const std::string pad(4000, 'p');
        for (int i = 1;; ++i) {
            // Two keys that must always match: a torn commit would show them apart.
            s.SetInt("counter", i);
            s.SetString("blob", std::to_string(i) + pad);
            // `_exit` ends the child without running the destructors or the test framework's
            // shutdown it shares with the parent. Codes 2 and 3 tell a failed save from a failed
            // report.
            if (!s.Save()) ::_exit(2);
            if (::write(pipeFd[1], &i, sizeof i) != sizeof i) ::_exit(3);
        }
    }
    ::close(pipeFd[1]);
    int last = 0;
    // Waits for 200 reported saves. If the child dies early, `read` returns 0 and the loop ends,
    // which works because the parent has closed its own writing end; otherwise it would wait
    // forever.
    while (last < 200) {
        int i;
        if (::read(pipeFd[0], &i, sizeof i) != sizeof i) break;
        last = i;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFd[0]);
    // True when a signal ended the child. Had it left through `_exit`, the kill would have proved
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
    ASSERT_EQ(last, 200);

    KeyValueStore s(path);
    EXPECT_TRUE(s.persistent());
    const int counter = s.GetInt("counter", -1);
    // May be more than 200, as the child goes on saving between its 200th report and the kill.
    EXPECT_GE(counter, last);  // everything reported as saved is there
    // The added "p" marks where the number ends. Without it, a counter of 20 would also match a
    // blob that starts with 203.
    EXPECT_EQ(s.GetString("blob").substr(0, std::to_string(counter).size() + 1),
              std::to_string(counter) + "p");
    EXPECT_FALSE(log.Contains("unreadable"));
}

TEST_F(KeyValueStoreTest, AnUnreadableFileIsSetAsideAndAFreshStoreStarts) {
    const std::string garbage = "this is not a database, just bytes\n" + std::string(5000, '\x7f');
    {
        std::ofstream out(file(), std::ios::binary);
        out << garbage;
    }
    {
        // Opening is enough to move the bad file away and begin a new one, so the store is
        // persistent and empty, and the save below succeeds.
        KeyValueStore s(file());
        EXPECT_TRUE(s.persistent());
        EXPECT_FALSE(s.HasKey("anything"));
        s.SetInt("fresh", 1);
        EXPECT_TRUE(s.Save());
    }
    fs::path aside = file();
    // `+=` appends to the file name without a separator, giving `prefs.db.unreadable-1` in the
    // same folder.
    aside += ".unreadable-1";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(capytest::ReadFileBytes(aside), garbage);  // the old file is kept, byte for byte
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "is unreadable"));
    EXPECT_TRUE(log.Contains(aside.string()));
    EXPECT_EQ(KeyValueStore(file()).GetInt("fresh"), 1);

    // A second bad file does not overwrite the first one set aside.
    {
        // Overwrites the healthy new store, so the next open meets a bad file while the name
        // ending in 1 is already taken.
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out << "more garbage, different this time" << std::string(3000, 'z');
    }
    { KeyValueStore s(file()); }
    fs::path aside2 = file();
    aside2 += ".unreadable-2";
    EXPECT_TRUE(fs::exists(aside2));
    // The first file set aside must still hold its own bytes after the second one gets the number
    // 2.
    EXPECT_EQ(capytest::ReadFileBytes(aside), garbage);
}

TEST_F(KeyValueStoreTest, AStoreThatCannotBeCreatedKeepsValuesInMemory) {
    // A regular file where the store's folder should be.
    { std::ofstream(tempDir() / "blocker") << "x"; }
    KeyValueStore s(tempDir() / "blocker" / "prefs.db");
    // The store says openly that it cannot keep values. Reads and writes go on working, but `Save`
    // answers false, so a caller can tell that nothing reached the disk.
    EXPECT_FALSE(s.persistent());
    s.SetInt("k", 4);
    EXPECT_EQ(s.GetInt("k"), 4);
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "in memory only"));
}

TEST_F(KeyValueStoreTest, PrefsUsesTheCurrentWorldsStoreOrAnswersFallbacks) {
    // The world has no store yet. Reads give their fallbacks, the set is dropped and `Save` fails,
    // none of it with a crash.
    EXPECT_EQ(eng::Prefs::GetInt("CurrentPower", 10), 10);
    eng::Prefs::SetInt("CurrentPower", 3);
    EXPECT_FALSE(eng::Prefs::HasKey("CurrentPower"));
    EXPECT_FALSE(eng::Prefs::Save());
    EXPECT_EQ(eng::Prefs::GetString("k", "fb"), "fb");
    // Five calls were made without a store, but the message is logged once, so code that reads
    // preferences often does not flood the log.
    EXPECT_EQ(log.Count("this world has no KeyValueStore"), 1);

    // From here on `Prefs` reaches this store. Reading the value back through `store` shows that
    // both work on the same data.
    auto& store = world().AddSystem<KeyValueStore>(file());
    eng::Prefs::SetInt("CurrentPower", 3);
    eng::Prefs::SetFloat("f", 1.5f);
    eng::Prefs::SetString("SelectedVersion", "夜晚");
    EXPECT_EQ(store.GetInt("CurrentPower"), 3);
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("f"), 1.5f);
    EXPECT_TRUE(eng::Prefs::Save());
    // Comes after the save, so it changes the values in memory and not the file.
    eng::Prefs::DeleteKey("f");
    EXPECT_FALSE(eng::Prefs::HasKey("f"));

    ResetWorld();  // a restart: the new world opens the same file
    // The store belonged to the old world, so the new one needs its own, and the reference `store`
    // must not be used any more.
    world().AddSystem<KeyValueStore>(file());
    EXPECT_EQ(eng::Prefs::GetInt("CurrentPower"), 3);
    EXPECT_EQ(eng::Prefs::GetString("SelectedVersion"), "夜晚");
    EXPECT_FLOAT_EQ(eng::Prefs::GetFloat("f", -1.0f), 1.5f);  // the delete was never saved
    eng::Prefs::DeleteAll();
    EXPECT_FALSE(eng::Prefs::HasKey("CurrentPower"));
}

TEST(KeyValueStorePath, DefaultPathFollowsTheSetting) {
    ::setenv("CAPY_STORE", "/tmp/somewhere/else.db", 1);
    // The environment variable gives the whole path, file name included, and is read at the time
    // of the call: once it is unset, the next call answers the default.
    EXPECT_EQ(KeyValueStore::DefaultPath(), fs::path("/tmp/somewhere/else.db"));
    ::unsetenv("CAPY_STORE");
    const fs::path def = KeyValueStore::DefaultPath();
    // Checks the file name and one part of the path, since the folders around them depend on the
    // machine and the user.
    EXPECT_EQ(def.filename(), "prefs.db");
    EXPECT_NE(def.string().find("CapyClub"), std::string::npos);
}

}  // namespace
