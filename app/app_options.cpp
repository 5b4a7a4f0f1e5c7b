/*
 * Turns the words of the command line into one AppOptions value, or into a single error text that
 * leaves the decision to the caller. The argc/argv entry drops the program name and hands the rest
 * to a loop that matches one option at a time, converts its value through the small range-checked
 * parsers and writes the field. The first error ends the loop, and checks on pairs of options run
 * only after a clean pass, so the order of the words doesn't matter to them. Options left out keep
 * their defaults or stay unset. The "...For" methods settle those later, once the caller knows
 * whether the run is headless or in a window.
 */
#include "app/app_options.h"

#include <charconv>
#include <limits>

namespace capy {
namespace {

// Whole decimal numbers only: "12", not "12x", "1e3", " 12" or "+12".
template <class T>
bool ParseInteger(std::string_view text, T lo, T hi, T& out) {
    // `out` is written only on success, so a refused text leaves the caller's value as it was.
    if (text.empty()) return false;
    // Parsing goes through long long so that one body serves int and uint32_t: 4294967295 fits
    // here, and the bounds are compared before the value is narrowed to T.
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // A number too large for long long sets `ec`, and leftover characters show as `end` short of
    // the text: "12x" stops at the x. A minus sign does parse, so "-5" gets past this line and is
    // turned down by the lower bound.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (v < static_cast<long long>(lo) || v > static_cast<long long>(hi)) return false;
    out = static_cast<T>(v);
    return true;
}

// "A-B" or "N": levels A to B, 1 <= A <= B <= 9999.
bool ParseLevelRange(std::string_view text, int& first, int& last) {
    // The first dash splits the text, so "-5" has an empty left half and "3--5" a right half of
    // -5; both are refused. "7-3" parses on both sides and falls to the final comparison, with
    // `first` and `last` already written, so the outputs count only when the answer is true.
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (!ParseInteger(text, 1, 9999, first)) return false;
        last = first;
        return true;
    }
    return ParseInteger(text.substr(0, dash), 1, 9999, first) &&
           ParseInteger(text.substr(dash + 1), 1, 9999, last) && first <= last;
}

// "K/N" (1 <= K <= N) or "N" (K left 0: taken from the job index when the lab starts).
bool ParseShard(std::string_view text, int& shard, int& shards) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        // Clears a K left by an earlier copy: "--shard 2/4 --shard 8" ends with shard 0 of 8, not
        // shard 2 of 8.
        shard = 0;
        return ParseInteger(text, 1, 10'000, shards);
    }
    // N is read before K because it is K's upper bound. "3/8" sets shards to 8 and then accepts 3
    // within 1 to 8, while "9/8" fails on the second call.
    return ParseInteger(text.substr(slash + 1), 1, 10'000, shards) &&
           ParseInteger(text.substr(0, slash), 1, shards, shard);
}

// Compares without regard to ASCII case by lowering a copy of the tail, so "Shot.PNG" matches
// ".png". `ext` itself must be passed in lower case. A name that is nothing but the extension is
// refused, since something has to stand before it.
bool EndsWith(std::string_view name, std::string_view ext) {
    if (name.size() <= ext.size()) return false;
    std::string tail(name.substr(name.size() - ext.size()));
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ext;
}

bool EndsWithPng(std::string_view name) {
    return EndsWith(name, ".png");
}

}  // namespace

uint32_t AppOptions::SeedFor(bool headlessRun, uint32_t timeSeed) const {
    // The optional tells a given 0 from no seed at all, so "--seed 0" is honoured and doesn't fall
    // through to the default.
    if (seed) return *seed;
    return headlessRun ? 1u : timeSeed;
}

int AppOptions::FramesFor(bool headlessRun) const {
    if (frames) return *frames;
    // 0 stands for no limit. It can't come from the command line, because --frames accepts 1 and
    // up.
    return headlessRun ? kDefaultHeadlessFrames : 0;
}

eng::LogLevel AppOptions::LogLevelFor(bool headlessRun) const {
    if (logLevel) return *logLevel;
    return headlessRun ? eng::LogLevel::Warning : eng::LogLevel::Info;
}

std::string AppOptions::ScreenshotFor(bool headlessRun) const {
    // A named file wins in both modes; noRender only holds back the default name. The parser has
    // already refused --no-render together with --screenshot, so the two don't meet here.
    if (!screenshot.empty()) return screenshot;
    return headlessRun && !noRender ? kDefaultScreenshot : std::string();
}

