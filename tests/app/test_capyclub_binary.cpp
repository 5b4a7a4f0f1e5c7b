// The built capyclub, run as a process: what the README's first command does on a headless machine.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/music_scene.h"
#include "music/performance_code.h"
#include "tests/app/app_fixture.h"

namespace apptest {
namespace {

// An exit code of -1 means that no normal exit was seen, which a real exit status, 0 to 255,
// cannot be mistaken for.
struct ProcessRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // stdout
};

// Runs the binary through the shell. `prefix` stands before the quoted program path and carries
// environment settings; `args` is pasted in as it is, so callers quote paths that may hold spaces.
// stderr is dropped, which leaves only stdout in `lines`.
ProcessRun Capyclub(const std::string& prefix, const std::string& args) {
    ProcessRun r;
    const std::string cmd = prefix + "'" + CapyclubPath() + "' " + args + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // Called after the output is read to its end, so the process cannot block on a full pipe while
    // pclose waits for it.
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(out);
    // A final newline does not produce an extra empty line, so lines.back() is the last line
    // printed.
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

class CapyclubBinary : public AppTest {};

TEST_F(CapyclubBinary, HeadlessRunEndsWithAJsonLine) {
    ASSERT_TRUE(std::filesystem::exists(CapyclubPath())) << CapyclubPath();
    const ProcessRun r = Capyclub("", "--headless --frames 30 --no-render --seed 5");
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_FALSE(r.lines.empty());
    // The false argument turns off exceptions: text that is not JSON comes back as a discarded
    // value, and the assertion below can print the line.
    const auto j = nlohmann::json::parse(r.lines.back(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.lines.back();
    EXPECT_EQ(j["frames"], 30);
    EXPECT_EQ(j["seed"], 5);
    EXPECT_EQ(j["result"], "running");
}

TEST_F(CapyclubBinary, ThePuzzleNamesTheSolversCountsOnlyWhenTheSolverPlays) {
    for (const bool autoplay : {false, true}) {
        SCOPED_TRACE(autoplay);
        const ProcessRun r = Capyclub(
            "", std::string("--headless --scene 3 --frames 120 --no-render") + (autoplay ? " --autoplay" : ""));
        ASSERT_EQ(r.exitCode, 0);
        ASSERT_FALSE(r.lines.empty());
        const auto j = nlohmann::json::parse(r.lines.back(), nullptr, false);
        ASSERT_TRUE(j.is_object()) << r.lines.back();
        // 120 frames at 60 a second make 2 s, and 1.9 leaves a little slack. A missing member
        // reads as 0.0 and fails the check.
        EXPECT_GT(j.value("time_used", 0.0), 1.9) << "the level clock ran 2 s";
        // Checked in both directions: the members must be there with the solver and absent without
        // it.
        for (const char* member : {"mode", "tile_taps", "tools_used", "videos"})
            EXPECT_EQ(j.contains(member), autoplay) << member;
        if (autoplay) {
            EXPECT_EQ(j["mode"], "videos");
        }
    }
}

TEST_F(CapyclubBinary, WithoutADisplayItSaysSoAndRunsHeadless) {
    const std::string shot = TempPath("fallback.png");
    // Both display variables are removed, so the test behaves the same on a desktop. --headless is
    // left out on purpose: the fallback has to choose it.
    const ProcessRun r =
        Capyclub("env -u DISPLAY -u WAYLAND_DISPLAY ", "--frames 5 --screenshot '" + shot + "'");
    EXPECT_EQ(r.exitCode, 0);
    // The notice and the JSON result must be separate lines, the first and the last of the output.
    ASSERT_GE(r.lines.size(), 2u);
    EXPECT_EQ(r.lines.front().rfind("no display: running headless", 0), 0u) << r.lines.front();
    const auto j = nlohmann::json::parse(r.lines.back(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.lines.back();
    EXPECT_EQ(j["screenshot"], shot);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

// Without the assets folder no level can be dealt: the run is an error, not a won level.
TEST_F(CapyclubBinary, WithoutAssetsTheLevelIsAnErrorAndTheExitStatusSaysSo) {
    const std::string empty = TempPath("no-assets");
    std::filesystem::create_directories(empty);
    const ProcessRun r = Capyclub("env CAPY_ASSETS='" + empty + "' ",
                                  "--headless --autoplay --scene 3 --frames 600 --no-render --seed 1");
    // Status 3 sets a failed level apart from 1, a failed export, and 2, bad options.
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_FALSE(r.lines.empty());
    const auto j = nlohmann::json::parse(r.lines.back(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.lines.back();
    EXPECT_EQ(j["result"], "error");
    EXPECT_EQ(j["tickets"], 10) << "nothing paid";
    EXPECT_NE(j["error"].get<std::string>().find("Levels/level_01"), std::string::npos) << j.dump();
    // The run must stop on the error and not play out its 600 frames.
    EXPECT_LT(j["frames"].get<int>(), 600);
}

// A share code played with --export-wav: the WAV replaces an earlier export at that path, and an
// export that cannot be made (no folder, no music sets) fails the run with status 1 and "wav":null.
TEST_F(CapyclubBinary, AnExportThatCannotBeWrittenFailsTheRun) {
    capy::PerformanceRecording take;
    take.totalRecordTime = 1.0f;
    take.events = {{0.2f, "capy1", "1", capy::PerformanceRecorder::EventType::PlaceMusicBox, 0}};
    const std::string code = capy::EncodePerformanceCode(take, capy::MusicStagePerformerIds());
    // The trailing space lets each run below append its own --export-wav.
    const std::string run = "--headless --no-render --frames 300 --seed 2 --replay-code " + code + " ";

    const std::string file = TempPath("take.wav");
    {
        // The inner block closes the stream, so the old content is on disk before the binary
        // starts.
        std::ofstream earlier(file, std::ios::binary);
        earlier << "an earlier export, longer than a second of sound would never be";
    }
    const ProcessRun ok = Capyclub("", run + "--export-wav '" + file + "'");
    EXPECT_EQ(ok.exitCode, 0);
    ASSERT_FALSE(ok.lines.empty());
    const auto written = nlohmann::json::parse(ok.lines.back(), nullptr, false);
    EXPECT_EQ(written["wav"], file) << ok.lines.back();
    // 44 header bytes plus 44100 samples of 4 bytes (two channels of 2 bytes) make 176444. The
    // earlier text would add to that if the export were appended.
    EXPECT_EQ(std::filesystem::file_size(file), 44u + 44100u * 4u) << "one second, 16-bit stereo";

    const std::string empty = TempPath("no-assets");
    std::filesystem::create_directories(empty);
    // The first case has sound but nowhere to write it; the second has a usable path but no sounds
    // to render.
    const struct {
        const char* name;
        std::string env;
        std::string wav;
    } cases[] = {
        {"a missing folder", "", TempPath("no such folder/take.wav")},
        {"no music sets", "env CAPY_ASSETS='" + empty + "' ", TempPath("silent.wav")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProcessRun r = Capyclub(c.env, run + "--export-wav '" + c.wav + "'");
        EXPECT_EQ(r.exitCode, 1);
        ASSERT_FALSE(r.lines.empty());
        const auto j = nlohmann::json::parse(r.lines.back(), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << r.lines.back();
        EXPECT_TRUE(j["wav"].is_null()) << r.lines.back();
        // No --scene is passed: the share code itself brings the run to scene 2.
        EXPECT_EQ(j["scene"], 2);
        // A failed export leaves nothing behind, not even an empty file.
        EXPECT_FALSE(std::filesystem::exists(c.wav));
    }
}

TEST_F(CapyclubBinary, BadOptionsExitTwo) {
    const ProcessRun r = Capyclub("", "--headless --level nine");
    EXPECT_EQ(r.exitCode, 2);
    // A refused command line prints no JSON line, so stdout stays empty.
    EXPECT_TRUE(r.lines.empty());
}

// The dynamic loader's own log (LD_DEBUG) names every shared object the run loaded.
std::string LoaderLog(const std::string& prefix) {
    namespace fs = std::filesystem;
    const fs::path base(prefix);
    std::string all;
    for (const auto& e : fs::directory_iterator(base.parent_path())) {
        // The loader adds a dot and the process id to the name it is given, so "ld-quiet" becomes
        // something like "ld-quiet.4711". Matching the name with its dot picks those files, and
        // the logs of several processes are joined.
        if (e.path().filename().string().rfind(base.filename().string() + ".", 0) != 0) continue;
        std::ifstream in(e.path());
        all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

TEST_F(CapyclubBinary, TheImageAndFontLibrariesAreLoadedOnlyForDrawing) {
    for (const bool draw : {false, true}) {
        SCOPED_TRACE(draw);
        // Each run logs under its own name, as both share the test's folder and the drawing run
        // must not find the quiet run's log.
        const std::string log = TempPath(draw ? "ld-draw" : "ld-quiet");
        const std::string args = draw ? "--headless --frames 2 --screenshot '" + TempPath("drawn.png") + "'"
                                      : "--headless --frames 2 --no-render";
        const ProcessRun r = Capyclub("LD_DEBUG=files LD_DEBUG_OUTPUT='" + log + "' ", args);
        ASSERT_EQ(r.exitCode, 0);
        const std::string loaded = LoaderLog(log);
        // SDL2 itself is loaded in both runs. Finding it first proves that the log was read; with
        // an empty log the quiet run would pass the two checks below without showing anything.
        ASSERT_NE(loaded.find("libSDL2-2.0"), std::string::npos) << "no loader log";
        EXPECT_EQ(loaded.find("libSDL2_image") != std::string::npos, draw);
        EXPECT_EQ(loaded.find("libSDL2_ttf") != std::string::npos, draw);
        if (draw) {
            EXPECT_TRUE(std::filesystem::exists(TempPath("drawn.png")));
        }
    }
}

}  // namespace
}  // namespace apptest
