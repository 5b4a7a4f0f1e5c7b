// Stores SQLite can read but not open in their WAL form: a file in a folder where no -shm can be
// made, a -wal that is a folder or a link to one. The values are read, the run plays from memory,
// and nothing beside the file is written, moved or removed.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "engine/storage/key_value_store.h"
#include "tests/support/test_world.h"
#include "tests/support/file_probes.h"

namespace {

using eng::KeyValueStore;
using eng::LogLevel;
namespace fs = std::filesystem;

constexpr const char* kGameData = R"({"power":2,"ticket":400,"currentLevel":6,"capybaras":["c03"]})";

// Sets or clears the immutable flag of `path`; false where the file system or the user cannot.
bool SetImmutable(const fs::path& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// A folder where nothing new can be made, for root too (who passes mode 0555): the immutable flag
// where it can be set, else the mode bits. works() tells whether a file can still be created.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(fs::path dir) : dir_(std::move(dir)) {
        immutable_ = SetImmutable(dir_, true);
        if (!immutable_) fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
        const fs::path probe = dir_ / "probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
        works_ = fd < 0;
        if (fd >= 0) {
            ::close(fd);
            fs::remove(probe);
        }
    }
    ~ReadOnlyFolder() {
        if (immutable_) SetImmutable(dir_, false);
        fs::permissions(dir_, fs::perms::owner_all);
    }
    bool works() const { return works_; }

  private:
    fs::path dir_;
    bool immutable_ = false;
    bool works_ = false;
};

class KeyValueStoreUnwritable : public capytest::TestWorld {
  protected:
    fs::path dir() { return tempDir() / "save"; }
    fs::path file() { return dir() / "prefs.db"; }
    fs::path wal() { return dir() / "prefs.db-wal"; }
    void WriteSavedGame() {
        fs::create_directories(dir());
        KeyValueStore s(file());
        s.SetInt("CurrentPower", 7);
        s.SetString("GameData", kGameData);
        ASSERT_TRUE(s.Save());
    }
    // The names in the store's folder, sorted, with a "/" after folders.
    std::string Listing() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir()))
            names.insert(e.path().filename().string() + (e.is_directory() ? "/" : ""));
        std::string out;
        for (const auto& n : names) out += n + " ";
        return out;
    }
};

// In every case the saved game is there to play with, nothing reaches the folder, and the reason
// is there to show.
TEST_F(KeyValueStoreUnwritable, AStoreWhoseWalCannotBeMadeIsReadAndPlayedFromMemory) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& wal)> setUp;
    };
    const fs::path elsewhere = tempDir() / "elsewhere";
    const Case cases[] = {
        {"the -wal is a folder", [](const fs::path& w) { fs::create_directory(w); }},
        {"the -wal links to a folder",
         [&](const fs::path& w) {
             fs::create_directories(elsewhere);
             fs::create_directory_symlink(elsewhere, w);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(tempDir());
        WriteSavedGame();
        c.setUp(wal());
        const std::string before = capytest::ReadFileBytes(file());
        const std::string listing = Listing();
        log.Clear();
        {
            KeyValueStore s(file());
            EXPECT_FALSE(s.persistent());
            EXPECT_TRUE(
                s.memoryOnlyReason().starts_with("its -wal or -shm cannot be made or opened beside it"))
                << s.memoryOnlyReason();
            EXPECT_EQ(s.GetInt("CurrentPower"), 7);
            EXPECT_EQ(s.GetString("GameData"), kGameData);
            s.SetInt("CurrentPower", 1);
            EXPECT_FALSE(s.Save());
            EXPECT_EQ(log.Count("cannot be written"), 1);
            EXPECT_TRUE(log.Contains(LogLevel::Error, "(the 2 values it holds were read)"));
        }
        EXPECT_EQ(capytest::ReadFileBytes(file()), before);
        EXPECT_EQ(Listing(), listing) << "nothing made, moved or removed beside the file";
        if (fs::exists(elsewhere)) {
            EXPECT_TRUE(fs::is_empty(elsewhere));
        }
    }
}

TEST_F(KeyValueStoreUnwritable, AStoreInAReadOnlyFolderIsReadAndPlayedFromMemory) {
    WriteSavedGame();
    const std::string before = capytest::ReadFileBytes(file());
    {
        ReadOnlyFolder guard(dir());
        if (!guard.works())
            GTEST_SKIP() << "no way to make a folder read-only for this user here (root on a file system "
                            "without the immutable flag); the read-only folder is not checked";
        KeyValueStore s(file());
        EXPECT_FALSE(s.persistent());
        EXPECT_TRUE(s.memoryOnlyReason().starts_with("its -wal or -shm cannot be made or opened beside it"))
            << s.memoryOnlyReason();
        EXPECT_EQ(s.GetInt("CurrentPower"), 7);
        EXPECT_EQ(s.GetString("GameData"), kGameData);
        EXPECT_FALSE(s.Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "(the 2 values it holds were read)"));
    }
    EXPECT_EQ(capytest::ReadFileBytes(file()), before);
    EXPECT_EQ(Listing(), "prefs.db ");
    KeyValueStore again(file());  // once the folder takes writes again, the store is whole
    EXPECT_TRUE(again.persistent());
    EXPECT_TRUE(again.memoryOnlyReason().empty());
    EXPECT_EQ(again.GetString("GameData"), kGameData);
}

}  // namespace
