/*
 * Turns the command line into AppOptions, or into one error message, and makes the help text from
 * the same table. ParseAppOptions splits each word into name and value, looks the name up in
 * kOptions, checks that a value is present or absent as the entry demands, and calls the entry's
 * apply, which converts and stores it. Conflicts between options are tested after the words are
 * read, so their order on the command line does not matter. The methods ending in "For" then
 * supply what was not given, depending on whether the run is headless.
 */
#include "host/app_options.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace capy {
namespace {

// Whole decimal numbers only: "12", not "12x", "1e3", " 12" or "+12".
template <class T>
bool ParseInteger(std::string_view text, T lo, T hi, T& out) {
    if (text.empty()) return false;
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars takes a leading minus but no plus sign or space, and stops at the first character
    // it cannot use: for "12x" that is before the text's end. A number too large for long long is
    // reported through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    // Compared while still a long long, before the cast could wrap: 4294967296 is refused for a
    // uint32_t seed instead of becoming 0. out is written only on success.
    if (v < static_cast<long long>(lo) || v > static_cast<long long>(hi)) return false;
    out = static_cast<T>(v);
    return true;
}

// "A-B" or "N": levels A to B, 1 <= A <= B <= 9999.
bool ParseLevelRange(std::string_view text, int& first, int& last) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (!ParseInteger(text, 1, 9999, first)) return false;
        last = first;
        return true;
    }
    // "3-7" gives 3 and 7; "7-3" parses on both sides but fails the order test, and "-5" fails on
    // its empty left side. first may already be written when the answer is false.
    return ParseInteger(text.substr(0, dash), 1, 9999, first) &&
           ParseInteger(text.substr(dash + 1), 1, 9999, last) && first <= last;
}

// "K/N" (1 <= K <= N) or "N" (K left 0: taken from the job index when the lab starts).
bool ParseShard(std::string_view text, int& shard, int& shards) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        shard = 0;
        return ParseInteger(text, 1, 10'000, shards);
    }
    // The count is read first because it is the upper limit for K: "3/8" sets shards to 8 and then
    // accepts 3, while "9/8" is refused.
    return ParseInteger(text.substr(slash + 1), 1, 10'000, shards) &&
           ParseInteger(text.substr(0, slash), 1, shards, shard);
}

bool EndsWith(std::string_view name, std::string_view ext) {
    // A bare extension is no file name, so ".png" is refused. Only the name's tail is lowered, so
    // ext must be passed in lower case: "A.PNG" matches ".png".
    if (name.size() <= ext.size()) return false;
    std::string tail(name.substr(name.size() - ext.size()));
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ext;
}

bool EndsWithPng(std::string_view name) {
    return EndsWith(name, ".png");
}

// One option of the command line: how it is written, what it takes, its --help lines and what it
// sets. `apply` answers what the value is not ("a level number (1 to 9999)") when it is bad, else
// nullptr. The table below is both the parser and the --help text.
enum class Takes { Nothing, Value, OptionalValue };
using Value = std::optional<std::string_view>;
struct Option {
    const char* name;
    const char* alias;  // nullptr: none
    Takes takes;
    const char* label;  // as --help shows it: "--level N"
    const char* help;   // lines separated by '\n'
    // The parser calls this with a value for Takes::Value and without one for Takes::Nothing, so
    // entries of the first kind read *v untested, while OptionalValue entries have to check. It is
    // a plain function pointer, so the lambdas in the table cannot capture.
    const char* (*apply)(AppOptions&, Value);
};

const char* SetFileName(std::string& field, Value v) {
    if (v->empty()) return "a file name";
    field = std::string(*v);
    return nullptr;
}

// The field is optional, so a given 0 stays distinct from not given. T is deduced from the field
// and both limits together, so their types must agree exactly, as with 0u for the seed.
template <class T>
const char* SetNumber(std::optional<T>& field, Value v, T lo, T hi, const char* what) {
    T n{};
    if (!ParseInteger(*v, lo, hi, n)) return what;
    field = n;
    return nullptr;
}

// --autoplay and --lab: bare, or "=free" / "=videos".
const char* SetMode(bool& on, std::string& mode, Value v, const char* what) {
    // The mode is cleared first so that a later bare option undoes an earlier choice: "--lab=free
    // --lab" ends with an empty mode.
    on = true;
    mode.clear();
    if (!v) return nullptr;
    if (*v != "free" && *v != "videos") return what;
    mode = std::string(*v);
    return nullptr;
}

