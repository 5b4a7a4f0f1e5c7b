// The level lab: its verdict on a set of results (which levels are unproven, where the curve
// breaks), its CSV, and a small real run (two levels, two seeds, both modes, in child processes)
// that writes the CSV and the chart and exits 0.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "game/lab_chart.h"
#include "game/lab_shard.h"
#include "game/level_lab.h"
#include "tests/game/game_fixture.h"

namespace gametest {
namespace {

using capy::LabLevel;
using capy::LabResult;

// `won` of `games` games of `level` in `mode`.
void Add(std::vector<LabResult>& results, int level, const char* mode, int won, int games) {
    // Seeds run from 1 and the first `won` of them are the victories, so 3 of 4 gives wins for
    // seeds 1 to 3 and a defeat for seed 4. Times grow by 10 per seed, which makes medians easy to
    // work out by hand.
    for (int s = 1; s <= games; ++s) {
        LabResult r;
        r.game = {level, static_cast<uint32_t>(s), mode};
        r.result = s <= won ? "victory" : "defeat";
        r.timeUsed = 10.0 * s;
        results.push_back(r);
    }
}

// Levels are numbered from 1 without gaps, matching the numbers the tests pass to Add.
std::vector<LabLevel> Levels(int n) {
    std::vector<LabLevel> levels;
    for (int i = 1; i <= n; ++i) levels.push_back({i, 3 * i, i, 0.0f});
    return levels;
}

TEST(LevelLab, JudgesProofAndCurve) {
    struct Case {
        const char* name;
        std::vector<int> freeWon;                  // of 20 games, per level from level 1
        std::vector<int> videosWon;                // of 20 games
        std::vector<std::string> unproven, curve;  // the start of each line
    };
    // One game of 20 is 5 points. In the third case level 8 wins 95 % against 90 % for level 6 and
    // is reported, while level 7, also at 95 %, is not, since level 5 has 100 %. In the last case
    // the fall from 100 to 50 at level 5 is allowed, but the one from 50 to 30 at level 7 is
    // reported as -20.
    const std::vector<Case> cases = {
        {"a steady curve", {20, 20, 20, 20, 20, 19, 18, 16}, {20, 20, 20, 20, 20, 20, 20, 19}, {}, {}},
        {"19 of 20 with videos is 95 %, 18 is not",
         {20, 20, 20},
         {20, 19, 18},
         {"level 3: won with videos in 18 of 20 games"},
         {}},
        {"easier than two before",
         {20, 20, 20, 20, 20, 18, 19, 19},
         {20, 20, 20, 20, 20, 20, 20, 20},
         {},
         {"level 8 is easier than level 6"}},
        {"a step of more than 15 points after level 5 only",
         {20, 20, 20, 20, 10, 10, 6, 6},
         {20, 20, 20, 20, 20, 20, 20, 20},
         {},
         {"level 7 steps -20 points"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LabResult> results;
        // Both modes go into one list; the mode string alone tells Judge which games belong
        // together.
        for (size_t i = 0; i < c.freeWon.size(); ++i)
            Add(results, static_cast<int>(i) + 1, "free", c.freeWon[i], 20);
        for (size_t i = 0; i < c.videosWon.size(); ++i)
            Add(results, static_cast<int>(i) + 1, "videos", c.videosWon[i], 20);
        const capy::LabVerdict v = capy::Judge(Levels(static_cast<int>(c.freeWon.size())), results);
        ASSERT_EQ(v.unproven.size(), c.unproven.size());
        // rfind from position 0 matches only at the start, so this is a prefix test and the rest
        // of the line may change freely.
        for (size_t i = 0; i < c.unproven.size(); ++i)
            EXPECT_EQ(v.unproven[i].rfind(c.unproven[i], 0), 0u) << v.unproven[i];
        ASSERT_EQ(v.curve.size(), c.curve.size()) << (v.curve.empty() ? "" : v.curve[0]);
        for (size_t i = 0; i < c.curve.size(); ++i)
            EXPECT_EQ(v.curve[i].rfind(c.curve[i], 0), 0u) << v.curve[i];
    }
}

TEST(LevelLab, SummaryAndCsvOfOneLevel) {
    std::vector<LabResult> results;
    Add(results, 4, "free", 3, 4);  // times 10, 20, 30, 40
    results[1].toolsUsed = 2;
    results[2].videos = 1;
    // The median of 10, 20, 30 and 40 is 25, so the lost game's time counts too; over the
    // victories alone it would be 20. Two tools over four games give a mean of 0.5.
    const capy::LabSummary s = capy::Summarize(results, 4, "free");
    EXPECT_EQ(s.games, 4);
    EXPECT_EQ(s.won, 3);
    EXPECT_DOUBLE_EQ(s.WinRate(), 75.0);
    EXPECT_DOUBLE_EQ(s.medianTimeUsed, 25.0);
    EXPECT_DOUBLE_EQ(s.meanToolsUsed, 0.5);
    // A mode without games gives an empty summary rather than the figures of the other mode.
    EXPECT_EQ(capy::Summarize(results, 4, "videos").games, 0);
    const std::string csv = capy::LabCsv(results);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "level,seed,mode,result,taps,time_used,tools_used,videos");
    // The newline in front ties the match to the start of a row. results[1] is seed 2, hence its
    // time of 20.00 and its two tools.
    EXPECT_NE(csv.find("\n4,2,free,victory,0,20.00,2,0\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\n4,4,free,defeat,0,40.00,0,0\n"), std::string::npos) << csv;
}

TEST(LevelLabShards, EveryGameInExactlyOneShardAndTheJobIndexNamesIt) {
    std::vector<capy::LabGame> games;
    // The seeds 0 to 10 are unique and serve as the games' identities, while i / 4 spreads the
    // games over levels 1 to 3.
    for (int i = 0; i < 11; ++i) games.push_back({1 + i / 4, static_cast<uint32_t>(i), "free"});
    std::vector<uint32_t> seen;
    for (int k = 1; k <= 3; ++k) {
        const std::vector<capy::LabGame> part = capy::GamesOfShard(games, k, 3);
        EXPECT_GE(part.size(), 3u);
        for (const capy::LabGame& g : part) seen.push_back(g.seed);
    }
    // The order across shards does not matter. Once sorted, the seeds must be exactly 0 to 10: a
    // lost game would change the count, and one dealt twice in place of another would break the
    // sequence.
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), games.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i);

