// The store under faults of the machine: a lock held by another connection, a read-only file,
// something that is not a file, a damaged database, many earlier copies set aside. Only a file
// SQLite calls no database or corrupt may go aside; everything else keeps the file as it was.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/storage/key_value_store.h"
#include "tests/support/test_world.h"
#include "tests/support/file_probes.h"

namespace {

using eng::KeyValueStore;
using eng::LogLevel;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every file in `dir` whose name starts with `prefix`.
int CountStartingWith(const fs::path& dir, const std::string& prefix) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(prefix)) ++n;
    return n;
}

// A second connection that holds the store's file locked, as another process of the game would.
class LockHolder {
  public:
    explicit LockHolder(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // In exclusive locking mode the lock taken by the transaction stays after it ends, and
        // nobody else may even read.
        Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");
    }
    ~LockHolder() { Release(); }
    void Release() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
    bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  private:
    sqlite3* db_ = nullptr;
};

// Makes a file read-only in a way that also holds for root, who writes through mode 0444: the
// immutable flag where the file system has it. Cleared again when the guard goes.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const fs::path& file) : file_(file) {
        if (::geteuid() != 0) {
            ::chmod(file.c_str(), 0444);
        } else if (int fd = ::open(file.c_str(), O_RDONLY); fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            ::close(fd);
        }
        const int w = ::open(file.c_str(), O_WRONLY);
        works_ = w < 0;
        if (w >= 0) ::close(w);
    }
    ~ReadOnlyFile() {
        if (immutable_) {
            if (int fd = ::open(file_.c_str(), O_RDONLY); fd >= 0) {
                int flags = 0;
                if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                    flags &= ~FS_IMMUTABLE_FL;
                    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
                }
                ::close(fd);
            }
        }
        ::chmod(file_.c_str(), 0644);
    }
    // False when nothing made the file refuse writes here (root on a file system without the flag).
    bool works() const { return works_; }

  private:
    fs::path file_;
    bool immutable_ = false;
    bool works_ = false;
};

class KeyValueStoreFaults : public capytest::TestWorld {
  protected:
    fs::path file() { return tempDir() / "prefs.db"; }
    // A store file holding one saved game.
    void WriteSavedGame() {
        KeyValueStore s(file());
        s.SetInt("CurrentPower", 7);
        s.SetString("GameData", R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03"]})");
        ASSERT_TRUE(s.Save());
    }
    void ExpectSavedGame(const KeyValueStore& s) {
        EXPECT_EQ(s.GetInt("CurrentPower"), 7);
        EXPECT_EQ(s.GetString("GameData"),
                  R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03"]})");
    }
    // Every line the store logged is one line.
    void ExpectOneLineEach() {
        for (const auto& l : log.lines()) {
            if (l.text.starts_with("[KeyValueStore]")) {
                EXPECT_EQ(l.text.find('\n'), std::string::npos) << l.text;
            }
        }
    }
};

TEST_F(KeyValueStoreFaults, AStoreLockedPastTheWaitPlaysFromMemoryAndKeepsTheFile) {
    WriteSavedGame();
    {
        LockHolder other(file());
        KeyValueStore s(file(), {.busyWait = 300ms});
        EXPECT_FALSE(s.persistent());
        EXPECT_FALSE(s.HasKey("GameData")) << "a locked file cannot be read";
        s.SetString("GameData", "progress of this run");
        EXPECT_FALSE(s.Save()) << "nothing may be written over the player's file";
        EXPECT_EQ(log.Count("cannot be written (database is locked)"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "left as it is"));
    }
    EXPECT_EQ(CountStartingWith(tempDir(), "prefs.db.unreadable"), 0);
    ExpectSavedGame(KeyValueStore(file()));  // once the lock is gone, everything is there
    ExpectOneLineEach();
}

TEST_F(KeyValueStoreFaults, ALockReleasedDuringTheWaitOpensNormally) {
    WriteSavedGame();
    LockHolder other(file());
    std::thread release([&] {
        std::this_thread::sleep_for(100ms);
        other.Release();
    });
    KeyValueStore s(file(), {.busyWait = 20s});
    release.join();
    EXPECT_TRUE(s.persistent());
    ExpectSavedGame(s);
    s.SetInt("CurrentPower", 8);
    EXPECT_TRUE(s.Save());
    EXPECT_FALSE(log.Contains(LogLevel::Error, "[KeyValueStore]"));
}