// The order here is the order of --help. The setters overwrite, so when a number or file option is
// repeated the last one counts.
const Option kOptions[] = {
    {"--headless", nullptr, Takes::Nothing, "--headless",
     "run without a window: fixed 1/60 s frames as fast as possible, a JSON\n"
     "summary as the last line of output",
     [](AppOptions& o, Value) -> const char* { return o.headless = true, nullptr; }},
    {"--autoplay", nullptr, Takes::OptionalValue, "--autoplay[=MODE]",
     "let the bots play through the pointer path: the level lab's solver in\n"
     "the puzzle, and the start screens', the lobby's and the stage's own\n"
     "bots; MODE is the solver's: free (the tools the level gives, every\n"
     "video declined) or videos (every video offer taken; the default)",
     [](AppOptions& o, Value v) {
         return SetMode(o.autoplay, o.solverMode, v, "a solver mode (free or videos)");
     }},
    {"--level", nullptr, Takes::Value, "--level N",
     "the puzzle level to play, also stored as the saved level (default:\n"
     "the saved level; past the last level the last one is played)",
     [](AppOptions& o, Value v) -> const char* {
         // This flag, not the value of level, records that a level was asked for.
         o.levelGiven = true;
         return ParseInteger(*v, 1, 9999, o.level) ? nullptr : "a level number (1 to 9999)";
     }},
    {"--seed", nullptr, Takes::Value, "--seed S",
     "seed of the random source (default: the time in a window, 1 headless)",
     [](AppOptions& o, Value v) {
         return SetNumber(o.seed, v, 0u, std::numeric_limits<uint32_t>::max(), "a seed (0 to 4294967295)");
     }},
    {"--frames", nullptr, Takes::Value, "--frames N",
     "stop after N frames (default: until closed in a window, 3600 headless)",
     [](AppOptions& o, Value v) {
         return SetNumber(o.frames, v, 1, 100'000'000, "a frame count (1 to 100000000)");
     }},
    {"--screenshot", nullptr, Takes::Value, "--screenshot F.png",
     "write the last frame, 720 x 1280, to F.png (headless default\n"
     "capyclub-screenshot.png in the current folder)",
     [](AppOptions& o, Value v) -> const char* {
         if (!EndsWithPng(*v)) return "a .png file name";
         o.screenshot = std::string(*v);
         return nullptr;
     }},
    {"--store", nullptr, Takes::Value, "--store FILE",
     "the save file (default: the user's data folder in a window, a\n"
     "temporary file removed at exit headless)",
     [](AppOptions& o, Value v) { return SetFileName(o.store, v); }},
    {"--no-render", nullptr, Takes::Nothing, "--no-render",
     "headless without drawing and without a screenshot",
     [](AppOptions& o, Value) -> const char* { return o.noRender = true, nullptr; }},
    {"--scene", nullptr, Takes::Value, "--scene N",
     "open scene N first: 0 start, 1 lobby, 2 music stage, 3 puzzle",
     [](AppOptions& o, Value v) {
         return SetNumber(o.scene, v, 0, AppOptions::kLastScene, "a scene number (0 to 3)");
     }},
    {"--log-level", nullptr, Takes::Value, "--log-level L",
     "print engine log lines of level L and up on stderr: error, warning\n"
     "or info (default: info in a window, warning headless)",
     [](AppOptions& o, Value v) -> const char* {
         if (*v == "error")
             o.logLevel = eng::LogLevel::Error;
         else if (*v == "warning")
             o.logLevel = eng::LogLevel::Warning;
         else if (*v == "info")
             o.logLevel = eng::LogLevel::Info;
         else
             return "a log level (error, warning or info)";
         return nullptr;
     }},
    {"--channel", nullptr, Takes::Value, "--channel N",
     "the store the desktop store simulator plays: 0 none, 1 OPPO, 2 vivo,\n"
     "3 Huawei, 4 Ohayoo, 5 Xiaomi (default 0)",
     [](AppOptions& o, Value v) {
         return SetNumber(o.channel, v, 0, AppOptions::kLastChannel, "a store channel (0 to 5)");
     }},
    {"--store-script", nullptr, Takes::Value, "--store-script F",
     "a JSON file saying how the simulated store answers each message",
     [](AppOptions& o, Value v) { return SetFileName(o.storeScript, v); }},
    {"--lab", nullptr, Takes::OptionalValue, "--lab[=MODE]",
     "the level lab: play levels headless with the solver in both modes (or\n"
     "MODE only), write capyclub-lab.csv and capyclub-lab.png, print a\n"
     "table; exit 4 when a level is won with videos in fewer than 95 %",
     [](AppOptions& o, Value v) { return SetMode(o.lab, o.labMode, v, "a lab mode (free or videos)"); }},
    {"--levels", nullptr, Takes::Value, "--levels A-B",
     "the levels the lab plays (default: every shipped level)",
     [](AppOptions& o, Value v) {
         return ParseLevelRange(*v, o.labFirstLevel, o.labLastLevel) ? nullptr
                                                                     : "a level range (A-B or N, 1 to 9999)";
     }},
    {"--seeds", nullptr, Takes::Value, "--seeds N", "seeds 1 to N of each level and mode (default 50)",
     [](AppOptions& o, Value v) {
         return ParseInteger(*v, 1, 10'000, o.labSeeds) ? nullptr : "a seed count (1 to 10000)";
     }},
    {"--jobs", nullptr, Takes::Value, "--jobs J",
     "games the lab plays at once, each in its own process (default: one\n"
     "per available core)",
     [](AppOptions& o, Value v) {
         return ParseInteger(*v, 1, 256, o.labJobs) ? nullptr : "a job count (1 to 256)";
     }},
    {"--shard", nullptr, Takes::Value, "--shard K/N",
     "the lab plays only the K-th of N equal shares of its games and\n"
     "writes capyclub-lab-K-of-N.csv; --shard N takes K from the batch\n"
     "system's job index (JOB_COMPLETION_INDEX, SLURM_ARRAY_TASK_ID)",
     [](AppOptions& o, Value v) {
         // labShards above 0 is what later marks the option as given; labShard stays 0 when only N
         // was written.
         return ParseShard(*v, o.labShard, o.labShards)
                    ? nullptr
                    : "a shard (K/N with 1 <= K <= N, or N to take K from the job index)";
     }},
    {"--lab-merge", nullptr, Takes::Value, "--lab-merge DIR",
     "make the lab's table, CSV and chart from the shard files in DIR\n"
     "(exit 2 when a shard is missing)",
     [](AppOptions& o, Value v) -> const char* {
         if (v->empty()) return "a folder";
         // Merging counts as a lab run, so the exclusions for --lab in ParseAppOptions also hold
         // for it, and their message names --lab.
         o.lab = true;
         o.labMerge = std::string(*v);
         return nullptr;
     }},
    {"--record", nullptr, Takes::Value, "--record FILE",
     "write the run's seed, level and pointer events (with their frame\n"
     "numbers) and a hash of its state after every frame to FILE",
     [](AppOptions& o, Value v) { return SetFileName(o.record, v); }},
    {"--replay", nullptr, Takes::Value, "--replay FILE",
     "play a recorded run back headless; exit 5 when it does not end in the\n"
     "same state, naming the first frame that differs",
     [](AppOptions& o, Value v) { return SetFileName(o.replay, v); }},
    {"--export-wav", nullptr, Takes::Value, "--export-wav F.wav",
     "render each finished music-stage recording (its replay) to F.wav,\n"
     "44.1 kHz 16-bit stereo; exit 1 when it cannot be written",
     [](AppOptions& o, Value v) -> const char* {
         if (!EndsWith(*v, ".wav")) return "a .wav file name";
         o.exportWav = std::string(*v);
         return nullptr;
     }},
    {"--replay-code", nullptr, Takes::Value, "--replay-code CODE",
     "open the music stage and play the recording of a share code",
     [](AppOptions& o, Value v) -> const char* {
         if (v->empty()) return "a share code";
         o.replayCode = std::string(*v);
         return nullptr;
     }},
    {"--version", nullptr, Takes::Nothing, "--version", "print the version and exit",
     [](AppOptions& o, Value) -> const char* { return o.version = true, nullptr; }},
    {"--help", "-h", Takes::Nothing, "--help", "this text",
     [](AppOptions& o, Value) -> const char* { return o.help = true, nullptr; }},
};

const Option* Find(std::string_view name) {
    // Names must match whole, so "--lev" finds nothing. The alias is tested first because a
    // string_view cannot be compared with a null pointer.
    for (const Option& opt : kOptions)
        if (name == opt.name || (opt.alias && name == opt.alias)) return &opt;
    return nullptr;
}

}  // namespace

