// The real capyclub killed at every commit of its store, as a phone kills an app without warning:
// after each kill the save file holds the state before a player action or the state after it,
// never part of one. A preloaded shim (tests/shim/commit_kill_shim.c) SIGKILLs the game just before
// its Nth commit, for N = 1, 2, ... until a run ends on its own; a kill just after commit N leaves
// the same file as one just before commit N + 1.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/storage/key_value_store.h"
#include "tests/app/app_fixture.h"

extern char** environ;

namespace apptest {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxCommits = 40;  // a run that commits more often than this is a fault of its own

struct GameRun {
    bool killed = false;
    int exitCode = -1;
    std::string lastLine;  // of stdout
};

// capyclub with `args`, preloaded with the shim, killed at commit `killAt` (0: never).
GameRun RunGame(const std::vector<std::string>& args, int killAt, const std::string& out,
                const std::string& commitLog = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.rfind("LD_PRELOAD=", 0) == 0 || v.rfind("CAPY_KILL_AT_COMMIT=", 0) == 0 ||
            v.rfind("CAPY_COMMIT_LOG=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back(std::string("LD_PRELOAD=") + CAPY_COMMIT_KILL_SHIM);
    env.push_back("CAPY_KILL_AT_COMMIT=" + std::to_string(killAt));
    env.push_back("CAPY_COMMIT_LOG=" + commitLog);
    // A sanitizer build wants its runtime first among the libraries; the shim comes before it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                  "verify_asan_link_order=0");

    const std::string exe = CapyclubPath();
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    GameRun r;
    const int rc = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return r;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return r;
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) r.lastLine = line;
    return r;
}

// The "GameData" record of a store file, opened as the next start of the game would open it.
nlohmann::json StoredGameData(const std::string& file) {
    eng::KeyValueStore store{fs::path(file)};
    const std::string text = store.GetString("GameData");
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

void CopyStore(const std::string& from, const std::string& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(to + suffix);
        if (fs::exists(from + suffix)) fs::copy_file(from + suffix, to + suffix);
    }
}

class KillAtCommit : public AppTest {
  protected:
    // A save file made by a short run of the game, then given `tickets` (and no capybaras).
    std::string SeedStore(int tickets) {
        const std::string seed = TempPath("seed.db");
        const GameRun made =
            RunGame({"--headless", "--scene", "1", "--frames", "2", "--no-render", "--store", seed}, 0,
                    TempPath("seed.out"));
        EXPECT_EQ(made.exitCode, 0) << made.lastLine;
        {
            eng::KeyValueStore store{fs::path(seed)};
            auto game = nlohmann::json::parse(store.GetString("GameData"), nullptr, false);
            EXPECT_TRUE(game.is_object()) << store.GetString("GameData");
            game["ticket"] = tickets;
            game["capybaras"] = nlohmann::json::array();
            store.SetString("GameData", game.dump());
            EXPECT_TRUE(store.Save());
        }
        return seed;
    }

    // Runs the game from `seed` killed at commit 1, 2, ... and hands each store left behind to
    // `check`; then runs it to its end and returns that run's store.
    std::string KillAtEveryCommit(const std::string& seed, const std::vector<std::string>& args,
                                  const std::function<void(const nlohmann::json&)>& check) {
        const std::string store = TempPath("run.db");
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--store", store});
        for (int n = 1; n <= kMaxCommits; ++n) {
            CopyStore(seed, store);
            const GameRun r = RunGame(full, n, TempPath("run.out"));
            if (!r.killed) {
                EXPECT_EQ(r.exitCode, 0) << "commit " << n << ": " << r.lastLine;
                EXPECT_GT(n, 1) << "no commit was seen: the shim is not hooked into the store";
                lastLine = r.lastLine;
                return store;
            }
            SCOPED_TRACE("killed before commit " + std::to_string(n));
            check(StoredGameData(store));
        }
        ADD_FAILURE() << "the run was still committing after " << kMaxCommits << " commits";
        return store;
    }

    std::string lastLine;  // the summary of the run that ended on its own
};

TEST_F(KillAtCommit, ADrawLeavesTheTicketsAndTheCardBothSpentAndWonOrNeither) {
    ASSERT_TRUE(fs::exists(CAPY_COMMIT_KILL_SHIM)) << CAPY_COMMIT_KILL_SHIM;
    const std::string seed = SeedStore(800);
    std::set<std::string> seen;
    const std::string store = KillAtEveryCommit(
        seed, {"--headless", "--scene", "1", "--autoplay", "--no-render", "--seed", "3"},
        [&](const nlohmann::json& game) {
            ASSERT_TRUE(game.is_object()) << "the seed's records are never lost";
            const int tickets = game["ticket"];
            const size_t cards = game["capybaras"].size();
            EXPECT_TRUE((tickets == 800 && cards == 0) || (tickets == 400 && cards == 1)) << game.dump();
            seen.insert(game.dump());
        });
    const nlohmann::json end = StoredGameData(store);
    EXPECT_EQ(end["ticket"], 400) << end.dump();
    ASSERT_EQ(end["capybaras"].size(), 1u);
    const auto summary = nlohmann::json::parse(lastLine, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << lastLine;
    EXPECT_EQ(summary["drawn"], end["capybaras"][0]);
    // One of the kills fell before the draw's commit (the last run shows the state after it).
    EXPECT_TRUE(seen.count(StoredGameData(seed).dump())) << "no kill before the draw";
}

TEST_F(KillAtCommit, AWonLevelLeavesTheNextLevelAndItsRewardBothStoredOrNeither) {
    ASSERT_TRUE(fs::exists(CAPY_COMMIT_KILL_SHIM)) << CAPY_COMMIT_KILL_SHIM;
    constexpr int kStart = 10;
    const std::string seed = SeedStore(kStart);
    std::set<int> levels;
    const std::string store = KillAtEveryCommit(
        seed, {"--headless", "--scene", "3", "--autoplay", "--no-render", "--seed", "1"},
        [&](const nlohmann::json& game) {
            ASSERT_TRUE(game.is_object()) << "the seed's records are never lost";
            const int level = game["currentLevel"];
            const int won = game["ticket"].get<int>() - kStart;
            levels.insert(level);
            if (level == 1) {
                EXPECT_EQ(won, 0) << "not advanced, not paid: " << game.dump();
            } else {
                EXPECT_EQ(level, 2) << game.dump();
                // The reward by time left, and maybe its doubling video on top.
                EXPECT_TRUE(won == 400 || won == 600 || won == 800 || won == 1200 || won == 1600)
                    << "advanced, so paid: " << game.dump();
            }
        });
    const auto summary = nlohmann::json::parse(lastLine, nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << lastLine;
    EXPECT_EQ(summary["result"], "victory");
    const nlohmann::json end = StoredGameData(store);
    EXPECT_EQ(end["currentLevel"], 2) << end.dump();
    EXPECT_GT(end["ticket"].get<int>(), kStart);
    EXPECT_TRUE(levels.count(1)) << "a kill before the victory";
}

}  // namespace
}  // namespace apptest
