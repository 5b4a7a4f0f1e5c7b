/*
 * Checks command-line handling at two depths. The table tests feed word lists to ParseAppOptions
 * and compare either the whole set of options or a piece of the error text; a further test asks
 * AppOptions for the values it falls back to when an option was not given. The AppMain tests run
 * the program's entry function inside the test process, with string streams in place of stdout and
 * stderr, and check the exit code and which stream got the text.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_main.h"
#include "app/app_options.h"

namespace {

using capy::AppOptions;
using capy::ParseAppOptions;

// The views point into the strings of `words`, so that vector must outlive the parse. The callers
// below pass entries of their case tables, which live to the end of the test.
std::vector<std::string_view> Args(const std::vector<std::string>& words) {
    return {words.begin(), words.end()};
}

struct GoodCase {
    std::vector<std::string> args;
    AppOptions expected;
};

// Starts from the defaults and applies one edit, so a case names only the fields its command line
// changes. The others are then expected at their defaults, which also catches an option that sets
// a field it should leave alone.
AppOptions With(auto&& edit) {
    AppOptions o;
    edit(o);
    return o;
}

TEST(AppOptions, GoodCommandLines) {
    const std::vector<GoodCase> cases = {
        {{}, AppOptions{}},
        {{"--headless", "--autoplay", "--no-render"},
         With([](AppOptions& o) { o.headless = o.autoplay = o.noRender = true; })},
        {{"--level", "7", "--seed", "42", "--frames", "300"}, With([](AppOptions& o) {
             o.level = 7;
             o.seed = 42u;
             o.frames = 300;
         })},
        {{"--level=12", "--seed=4294967295", "--frames=1"}, With([](AppOptions& o) {
             o.level = 12;
             // The largest 32-bit value; the bad command lines below try 4294967296, one more, and
             // expect it to be refused.
             o.seed = 4294967295u;
             o.frames = 1;
         })},
        {{"--seed", "0"}, With([](AppOptions& o) { o.seed = 0u; })},
        {{"--screenshot", "out/Shot.PNG", "--store", "my save.db"}, With([](AppOptions& o) {
             // The .png ending is accepted in capitals and the path keeps its spelling; the store
             // name keeps its space, since each word arrives whole.
             o.screenshot = "out/Shot.PNG";
             o.store = "my save.db";
         })},
        // A later copy of an option wins.
        {{"--level", "2", "--level", "5"}, With([](AppOptions& o) { o.level = 5; })},
        {{"-h"}, With([](AppOptions& o) { o.help = true; })},
        {{"--version"}, With([](AppOptions& o) { o.version = true; })},
        {{"--scene", "0"}, With([](AppOptions& o) { o.scene = 0; })},
        {{"--scene=3", "--log-level", "info"}, With([](AppOptions& o) {
             o.scene = 3;
             o.logLevel = eng::LogLevel::Info;
         })},
        {{"--log-level=error"}, With([](AppOptions& o) { o.logLevel = eng::LogLevel::Error; })},
        {{"--channel", "0"}, With([](AppOptions& o) { o.channel = 0; })},
        {{"--channel=5", "--store-script", "stores/huawei fails.json"}, With([](AppOptions& o) {
             o.channel = 5;
             o.storeScript = "stores/huawei fails.json";
         })},
        {{"--autoplay=free"}, With([](AppOptions& o) {
             // A mode after "=" switches autoplay on as well as choosing the solver. The next row
             // gives a mode and then a bare --autoplay, and expects the mode back at its default:
             // the later copy replaces the earlier one entirely.
             o.autoplay = true;
             o.solverMode = "free";
         })},
        {{"--autoplay=videos", "--autoplay"}, With([](AppOptions& o) { o.autoplay = true; })},
        {{"--lab", "--levels", "3-12", "--seeds=5", "--jobs", "2"}, With([](AppOptions& o) {
             o.lab = true;
             // The range "3-12" fills both ends. A single number, as in "--levels=7" below, sets
             // first and last to the same level.
             o.labFirstLevel = 3;
             o.labLastLevel = 12;
             o.labSeeds = 5;
             o.labJobs = 2;
         })},
        {{"--lab=videos", "--levels=7"}, With([](AppOptions& o) {
             o.lab = true;
             o.labMode = "videos";
             o.labFirstLevel = o.labLastLevel = 7;
         })},
        {{"--lab=videos", "--shard", "3/8"}, With([](AppOptions& o) {
             o.lab = true;
             o.labMode = "videos";
             // "3/8" gives shard 3 of 8. The bare "16" in the next row sets only the number of
             // shards and leaves labShard at its default.
             o.labShard = 3;
             o.labShards = 8;
         })},
        {{"--lab", "--shard=16"}, With([](AppOptions& o) {
             o.lab = true;
             o.labShards = 16;
         })},
        {{"--lab-merge", "sweep/shards"}, With([](AppOptions& o) {
             // --lab-merge turns the lab on without a --lab beside it.
             o.lab = true;
             o.labMerge = "sweep/shards";
         })},
        {{"--headless", "--autoplay", "--record", "bug report.json"}, With([](AppOptions& o) {
             o.headless = o.autoplay = true;
             o.record = "bug report.json";
         })},
        {{"--replay=bug.json"}, With([](AppOptions& o) { o.replay = "bug.json"; })},
        {{"--export-wav", "takes/My Take.WAV", "--replay-code=CAPY-AQD_-x"}, With([](AppOptions& o) {
             o.exportWav = "takes/My Take.WAV";
             o.replayCode = "CAPY-AQD_-x";
         })},
        // A code may start with one dash; only "--" starts an option.
        {{"--replay-code", "-AQD"}, With([](AppOptions& o) { o.replayCode = "-AQD"; })},
    };
    for (const GoodCase& c : cases) {
        std::string line;
        // The command line is joined again for the trace, so a failure shows which row it came
        // from.
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const auto r = ParseAppOptions(Args(c.args));
        // A row that does not parse ends the test here, since comparing its options would only add
        // noise to the parser's message.
        ASSERT_TRUE(r.ok()) << r.error;
        const AppOptions& o = r.options;
        const AppOptions& e = c.expected;
        // The fields are compared one by one. A field added to AppOptions needs its own line here,
        // or a wrong value in it passes unnoticed.
        EXPECT_EQ(o.headless, e.headless);
        EXPECT_EQ(o.autoplay, e.autoplay);
        EXPECT_EQ(o.noRender, e.noRender);
        EXPECT_EQ(o.level, e.level);
        EXPECT_EQ(o.seed, e.seed);
        EXPECT_EQ(o.frames, e.frames);
        EXPECT_EQ(o.screenshot, e.screenshot);
        EXPECT_EQ(o.store, e.store);
        EXPECT_EQ(o.help, e.help);
        EXPECT_EQ(o.version, e.version);
        EXPECT_EQ(o.scene, e.scene);
        EXPECT_EQ(o.logLevel, e.logLevel);
        EXPECT_EQ(o.channel, e.channel);
        EXPECT_EQ(o.storeScript, e.storeScript);
        EXPECT_EQ(o.solverMode, e.solverMode);
        EXPECT_EQ(o.lab, e.lab);
        EXPECT_EQ(o.labMode, e.labMode);
        EXPECT_EQ(o.labFirstLevel, e.labFirstLevel);
        EXPECT_EQ(o.labLastLevel, e.labLastLevel);
        EXPECT_EQ(o.labSeeds, e.labSeeds);
        EXPECT_EQ(o.labJobs, e.labJobs);
        EXPECT_EQ(o.record, e.record);
        EXPECT_EQ(o.replay, e.replay);
        EXPECT_EQ(o.exportWav, e.exportWav);
        EXPECT_EQ(o.replayCode, e.replayCode);
    }
}

TEST(AppOptions, BadCommandLinesNameTheProblem) {
    // Each row pairs a command line with a piece of the error it must give. Several sit just past
    // a limit that the good rows reach: scene 4 after 3, channel 6 after 5. "--level --headless"
    // lacks a value because a word starting with two dashes is taken as the next option, while
    // "-5" is taken as the value and then refused as a number. The last kind of row joins options
    // that are fine alone but not together, or that need another one.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"level"}, "unknown option 'level'"},
        {{"--level"}, "needs a value"},
        {{"--level", "--headless"}, "needs a value"},
        {{"--level", "0"}, "'0' is not a level number"},
        {{"--level", "3x"}, "'3x' is not a level number"},
        {{"--level="}, "'' is not a level number"},
        {{"--frames", "-5"}, "'-5' is not a frame count"},
        {{"--frames", "1e3"}, "'1e3' is not a frame count"},
        {{"--seed", "-1"}, "'-1' is not a seed"},
        {{"--seed", "4294967296"}, "'4294967296' is not a seed"},
        {{"--screenshot", "shot.jpg"}, "'shot.jpg' is not a .png file name"},
        {{"--screenshot", ".png"}, "is not a .png file name"},
        {{"--store="}, "is not a file name"},
        {{"--headless=yes"}, "takes no value"},
        {{"--no-render", "--screenshot", "a.png"}, "exclude each other"},
        {{"--scene", "4"}, "'4' is not a scene number"},
        {{"--scene", "-1"}, "'-1' is not a scene number"},
        {{"--log-level", "debug"}, "'debug' is not a log level"},
        {{"--log-level", "Error"}, "'Error' is not a log level"},
        {{"--channel", "6"}, "'6' is not a store channel"},
        {{"--channel", "-1"}, "'-1' is not a store channel"},
        {{"--channel", "huawei"}, "'huawei' is not a store channel"},
        {{"--store-script="}, "is not a file name"},
        {{"--autoplay=fast"}, "'fast' is not a solver mode"},
        {{"--lab=all"}, "'all' is not a lab mode"},
        {{"--levels", "12-3"}, "'12-3' is not a level range"},
        {{"--levels", "0-3"}, "'0-3' is not a level range"},
        {{"--levels", "3-"}, "'3-' is not a level range"},
        {{"--seeds", "0"}, "'0' is not a seed count"},
        {{"--jobs", "257"}, "'257' is not a job count"},
        {{"--lab", "--shard", "9/8"}, "'9/8' is not a shard"},
        {{"--lab", "--shard", "0/8"}, "'0/8' is not a shard"},
        {{"--lab", "--shard", "/8"}, "'/8' is not a shard"},
        {{"--shard", "1/2"}, "'--shard' needs '--lab'"},
        {{"--lab", "--shard", "1/2", "--lab-merge", "d"}, "'--shard' and '--lab-merge' exclude each other"},
        {{"--record="}, "is not a file name"},
        {{"--replay", "a.json", "--record", "b.json"}, "'--replay' and '--record' exclude each other"},
        {{"--replay", "a.json", "--autoplay"}, "'--replay' and '--autoplay' exclude each other"},
        {{"--lab", "--record", "b.json"}, "'--lab' and '--record' exclude each other"},
        {{"--export-wav", "take.mp3"}, "'take.mp3' is not a .wav file name"},
        {{"--export-wav", ".wav"}, "is not a .wav file name"},
        {{"--export-wav"}, "needs a value"},
        {{"--replay-code="}, "is not a share code"},
        {{"--replay-code", "--headless"}, "needs a value"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        const auto r = ParseAppOptions(Args(args));
        EXPECT_FALSE(r.ok());
        // A substring search, so the wording around the expected piece may change without breaking
        // the row.
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
    }
}

TEST(AppOptions, DefaultsDependOnTheMode) {
    AppOptions o;
    // With nothing given, true yields the fixed seed 1, which makes such runs repeatable, and
    // false yields the 777 passed in.
    EXPECT_EQ(o.SeedFor(true, 777), 1u);
    EXPECT_EQ(o.SeedFor(false, 777), 777u);
    EXPECT_EQ(o.FramesFor(true), AppOptions::kDefaultHeadlessFrames);
    EXPECT_EQ(o.FramesFor(false), 0);
    EXPECT_EQ(o.ScreenshotFor(true), "capyclub-screenshot.png");
    EXPECT_EQ(o.ScreenshotFor(false), "");
    // Without rendering there is no picture to name, so the default file name gives way to an
    // empty one.
    o.noRender = true;
    EXPECT_EQ(o.ScreenshotFor(true), "");
    o.seed = 9u;
    o.frames = 12;
    // A given value beats both defaults: 9 and not 777, 12 and not 0. The log level below follows
    // the same rule for true and false alike.
    EXPECT_EQ(o.SeedFor(false, 777), 9u);
    EXPECT_EQ(o.FramesFor(false), 12);
    EXPECT_EQ(o.LogLevelFor(true), eng::LogLevel::Warning);
    EXPECT_EQ(o.LogLevelFor(false), eng::LogLevel::Info);
    o.logLevel = eng::LogLevel::Error;
    EXPECT_EQ(o.LogLevelFor(true), eng::LogLevel::Error);
    EXPECT_EQ(o.LogLevelFor(false), eng::LogLevel::Error);
}

// Puts the program name in front, as main receives it, so callers list only the options. `out` and
// `err` are overwritten on each call, so one test can make several runs without mixing their text.
int RunMain(const std::vector<const char*>& args, std::string& out, std::string& err) {
    std::vector<const char*> argv = {"capyclub"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::ostringstream o, e;
    const int code = capy::AppMain(static_cast<int>(argv.size()), argv.data(), {}, o, e);
    out = o.str();
    err = e.str();
    return code;
}

TEST(AppMain, HelpListsEveryOptionAndBadOptionsExitTwo) {
    std::string out, err;
    EXPECT_EQ(RunMain({"--help"}, out, err), 0);
    // The newline and two spaces make the option open a line of the help text; a mention inside a
    // description does not count.
    for (const char* opt : {"--headless",   "--autoplay",      "--level",      "--seed",        "--frames",
                            "--screenshot", "--store",         "--no-render",  "--scene",       "--log-level",
                            "--channel",    "--store-script",  "--export-wav", "--replay-code", "--version",
                            "--help",       "--autoplay=MODE", "--lab",        "--levels",      "--seeds",
                            "--jobs",       "--shard",         "--lab-merge",  "--record",      "--replay"})
        EXPECT_NE(out.find(std::string("\n  ") + opt), std::string::npos) << opt;

    EXPECT_EQ(RunMain({"--version"}, out, err), 0);
    // rfind with position 0 looks only at the start, so the result is 0 exactly when the text
    // begins with the name.
    EXPECT_EQ(out.rfind("Capy Club ", 0), 0u) << out;

    EXPECT_EQ(RunMain({"--headless", "--frames", "ten"}, out, err), 2);
    // The complaint goes to `err` alone, so whoever reads the normal output never finds an error
    // message there.
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_NE(err.find("'ten' is not a frame count"), std::string::npos) << err;
    EXPECT_NE(err.find("--help"), std::string::npos) << err;
}

}  // namespace
