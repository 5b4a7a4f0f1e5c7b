// A run recorded by one capyclub process replays in another: nothing of the game's state depends
// on where memory lies or on the time of day, so the second process ends in the same state.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

// Runs capyclub with `args`; its exit status and the last line of its output.
int RunCapyclub(const std::string& args, nlohmann::json& last) {
    // Appended, not "'" + a temporary: GCC 12 -O3 warns falsely (-Wrestrict) on that.
    std::string cmd(1, '\'');
    cmd += CapyclubPath();
    cmd += "' " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    const size_t start = out.find_last_of('\n', out.size() >= 2 ? out.size() - 2 : 0);
    last = nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ReplayBinary : public AppTest {};

TEST_F(ReplayBinary, ARecordingReplaysInAnotherProcess) {
    ASSERT_TRUE(std::filesystem::exists(CapyclubPath())) << CapyclubPath();
    const std::string file = TempPath("level2.json");
    nlohmann::json recorded, replayed;
    ASSERT_EQ(
        RunCapyclub("--headless --autoplay --level 2 --seed 3 --no-render --record '" + file + "'", recorded),
        0);
    ASSERT_EQ(recorded["recording"], file) << recorded.dump();
    ASSERT_EQ(recorded["result"], "victory") << recorded.dump();
    EXPECT_EQ(RunCapyclub("--replay '" + file + "' --no-render", replayed), 0) << replayed.dump();
    EXPECT_EQ(replayed["replay"], "same") << replayed.dump();
    EXPECT_EQ(replayed["frames"], recorded["frames"]);
    EXPECT_EQ(replayed["time_left"], recorded["time_left"]);
}

}  // namespace
}  // namespace apptest