ParsedOptions ParseAppOptions(const std::vector<std::string_view>& args) {
    ParsedOptions r;
    AppOptions& o = r.options;
    bool explicitNoRender = false;
    // The error text doubles as the stop flag: once it is set no further word is read, and the
    // message names the first problem from the left.
    for (size_t i = 0; i < args.size() && r.ok(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits, so "--store=a=b" gives the value "a=b". Words without the
        // leading "--" are left whole, which makes "-h=1" an unknown option.
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        // For options that are plain switches: "--headless=1" is an error, not a way to say yes.
        const auto flag = [&](bool& field) {
            if (inlineValue)
                r.error = "option '" + std::string(name) + "' takes no value";
            else
                field = true;
        };
        // The option's value: after '=' or the next word (which must not be another option).
        const auto value = [&]() -> std::optional<std::string_view> {
            // "--store=" yields an empty value rather than a missing one, which is why the
            // branches that take free text test for empty themselves.
            if (inlineValue) return inlineValue;
            // `++i` moves the outer loop's index, so the word is used up and isn't read again as
            // an option. A single dash may start a value: "--level -5" is reported as a bad level,
            // not as a missing one. A value that begins with "--" has to be attached with '='.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) return args[++i];
            r.error = "option '" + std::string(name) + "' needs a value";
            return std::nullopt;
        };
        const auto bad = [&](std::string_view v, const char* what) {
            r.error = "option '" + std::string(name) + "': '" + std::string(v) + "' is not " + what;
        };

        if (name == "--help" || name == "-h") {
            // Parsing goes on after this, so "--help --bogus" ends as an error and not as the help
            // text.
            flag(o.help);
        } else if (name == "--version") {
            flag(o.version);
        } else if (name == "--headless") {
            flag(o.headless);
        } else if (name == "--autoplay") {
            // Bare: the solver in videos mode; "=free" or "=videos": the solver in that mode.
            o.autoplay = true;
            // Lets a later bare copy undo an earlier mode: "--autoplay=free --autoplay" is back to
            // the default solver mode. The mode is read only after '='; in "--autoplay free" the
            // second word is taken as an option of its own and refused.
            o.solverMode.clear();
            if (inlineValue) {
                if (*inlineValue == "free" || *inlineValue == "videos")
                    o.solverMode = std::string(*inlineValue);
                else
                    bad(*inlineValue, "a solver mode (free or videos)");
            }
        } else if (name == "--lab") {
            o.lab = true;
            o.labMode.clear();
            if (inlineValue) {
                if (*inlineValue == "free" || *inlineValue == "videos")
                    o.labMode = std::string(*inlineValue);
                else
                    bad(*inlineValue, "a lab mode (free or videos)");
            }
        } else if (name == "--levels") {
            // When the value is missing, `value` has already set the error, and testing `v` first
            // keeps `bad` from replacing it or reading an empty optional. The branches below
            // follow the same pattern.
            if (auto v = value(); v && !ParseLevelRange(*v, o.labFirstLevel, o.labLastLevel))
                bad(*v, "a level range (A-B or N, 1 to 9999)");
        } else if (name == "--seeds") {
            if (auto v = value(); v && !ParseInteger(*v, 1, 10'000, o.labSeeds))
                bad(*v, "a seed count (1 to 10000)");
        } else if (name == "--jobs") {
            if (auto v = value(); v && !ParseInteger(*v, 1, 256, o.labJobs))
                bad(*v, "a job count (1 to 256)");
        } else if (name == "--shard") {
            if (auto v = value(); v && !ParseShard(*v, o.labShard, o.labShards))
                bad(*v, "a shard (K/N with 1 <= K <= N, or N to take K from the job index)");
        } else if (name == "--lab-merge") {
            if (auto v = value()) {
                if (v->empty())
                    bad(*v, "a folder");
                else
                    o.labMerge = std::string(*v);
                // Merging is a form of lab run, so it switches the lab on without --lab; AppMain
                // looks only at `lab` to choose that path. It also makes the --lab exclusions
                // below apply to a merge.
                o.lab = true;
            }
        } else if (name == "--record" || name == "--replay") {
            // Both options share this branch and differ only in the field the name selects at the
            // end.
            if (auto v = value()) {
                if (v->empty())
                    bad(*v, "a file name");
                else
                    (name == "--record" ? o.record : o.replay) = std::string(*v);
            }
        } else if (name == "--no-render") {
            flag(o.noRender);
            explicitNoRender = o.noRender;
        } else if (name == "--level") {
            if (auto v = value(); v && !ParseInteger(*v, 1, 9999, o.level))
                bad(*v, "a level number (1 to 9999)");
            o.levelGiven = true;
        } else if (name == "--seed") {
            uint32_t s = 0;
            if (auto v = value()) {
                // Parsed into a local first, so the optional is set only by a valid number. The
                // unsigned bounds make T uint32_t, which gives the full 32-bit range.
                if (ParseInteger(*v, 0u, std::numeric_limits<uint32_t>::max(), s))
                    o.seed = s;
                else
                    bad(*v, "a seed (0 to 4294967295)");
            }
        } else if (name == "--frames") {
            int n = 0;
            if (auto v = value()) {
                if (ParseInteger(*v, 1, 100'000'000, n))
                    o.frames = n;
                else
                    bad(*v, "a frame count (1 to 100000000)");
            }
        } else if (name == "--screenshot") {
            if (auto v = value()) {
                if (EndsWithPng(*v))
                    o.screenshot = std::string(*v);
                else
                    bad(*v, "a .png file name");
            }
        } else if (name == "--store") {
            if (auto v = value()) {
                if (v->empty())
                    bad(*v, "a file name");
                else
                    o.store = std::string(*v);
            }
        } else if (name == "--scene") {
            int n = 0;
            if (auto v = value()) {
                // The bound comes from the constant but the message spells it out, so a new last
                // scene means changing both. The same holds for --channel.
                if (ParseInteger(*v, 0, AppOptions::kLastScene, n))
                    o.scene = n;
                else
                    bad(*v, "a scene number (0 to 3)");
            }
        } else if (name == "--channel") {
            int n = 0;
            if (auto v = value()) {
                if (ParseInteger(*v, 0, AppOptions::kLastChannel, n))
                    o.channel = n;
                else
                    bad(*v, "a store channel (0 to 5)");
            }
        } else if (name == "--store-script") {
            if (auto v = value()) {
                if (v->empty())
                    bad(*v, "a file name");
                else
                    o.storeScript = std::string(*v);
            }
        } else if (name == "--export-wav") {
            if (auto v = value()) {
                // As with --screenshot, the extension is checked while parsing, so a wrong name
                // ends the program before a run starts.
                if (EndsWith(*v, ".wav"))
                    o.exportWav = std::string(*v);
                else
                    bad(*v, "a .wav file name");
            }
        } else if (name == "--replay-code") {
            if (auto v = value()) {
                if (v->empty())
                    bad(*v, "a share code");
                else
                    o.replayCode = std::string(*v);
            }
        } else if (name == "--log-level") {
            if (auto v = value()) {
                // Matched exactly and in lower case: "Info" is refused.
                if (*v == "error")
                    o.logLevel = eng::LogLevel::Error;
                else if (*v == "warning")
                    o.logLevel = eng::LogLevel::Warning;
                else if (*v == "info")
                    o.logLevel = eng::LogLevel::Info;
                else
                    bad(*v, "a log level (error, warning or info)");
            }
        } else {
            // Quotes the whole word, '=' part included. Stray words that aren't options end here
            // too, since no positional arguments exist.
            r.error = "unknown option '" + std::string(arg) + "'";
        }
    }
    // Drawing nothing and writing a picture of it contradict each other; say so instead of
    // silently dropping one of them.
    if (r.ok() && explicitNoRender && !o.screenshot.empty())
        r.error = "options '--no-render' and '--screenshot' exclude each other";
    // A replay brings its own seed, level and presses; the lab plays many runs of its own.
    const auto exclude = [&r](bool both, const char* a, const char* b) {
        // The `ok` test keeps the first conflict found; later ones don't overwrite its message.
        if (r.ok() && both) r.error = std::string("options '") + a + "' and '" + b + "' exclude each other";
    };
    exclude(!o.replay.empty() && !o.record.empty(), "--replay", "--record");
    exclude(!o.replay.empty() && o.autoplay, "--replay", "--autoplay");
    exclude(o.lab && !o.replay.empty(), "--lab", "--replay");
    exclude(o.lab && !o.record.empty(), "--lab", "--record");
    // A shard count above 0 is proof that --shard was given, because ParseShard accepts no N below
    // 1.
    exclude(o.labShards > 0 && !o.labMerge.empty(), "--shard", "--lab-merge");
    // Comes after the merge exclusion on purpose: --lab-merge has switched `lab` on, so "--shard
    // 2/4 --lab-merge d" would pass this test and is caught only by the line above.
    if (r.ok() && o.labShards > 0 && !o.lab) r.error = "option '--shard' needs '--lab'";
    return r;
}

ParsedOptions ParseAppOptions(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // The views point into argv without copying, so those strings must live through the call. The
    // result keeps none of them, as text options and errors are stored as std::string.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return ParseAppOptions(args);
}

std::string HelpText() {
    // One literal built from adjacent pieces. Defaults and ranges such as 3600 frames, 50 seeds
    // and the screenshot name are plain text here, so a change to the constants in AppOptions has
    // to be repeated by hand.
    return "usage: capyclub [options]\n"
           "Starts the game in a window; without a display it runs headless instead.\n"
           "  --headless         run without a window: fixed 1/60 s frames as fast as possible, a JSON\n"
           "                     summary as the last line of output\n"
           "  --autoplay         let the bots play through the pointer path: the level lab's solver in\n"
           "                     the puzzle (every video offer taken), and the start screens', the\n"
           "                     lobby's and the stage's own bots\n"
           "  --level N          the puzzle level to play, also stored as the saved level (default:\n"
           "                     the saved level; past the last level the last one is played)\n"
           "  --seed S           seed of the random source (default: the time in a window, 1 headless)\n"
           "  --frames N         stop after N frames (default: until closed in a window, 3600 headless)\n"
           "  --screenshot F.png write the last frame, 720 x 1280, to F.png (headless default\n"
           "                     capyclub-screenshot.png in the current folder)\n"
           "  --store FILE       the save file (default: the user's data folder in a window, a\n"
           "                     temporary file removed at exit headless)\n"
           "  --no-render        headless without drawing and without a screenshot\n"
           "  --scene N          open scene N first: 0 start, 1 lobby, 2 music stage, 3 puzzle\n"
           "  --log-level L      print engine log lines of level L and up on stderr: error, warning\n"
           "                     or info (default: info in a window, warning headless)\n"
           "  --channel N        the store the desktop store simulator plays: 0 none, 1 OPPO, 2 vivo,\n"
           "                     3 Huawei, 4 Ohayoo, 5 Xiaomi (default 0)\n"
           "  --store-script F   a JSON file saying how the simulated store answers each message\n"
           "  --autoplay=MODE    as --autoplay, the solver in MODE: free (the tools the level gives,\n"
           "                     every video declined) or videos (as plain --autoplay)\n"
           "  --lab[=MODE]       the level lab: play levels headless with the solver in both modes (or\n"
           "                     MODE only), write capyclub-lab.csv and capyclub-lab.png, print a\n"
           "                     table; exit 4 when a level is won with videos in fewer than 95 %\n"
           "  --levels A-B       the levels the lab plays (default: every shipped level)\n"
           "  --seeds N          seeds 1 to N of each level and mode (default 50)\n"
           "  --jobs J           games the lab plays at once, each in its own process (default: one\n"
           "                     per available core)\n"
           "  --shard K/N        the lab plays only the K-th of N equal shares of its games and\n"
           "                     writes capyclub-lab-K-of-N.csv; --shard N takes K from the batch\n"
           "                     system's job index (JOB_COMPLETION_INDEX, SLURM_ARRAY_TASK_ID)\n"
           "  --lab-merge DIR    make the lab's table, CSV and chart from the shard files in DIR\n"
           "                     (exit 2 when a shard is missing)\n"
           "  --record FILE      write the run's seed, level and pointer events (with their frame\n"
           "                     numbers) and a hash of its state after every frame to FILE\n"
           "  --replay FILE      play a recorded run back headless; exit 5 when it does not end in the\n"
           "                     same state, naming the first frame that differs\n"
           "  --export-wav F.wav render each finished music-stage recording (its replay) to F.wav,\n"
           "                     44.1 kHz 16-bit stereo; exit 1 when it cannot be written\n"
           "  --replay-code CODE open the music stage and play the recording of a share code\n"
           "  --version          print the version and exit\n"
           "  --help             this text\n";
}

}  // namespace capy
