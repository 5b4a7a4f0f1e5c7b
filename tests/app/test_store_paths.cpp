// Where the store of a run lives: a path the user names is checked before anything touches it, and
// a headless run's temporary store is private to it and cleaned up after runs that died.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_main.h"
#include "app/store_path_check.h"
#include "engine/storage/key_value_store.h"
#include "host/game_host.h"
#include "host/temporary_store.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

class StorePaths : public AppTest {
  protected:
    int RunMain(const std::vector<const char*>& args, std::string& err) {
        std::vector<const char*> argv = {"capyclub"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::ostringstream o, e;
        const int code = capy::AppMain(static_cast<int>(argv.size()), argv.data(), {}, o, e);
        err = e.str();
        out_ = o.str();
        return code;
    }
    std::string out_;
};

// A pid that no process has: a child that has already ended and been reaped.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(StorePaths, OnlyARegularFileOrANewNameMayBeTheStore) {
    const fs::path dir = TempPath("folder");
    fs::create_directories(dir);
    const fs::path file = TempPath("save.db");
    std::ofstream(file) << "x";
    const fs::path fifo = TempPath("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(file, TempPath("to-file"));
    fs::create_directory_symlink(dir, TempPath("to-folder"));

    struct Case {
        fs::path path;
        const char* why;  // empty: accepted
    };
    const Case cases[] = {
        {file, ""},
        {TempPath("to-file"), ""},
        {TempPath("new.db"), ""},
        {TempPath("new-folder/new.db"), ""},
        {dir, "is a directory"},
        {TempPath("to-folder"), "is a directory"},
        {fifo, "is a pipe"},
        {"/dev/null", "is a device"},  // only looked at, never opened
        {file / "inside.db", "not a folder"},
        // Names that can only be folders, there or not.
        {TempPath("new.db") + "/", "ends in '/', which names a folder"},
        {TempPath("new-folder/new.db") + "/", "ends in '/'"},
        {TempPath("folder") + "/", "ends in '/'"},
        {file.string() + "/", "ends in '/'"},
        {TempPath("new-folder") + "/.", "ends in '.'"},
        {TempPath("new-folder") + "/..", "ends in '..'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::string why = capy::CheckStorePath(c.path);
        if (*c.why == '\0') {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST_F(StorePaths, ARefusedStoreEndsTheRunWithStatusTwoBeforeItIsTouched) {
    const fs::path dir = TempPath("saves");
    fs::create_directories(dir / "keep");
    std::string err;
    EXPECT_EQ(RunMain({"--headless", "--no-render", "--frames", "1", "--store", dir.c_str()}, err), 2);
    EXPECT_EQ(err, "capyclub: --store '" + dir.string() + "' is a directory, not a store file\n");
    EXPECT_TRUE(out_.empty());
    EXPECT_TRUE(fs::is_directory(dir / "keep"));

    // A new name ending in a slash is refused up front too: nothing is made under it.
    const std::string slashed = (dir / "new.db").string() + "/";
    EXPECT_EQ(RunMain({"--headless", "--no-render", "--frames", "1", "--store", slashed.c_str()}, err), 2);
    EXPECT_EQ(err,
              "capyclub: --store '" + slashed + "' ends in '/', which names a folder, not a store file\n");
    EXPECT_TRUE(out_.empty());
    EXPECT_FALSE(fs::exists(dir / "new.db"));

    const fs::path fifo = TempPath("pipe.db");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::setenv("CAPY_STORE", fifo.c_str(), 1);
    const int code = RunMain({"--headless", "--no-render", "--frames", "1"}, err);
    ::unsetenv("CAPY_STORE");
    EXPECT_EQ(code, 2);
    EXPECT_EQ(err, "capyclub: $CAPY_STORE '" + fifo.string() + "' is a pipe, not a store file\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
    for (const auto& e : fs::directory_iterator(fs::path(TempPath("")))) {
        EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
    }
}

// What crashed runs of this user left is removed; what belongs to live runs, to other users, or
// has another name stays.
TEST_F(StorePaths, LeftoversOfDeadRunsAreRemovedAndNothingElse) {
    const fs::path tmp = TempPath("tmp");
    fs::create_directories(tmp);
    const std::string dead = std::to_string(DeadPid());
    const std::string live = std::to_string(::getpid());
    const auto make = [&](const std::string& name, bool folder) {
        const fs::path p = tmp / name;
        if (folder) {
            fs::create_directories(p);
            std::ofstream(p / "store.db") << "db";
        } else {
            std::ofstream(p) << "db";
        }
        return p;
    };
    const std::vector<fs::path> gone = {
        make("capyclub-" + dead + "-a1B2c3", true),    make("capyclub-" + dead + "-0.db", false),
        make("capyclub-" + dead + "-0.db-wal", false), make("capyclub-" + dead + "-0.db-shm", false),
        make("capyclub-" + live + "-7.db", false),  // an old file with this pid: a dead run's
    };
    std::vector<fs::path> kept = {
        make("capyclub-" + live + "-Zz9Yy8", true),  // a live run's own folder
        make("capyclub-" + dead + "-notes.txt", false),
        make("capyclub-screenshot.png", false),
        make("capyclub--0.db", false),
        make("other-" + dead + "-0.db", false),
    };
    fs::create_directory_symlink(tmp / ("capyclub-" + live + "-Zz9Yy8"),
                                 tmp / ("capyclub-" + dead + "-link"));
    kept.push_back(tmp / ("capyclub-" + dead + "-link"));
    if (::geteuid() == 0) {  // an entry of another user, as only root can make one
        kept.push_back(make("capyclub-" + dead + "-n0b0dy", true));
        ASSERT_EQ(::chown(kept.back().c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(capy::RemoveDeadRunLeftovers(tmp), static_cast<int>(gone.size()));
    for (const fs::path& p : gone) EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << p;
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
    EXPECT_TRUE(fs::exists(tmp / ("capyclub-" + live + "-Zz9Yy8") / "store.db"));
}

// Each headless run gets a store of its own, never a file an earlier run of the same pid left.
TEST_F(StorePaths, TemporaryStoresArePrivateAndGoWithTheirRun) {
    capy::AppOptions o;
    o.headless = true;
    o.noRender = true;
    const fs::path stale = fs::temp_directory_path() / ("capyclub-" + std::to_string(::getpid()) + "-0.db");
    {
        eng::KeyValueStore earlier(stale);
        earlier.SetInt("EarlierRun", 1);
        ASSERT_TRUE(earlier.Save());
    }
    fs::path first, second;
    {
        capy::GameHost a(o, capy::HostMode::Headless, {});
        capy::GameHost b(o, capy::HostMode::Headless, {});
        first = a.storePath();
        second = b.storePath();
        EXPECT_NE(first.parent_path(), second.parent_path());
        EXPECT_FALSE(a.store().HasKey("EarlierRun"));
        EXPECT_FALSE(b.store().HasKey("EarlierRun"));
        EXPECT_TRUE(a.store().persistent());
        struct stat st {};
        ASSERT_EQ(::stat(first.parent_path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        a.store().SetInt("k", 1);
        EXPECT_TRUE(a.Shutdown());
    }
    EXPECT_FALSE(fs::exists(first.parent_path()));
    EXPECT_FALSE(fs::exists(second.parent_path()));
    EXPECT_FALSE(fs::exists(stale)) << "a dead run's file with this pid is cleaned up";
    std::error_code ec;
    for (const char* side : {"", "-wal", "-shm"}) fs::remove(stale.string() + side, ec);
}

}  // namespace
}  // namespace apptest