    struct Case {
        const char *k8s, *slurmId, *slurmMin;
        int shard;  // 0: refused
        const char* error;
    };
    // Shards count from 1. The Kubernetes index counts from 0, so "3" is shard 4 and "4" would be
    // shard 5 of 4. The Slurm id is taken relative to its minimum, or to 0 when none is given: 4
    // with minimum 1 is shard 4, and 0 with minimum 1 lies below the range.
    const std::vector<Case> cases = {
        {"0", nullptr, nullptr, 1, ""},
        {"3", "9", "1", 4, ""},  // Kubernetes first
        {nullptr, "4", "1", 4, ""},
        {nullptr, "0", nullptr, 1, ""},
        {"4", nullptr, nullptr, 0, "names shard 5, but --shard says there are 4"},
        {nullptr, "0", "1", 0, "not a job index"},
        {"x1", nullptr, nullptr, 0, "'x1', not a job index"},
        {nullptr, nullptr, nullptr, 0, "needs a job index"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<int> shard = capy::ShardFromJobIndex(4, c.k8s, c.slurmId, c.slurmMin, error);
        EXPECT_EQ(shard.value_or(0), c.shard)
            << (c.k8s ? c.k8s : "-") << " " << (c.slurmId ? c.slurmId : "-");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(LevelLabShards, ReadsBackTheCsvItWritesAndRefusesOtherRows) {
    std::vector<LabResult> results;
    Add(results, 4, "free", 2, 3);
    results[1].toolsUsed = 2;
    results[2].videos = 3;
    results[2].taps = 41;
    std::vector<LabResult> read;
    std::string error;
    ASSERT_TRUE(capy::ParseLabCsv(capy::LabCsv(results), read, error)) << error;
    // The comparison is made on the text, so it covers what the CSV holds, with times at the two
    // decimals it writes.
    EXPECT_EQ(capy::LabCsv(read), capy::LabCsv(results));

    const std::string header = "level,seed,mode,result,taps,time_used,tools_used,videos\n";
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"", "empty"},
             {"level,seed\n", "line 1 is not the lab's header"},
             {header + "4,1,free,victory,3,12.50,0\n", "line 2 is not a lab row"},
             {header + "4,1,hard,victory,3,12.50,0,0\n", "line 2"},
             {header + "4,1,free,won,3,12.50,0,0\n", "line 2"},
             {header + "0,1,free,victory,3,12.50,0,0\n", "line 2"},
             {header + "4,1,free,victory,3,-1,0,0\n", "line 2"},
             {header + "4,1,free,victory,3,12.5x,0,0\n", "line 2"}}) {
        std::vector<LabResult> none;
        std::string why;
        EXPECT_FALSE(capy::ParseLabCsv(text, none, why)) << text;
        EXPECT_NE(why.find(message), std::string::npos) << why;
    }
}

// Adds nothing to GameTest but a suite name of its own for the tests that call RunLab.
class LevelLabRun : public GameTest {};

// Two shards played apart and merged give the same CSV as one run of every game; a missing shard
// stops the merge.
TEST_F(LevelLabRun, ShardsMergeIntoTheRunOfOneMachine) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    const fs::path dir = fs::path(TempPath("lab-shards")).parent_path() / "lab-shards";
    fs::create_directories(dir / "whole");
    fs::create_directories(dir / "shards");
    // RunLab writes its files into the working directory, which belongs to the whole process, so
    // it is switched just for the call and put back. The options are taken by value, which lets
    // `shard` and `merge` be reused below without the fields set here.
    const auto run = [&](const fs::path& where, capy::AppOptions o, std::string& out) {
        o.lab = true;
        o.labMode = "videos";
        o.labFirstLevel = 1;
        o.labLastLevel = 2;
        o.labSeeds = 2;
        o.labJobs = 2;
        fs::current_path(where);
        std::ostringstream so, se;
        const int code = capy::RunLab(o, capy::InstalledGameHooks(), so, se);
        fs::current_path(before);
        out = so.str() + se.str();
        return code;
    };
    const auto read = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    std::string out;
    ASSERT_EQ(run(dir / "whole", {}, out), 0) << out;
    capy::AppOptions shard;
    shard.labShards = 2;
    // The second shard is played first, so the merge below finds a gap at shard 1. One mode, two
    // levels and two seeds make 4 games, 2 for each shard.
    shard.labShard = 2;
    ASSERT_EQ(run(dir / "shards", shard, out), 0) << out;
    EXPECT_NE(out.find("shard 2 of 2: 2 games"), std::string::npos) << out;