// No room to write (here a file size limit, which fails writes as a full disk does): the file is
// kept and the run goes on from memory. Run in a child process, whose limits are its own.
TEST_F(KeyValueStoreFaults, NoRoomToWriteKeepsTheFile) {
    WriteSavedGame();
    const std::string before = capytest::ReadFileBytes(file());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        KeyValueStore s(file());
        s.SetInt("CurrentPower", 1);
        ::_exit(!s.persistent() && !s.Save() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the store thought it could write";
    EXPECT_EQ(capytest::ReadFileBytes(file()), before);
    EXPECT_EQ(CountStartingWith(tempDir(), "prefs.db.unreadable"), 0);
    ExpectSavedGame(KeyValueStore(file()));
}

// A read-only file is read, never written or moved: in the store's own WAL form and in the rollback
// journal form another SQLite client writes (where opening would first switch the journal).
TEST_F(KeyValueStoreFaults, AReadOnlyFileIsReadAndLeftUntouched) {
    struct Case {
        const char* name;
        bool walForm;
    };
    for (const Case c : {Case{"wal", true}, Case{"rollback journal", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tempDir());
        fs::create_directories(tempDir());
        WriteSavedGame();
        if (!c.walForm) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const std::string before = capytest::ReadFileBytes(file());
        log.Clear();
        {
            ReadOnlyFile guard(file());
            if (!guard.works())
                GTEST_SKIP() << "no way to make a file read-only for this user here (root on a file system "
                                "without the immutable flag); the read-only case is not checked";
            KeyValueStore s(file());
            EXPECT_FALSE(s.persistent());
            ExpectSavedGame(s);  // the player's progress is there to play with
            s.SetInt("CurrentPower", 1);
            EXPECT_FALSE(s.Save());
            EXPECT_EQ(log.Count("cannot be written"), 1);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "(the 2 values it holds were read)"));
        }
        EXPECT_EQ(capytest::ReadFileBytes(file()), before);
        EXPECT_EQ(CountStartingWith(tempDir(), "prefs.db.unreadable"), 0);
        ExpectSavedGame(KeyValueStore(file()));
        ExpectOneLineEach();
    }
}

// Whatever is at the path, only a regular file is ever opened or renamed.
TEST_F(KeyValueStoreFaults, APathThatIsNoRegularFileIsNeverOpenedOrMoved) {
    const fs::path dir = tempDir() / "folder.db";
    fs::create_directories(dir / "inside");
    { std::ofstream(dir / "inside" / "keep.txt") << "the folder's own file"; }
    const fs::path fifo = tempDir() / "pipe.db";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = tempDir() / "link.db";
    fs::create_directory_symlink(dir, link);

    for (const fs::path& p : {dir, fifo, link}) {
        SCOPED_TRACE(p.string());
        log.Clear();
        KeyValueStore s(p);
        EXPECT_FALSE(s.persistent());
        s.SetInt("k", 1);
        EXPECT_EQ(s.GetInt("k"), 1) << "the run goes on from memory";
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "not a regular file"));
    }
    EXPECT_EQ(capytest::ReadFileBytes(dir / "inside" / "keep.txt"), "the folder's own file");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(CountStartingWith(tempDir(), "folder.db.unreadable") +
                  CountStartingWith(tempDir(), "pipe.db.") + CountStartingWith(tempDir(), "link.db."),
              0);
}

// A database whose pages are damaged is set aside, and the integrity report, several lines from
// SQLite, is logged as one.
TEST_F(KeyValueStoreFaults, ADamagedDatabaseIsSetAsideWithAOneLineReport) {
    {
        KeyValueStore s(file());
        for (int i = 0; i < 200; ++i) s.SetString("key" + std::to_string(i), std::string(1000, 'a' + i % 26));
        ASSERT_TRUE(s.Save());
    }
    {
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(3 * 4096);
        const std::string junk(2 * 4096, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const std::string damaged = capytest::ReadFileBytes(file());
    {
        KeyValueStore s(file());
        EXPECT_TRUE(s.persistent());
        EXPECT_FALSE(s.HasKey("key1"));
    }
    fs::path aside = file();
    aside += ".unreadable-1";
    EXPECT_EQ(capytest::ReadFileBytes(aside), damaged);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is unreadable ("));
    ExpectOneLineEach();
}

TEST_F(KeyValueStoreFaults, ASetAsideTakesTheNextFreeNumberAndOverwritesNoEarlierCopy) {
    for (int n = 1; n <= 999; ++n) {
        fs::path p = file();
        p += ".unreadable-" + std::to_string(n);
        std::ofstream(p) << "copy " << n;
    }
    { std::ofstream(file(), std::ios::binary) << "not a database at all" << std::string(2000, '#'); }
    { KeyValueStore s(file()); }
    fs::path last = file(), next = file();
    last += ".unreadable-999";
    next += ".unreadable-1000";
    EXPECT_EQ(capytest::ReadFileBytes(last), "copy 999");
    EXPECT_EQ(capytest::ReadFileBytes(next).substr(0, 21), "not a database at all");
}

}  // namespace