// A given seed wins, 0 included. Otherwise a headless run gets the fixed 1, so that its random
// source starts the same each time, and a window run takes the caller's timeSeed.
uint32_t AppOptions::SeedFor(bool headlessRun, uint32_t timeSeed) const {
    if (seed) return *seed;
    return headlessRun ? 1u : timeSeed;
}

// 0 stands for no limit, the case of a window run without --frames; --frames itself accepts
// nothing below 1, so the two cannot be confused.
int AppOptions::FramesFor(bool headlessRun) const {
    if (frames) return *frames;
    return headlessRun ? kDefaultHeadlessFrames : 0;
}

eng::LogLevel AppOptions::LogLevelFor(bool headlessRun) const {
    if (logLevel) return *logLevel;
    return headlessRun ? eng::LogLevel::Warning : eng::LogLevel::Info;
}

// An empty result means no picture. The default name applies only to a headless run that draws; a
// window run writes a picture only on request.
std::string AppOptions::ScreenshotFor(bool headlessRun) const {
    if (!screenshot.empty()) return screenshot;
    return headlessRun && !noRender ? kDefaultScreenshot : std::string();
}

ParsedOptions ParseAppOptions(const std::vector<std::string_view>& args) {
    ParsedOptions r;
    AppOptions& o = r.options;
    // Stops at the first error, so the message concerns the earliest bad word; options read before
    // it are already stored.
    for (size_t i = 0; i < args.size() && r.ok(); ++i) {
        const std::string_view arg = args[i];
        std::string_view name = arg;
        Value value;
        // Split at the first '=', so "--store=a=b" gives the value "a=b", and "--store=" gives an
        // empty value rather than a missing one. Words with a single dash stay whole: "-h=x" is
        // looked up as it stands and is unknown.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Option* opt = Find(name);
        if (!opt) {
            r.error = "unknown option '" + std::string(arg) + "'";
            break;
        }
        std::string named = "option '";
        named.append(name).append("'");
        if (opt->takes == Takes::Nothing && value) {
            r.error = named + " takes no value";
            break;
        }
        // A required value comes after '=' or as the next word, which must not be another option.
        if (opt->takes == Takes::Value && !value) {
            // Only a double dash marks the next word as an option: "--level -5" takes "-5" as the
            // value, and the range check then refuses it. A value that begins with two dashes has
            // to be written after '='.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                r.error = named + " needs a value";
                break;
            }
            // Stepping i keeps the loop from reading the value as an option. Optional values do
            // not get here: in "--lab free" the word "free" is looked up as an option and refused.
            value = args[++i];
        }
        // For "--level 0" the message reads: option '--level': '0' is not a level number (1 to
        // 9999).
        if (const char* isNot = opt->apply(o, value)) {
            r.error = named + ": '";
            r.error.append(value.value_or("")).append("' is not ").append(isNot);
        }
    }
    // Drawing nothing and writing a picture of it contradict each other; say so instead of
    // silently dropping one of them.
    const auto exclude = [&r](bool both, const char* a, const char* b) {
        // Only the first conflict is reported, since later calls find r.ok() false; after a
        // parsing error none is.
        if (r.ok() && both) r.error = std::string("options '") + a + "' and '" + b + "' exclude each other";
    };
    exclude(o.noRender && !o.screenshot.empty(), "--no-render", "--screenshot");
    // A replay brings its own seed, level and presses; the lab plays many runs of its own.
    exclude(!o.replay.empty() && !o.record.empty(), "--replay", "--record");
    exclude(!o.replay.empty() && o.autoplay, "--replay", "--autoplay");
    exclude(o.lab && !o.replay.empty(), "--lab", "--replay");
    exclude(o.lab && !o.record.empty(), "--lab", "--record");
    exclude(o.labShards > 0 && !o.labMerge.empty(), "--shard", "--lab-merge");
    // Catches "--shard 2/4" on its own. A --shard beside --lab-merge has already been refused
    // above.
    if (r.ok() && o.labShards > 0 && !o.lab) r.error = "option '--shard' needs '--lab'";
    return r;
}

ParsedOptions ParseAppOptions(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseAppOptions(args);
}

std::string HelpText() {
    std::string text =
        "usage: capyclub [options]\n"
        "Starts the game in a window; without a display it runs headless instead.\n";
    constexpr size_t kLabelWidth = 19;
    for (const Option& opt : kOptions) {
        std::string label = "  ";
        label += opt.label;
        // "  --level N" is padded from 11 characters to 21, where the help text starts. A label
        // too long for the column still gets one space after it.
        label.resize(std::max(label.size() + 1, kLabelWidth + 2), ' ');
        std::string_view help = opt.help;
        for (bool first = true; !help.empty(); first = false) {
            // On the last line find answers npos; this min turns that into the rest of the text,
            // and the one below keeps remove_prefix within its length. Lines after the first get
            // blanks in place of the label.
            const size_t end = std::min(help.find('\n'), help.size());
            text += first ? label : std::string(kLabelWidth + 2, ' ');
            text.append(help.substr(0, end)).append("\n");
            help.remove_prefix(std::min(end + 1, help.size()));
        }
    }
    return text;
}

}  // namespace capy