    capy::AppOptions merge;
    merge.labMerge = (dir / "shards").string();
    EXPECT_EQ(run(dir, merge, out), 2);
    EXPECT_NE(out.find("capyclub-lab-1-of-2.csv is missing"), std::string::npos) << out;

    shard.labShard = 1;
    ASSERT_EQ(run(dir / "shards", shard, out), 0) << out;
    ASSERT_EQ(run(dir, merge, out), 0) << out;
    EXPECT_NE(out.find("4 games merged from 2 shards"), std::string::npos) << out;
    EXPECT_NE(out.find("every level is won with videos"), std::string::npos) << out;
    const std::string whole = read(dir / "whole" / capy::kLabCsv);
    // Five line ends: the header and 4 games, the last row being terminated too.
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 5);
    // Equal text means equal row order as well, although the shards were played in reverse.
    EXPECT_EQ(read(dir / capy::kLabCsv), whole);
    EXPECT_TRUE(fs::exists(dir / capy::kLabChart));
}

// No mode is set here, so both are played, unlike in the shard test: 2 levels, 2 modes and 2 seeds
// make the 8 games that the progress line counts.
TEST_F(LevelLabRun, PlaysEveryGameInItsOwnProcessAndWritesItsFiles) {
    const std::filesystem::path before = std::filesystem::current_path();
    // The file name is only a means to get the folder: TempPath creates it, and its parent is
    // where the lab's files will land.
    const std::filesystem::path dir = std::filesystem::path(TempPath("lab")).parent_path();
    std::filesystem::current_path(dir);
    capy::AppOptions o;
    o.lab = true;
    o.labFirstLevel = 1;
    o.labLastLevel = 2;
    o.labSeeds = 2;
    o.labJobs = 2;
    std::ostringstream out, err;
    const int code = capy::RunLab(o, capy::InstalledGameHooks(), out, err);
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and the
    // process would stay in a folder that the fixture deletes.
    std::filesystem::current_path(before);

    EXPECT_EQ(code, 0) << out.str() << err.str();
    std::ifstream csv(dir / capy::kLabCsv);
    std::vector<std::string> rows;
    for (std::string line; std::getline(csv, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 9u);  // the header and 2 levels x 2 modes x 2 seeds
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_NE(rows[i].find(",victory,"), std::string::npos) << rows[i];
    // The first data row is level 1, seed 1, free, whichever of the two parallel jobs finishes
    // first.
    EXPECT_EQ(rows[1].rfind("1,1,free,victory,", 0), 0u) << rows[1];
    EXPECT_NE(out.str().find("every level is won with videos"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("[lab] 8/8 games"), std::string::npos) << err.str();

    SDL_Surface* chart = IMG_Load((dir / capy::kLabChart).string().c_str());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->w, capy::kLabChartWidth);
    EXPECT_EQ(chart->h, capy::kLabChartHeight);
    SDL_FreeSurface(chart);
}

// Refusal gives exit code 2, the same as a merge with a missing shard, and the message on the
// error stream names the first level asked for.
TEST_F(LevelLabRun, ALevelRangePastTheLastLevelIsRefused) {
    capy::AppOptions o;
    o.lab = true;
    o.labFirstLevel = 9000;
    o.labLastLevel = 9001;
    std::ostringstream out, err;
    EXPECT_EQ(capy::RunLab(o, capy::InstalledGameHooks(), out, err), 2);
    EXPECT_NE(err.str().find("--levels starts at 9000"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace gametest
