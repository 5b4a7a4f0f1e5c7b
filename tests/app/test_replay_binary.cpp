// A run recorded by one capyclub process replays in another: nothing of the game's state depends
// on where memory lies or on the time of day, so the second process ends in the same state.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// Runs capyclub with `args`; its exit status (128 + the signal when it died of one), and what it
// wrote on stderr in `err`.
int RunCapyclubErr(const std::string& args, std::string& err) {
    std::string cmd = "'";
    cmd.append(CapyclubPath()).append("' ").append(args).append(" 2>&1 >/dev/null");
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) err.append(buf, n);
    const int status = ::pclose(p);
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

// A hand-edited recording with a field of the wrong type is refused, naming the field, with the
// status of a file that cannot be read (it used to end the process with an uncaught exception).
TEST_F(ReplayBinary, AFieldOfTheWrongTypeIsRefusedWithAClearMessage) {
    const std::string file = TempPath("edited.json");
    std::ofstream(file)
        << R"({"format":"capyclub-replay","version":1,"seed":1,"level":1,"level_given":"yes",)"
           R"("channel":0,"frames":1,"hashes":"00","events":[],"final":{"hash":"00"}})";
    std::string err;
    EXPECT_EQ(RunCapyclubErr("--replay '" + file + "' --no-render", err), 2) << err;
    EXPECT_NE(err.find("capyclub: " + file + ": \"level_given\" is not true or false"), std::string::npos)
        << err;
}

// Paths come from the command line as bytes: one that is not UTF-8 still gets its summary line
// (the bytes shown as U+FFFD) and its recording, which replays.
TEST_F(ReplayBinary, ARecordingPathThatIsNotUtf8StillEndsWithItsSummary) {
    const std::string file = TempPath("run\xff.json");
    nlohmann::json recorded, replayed;
    ASSERT_EQ(RunCapyclub("--headless --level 1 --frames 30 --no-render --record '" + file + "'", recorded),
              0);
    ASSERT_TRUE(recorded.is_object()) << "no summary line";
    EXPECT_EQ(recorded["recording"], TempPath("run\uFFFD.json"));
    EXPECT_EQ(RunCapyclub("--replay '" + file + "' --no-render", replayed), 0) << replayed.dump();
    EXPECT_EQ(replayed["replay"], "same");
}

}  // namespace
}  // namespace apptest
