/*
 * Plays many headless puzzle games and judges the levels by them. RunLab lists the games by level,
 * mode and seed; PlayAll keeps a set number of child processes busy, each playing one game and
 * sending its summary as a line of JSON through a pipe; the sorted results then feed the table,
 * CSV, chart and verdict. A crash in a child costs that game alone. A sharded run stops after its
 * table and CSV, and a merge plays nothing.
 */
#include "tooling/level_lab.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <thread>

#include "engine/core/background.h"
#include "engine/core/log.h"
#include "engine/resources/json_util.h"
#include "host/headless_runner.h"
#include "puzzle/brick_config.h"
#include "puzzle/puzzle_templates.h"
#include "tooling/lab_chart.h"
#include "tooling/lab_shard.h"

namespace capy {

namespace {

// A level's clock is 600 s; panels hold it and a result panel takes a moment to appear, so a game
// that has not ended after 800 s of frames never will.
constexpr int kLabFrames = 800 * 60;

std::string Fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Sorts its own copy. An even count averages the two middle values: 10, 20, 40 and 90 give 30.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Reads both the summary of RunHeadless and the JSON a child sends, so Spawn must write the keys
// used here. A missing or mistyped number becomes 0 and a missing result becomes "crash", which
// counts as a game not won.
LabResult FromSummary(const LabGame& game, const nlohmann::ordered_json& s) {
    LabResult r;
    r.game = game;
    const auto num = [&s](const char* key) {
        return s.contains(key) && s[key].is_number() ? s[key].get<double>() : 0.0;
    };
    r.result = s.contains("result") && s["result"].is_string() ? s["result"].get<std::string>() : "crash";
    r.taps = static_cast<int>(num("taps"));
    r.timeUsed = num("time_used");
    r.toolsUsed = static_cast<int>(num("tools_used"));
    r.videos = static_cast<int>(num("videos"));
    r.frames = static_cast<int>(num("frames"));
    r.tickets = static_cast<int>(num("tickets"));
    return r;
}

// The progress line on stderr: rewritten in place on a terminal, else a line every few seconds.
class Progress {
  public:
    Progress(std::ostream& err, size_t total)
        : err_(err), total_(total), tty_(::isatty(STDERR_FILENO) != 0) {}

    void Update(size_t done, const LabResult* last, bool force = false) {
        const auto now = std::chrono::steady_clock::now();
        const double since = std::chrono::duration<double>(now - lastPrint_).count();
        // A terminal is redrawn at most four times a second and other output gets a line every 10
        // s at most; force lets the closing line through.
        if (!force && since < (tty_ ? 0.25 : 10.0)) return;
        lastPrint_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
        std::string line = "[lab] " + std::to_string(done) + "/" + std::to_string(total_) + " games, " +
                           Fixed(rate, 1) + " games/s";
        // Needs a rate above zero, as the estimate divides by it: 300 games left at 2.5 games/s is
        // about 120 s.
        if (rate > 0.0 && done < total_)
            line += ", about " + std::to_string(static_cast<int>((total_ - done) / rate)) + " s left";
        if (last)
            line += "; level " + std::to_string(last->game.level) + " " + last->game.mode + " seed " +
                    std::to_string(last->game.seed) + ": " + last->result;
        if (tty_)
            err_ << "\r" << line << "\033[K" << std::flush;
        else
            err_ << line << "\n" << std::flush;
    }
    void Finish() {
        if (tty_) err_ << "\n";
        err_ << std::flush;
    }
    double Elapsed() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

  private:
    std::ostream& err_;
    size_t total_;
    bool tty_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastPrint_{};
};

// One child at work: fd is the read end of its pipe, game its index in the list, and output the
// JSON gathered so far.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    size_t game = 0;
    std::string output;
};

// Writes all of `text` to `fd`; false when it could not.
bool WriteAll(int fd, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        // A pipe may take only part of the text, so writing goes on from where it stopped; an
        // interrupted call is repeated.
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// Starts `game` in a child process whose summary comes back through a pipe; pid -1 when it could not.
Worker Spawn(const LabGame& game, size_t index, const GameHooks& hooks) {
    Worker w;
    w.game = index;
    int fds[2];
    if (::pipe(fds) != 0) return w;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return w;
    }
    if (pid == 0) {
        ::close(fds[0]);
        // Children share the parent's terminal, where their lesser messages would break up the
        // progress line.
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        const LabResult r = PlayLabGame(game, hooks);
        nlohmann::ordered_json j;
        j["result"] = r.result;
        j["taps"] = r.taps;
        j["time_used"] = r.timeUsed;
        j["tools_used"] = r.toolsUsed;
        j["videos"] = r.videos;
        j["frames"] = r.frames;
        j["tickets"] = r.tickets;
        const bool sent = WriteAll(fds[1], j.dump() + "\n");
        ::_exit(sent ? 0 : 1);  // no exit handlers: the parent's state is not this process's to tidy
    }
    ::close(fds[1]);
    // The parent's write end is closed by now, which matters twice: the read end sees end of file
    // once the child is gone, and children started later do not inherit a writer that would hold
    // it back.
    w.pid = pid;
    w.fd = fds[0];
    return w;
}

// Called once reading has ended, so the child is not left blocked on a full pipe while the parent
// waits for it. Reaps the process and closes the pipe; a signal, a nonzero exit or unreadable JSON
// each give a crash result.
LabResult Collect(Worker& w, const LabGame& game) {
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(w.fd);
    LabResult crashed;
    crashed.game = game;
    crashed.result = "crash";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        eng::Log::Error("[Lab] level " + std::to_string(game.level) + " " + game.mode + " seed " +
                        std::to_string(game.seed) + ": the game's process ended abnormally (status " +
                        std::to_string(status) + ")");
        return crashed;
    }
    const std::optional<eng::json::Json> j = eng::json::ParseObject(w.output, "[Lab] game result");
    return j ? FromSummary(game, *j) : crashed;
}

std::vector<LabResult> PlayAll(const std::vector<LabGame>& games, int jobs, const GameHooks& hooks,
                               Progress& progress) {
    // Sized in full at the start and filled by the game's place in the list, not by order of
    // finishing, so last can point into it while the loop goes on.
    std::vector<LabResult> results(games.size());
    std::vector<Worker> running;
    size_t next = 0;
    size_t done = 0;
    const LabResult* last = nullptr;
    while (done < games.size()) {
        // Refilled on each pass, so a finished child is replaced before the next wait.
        while (static_cast<int>(running.size()) < jobs && next < games.size()) {
            Worker w = Spawn(games[next], next, hooks);
            if (w.pid < 0) {
                // No process to spare: play it here (a crash then ends the lab).
                eng::Log::Warning("[Lab] could not start a process; playing the game in the lab's own");
                results[next] = PlayLabGame(games[next], hooks);
                last = &results[next];
                ++done;
            } else {
                running.push_back(std::move(w));
            }
            ++next;
        }
        std::vector<pollfd> fds;
        for (const Worker& w : running) fds.push_back({w.fd, POLLIN, 0});
        // The 500 ms limit lets the progress line move on while no child has anything to send.
        if (!fds.empty() && ::poll(fds.data(), fds.size(), 500) < 0 && errno != EINTR) break;
        // Runs backwards because fds[i] and running[i] must stay a pair while workers are erased:
        // erasing index 2 of 4 shifts only index 3, which has been handled already. New workers
        // join on the next pass.
        for (size_t i = fds.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = running[i];
            char buf[4096];
            const ssize_t n = ::read(w.fd, buf, sizeof buf);
            // A hang-up can be signalled with data still in the pipe, so a game ends only when a
            // read returns nothing or fails, not on POLLHUP itself.
            if (n > 0) {
                w.output.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            results[w.game] = Collect(w, games[w.game]);
            last = &results[w.game];
            ++done;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
        progress.Update(done, last);
    }
    progress.Update(done, last, true);
    progress.Finish();
    return results;
}

bool WriteFile(const std::string& name, const std::string& text) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that it runs even after a short write; its result counts too, since
    // buffered data may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

void PrintTable(std::ostream& out, const std::vector<LabLevel>& levels, const std::vector<LabResult>& results,
                const std::vector<std::string>& modes) {
    out << "level tiles types backs%";
    for (const std::string& m : modes) out << " | " << m << ": won  time tools videos";
    out << "\n";
    for (const LabLevel& l : levels) {
        char head[64];
        std::snprintf(head, sizeof head, "%5d %5d %5d %5.0f", l.level, l.tiles, l.types, l.reversePercent);
        out << head;
        for (const std::string& m : modes) {
            const LabSummary s = Summarize(results, l.level, m);
            char row[96];
            std::snprintf(row, sizeof row, " | %*s%4.0f%% %5.0f %5.1f %6.1f", static_cast<int>(m.size()) - 2,
                          "", s.WinRate(), s.medianTimeUsed, s.meanToolsUsed, s.meanVideos);
            out << row;
        }
        out << "\n";
    }
}

}  // namespace

std::vector<LabLevel> ReadLabLevels() {
    RegisterPuzzleTemplates();
    std::vector<LabLevel> levels;
    int n = 0;
    for (const std::shared_ptr<BrickConfig>& config : LoadBrickConfigs()) {
        LabLevel l;
        // The number is the config's place in loading order, counted from 1.
        l.level = ++n;
        l.tiles = config->totalBricks();
        // Null entries and types with a count of zero are left out: counts of 6, 0 and 3 make 2
        // types.
        for (const auto& type : config->brickTypes) l.types += type && type->count > 0 ? 1 : 0;
        l.reversePercent = config->reversePercent;
        levels.push_back(l);
    }
    return levels;
}

// Runs in the calling process, which is a child made by Spawn or, when none could be started, the
// lab itself.
LabResult PlayLabGame(const LabGame& game, const GameHooks& hooks) {
    AppOptions o;
    o.headless = true;
    o.autoplay = true;
    o.solverMode = game.mode;
    o.level = game.level;
    o.levelGiven = true;
    o.seed = game.seed;
    o.frames = kLabFrames;
    o.noRender = true;
    o.store = ":memory:";  // nothing of a lab game is kept
    return FromSummary(game, RunHeadless(o, hooks).summary);
}

// Lost and crashed games count too: they lower the win rate and their times enter the median.
// Games of 200, 300 and 590 s with the last one lost give 2 of 3 won and a median of 300 s. With
// no matching game, games stays 0, which Judge and the chart take as not played.
LabSummary Summarize(const std::vector<LabResult>& results, int level, const std::string& mode) {
    LabSummary s;
    std::vector<double> times;
    for (const LabResult& r : results) {
        if (r.game.level != level || r.game.mode != mode) continue;
        ++s.games;
        s.won += r.result == "victory" ? 1 : 0;
        times.push_back(r.timeUsed);
        s.meanToolsUsed += r.toolsUsed;
        s.meanVideos += r.videos;
    }
    if (s.games > 0) {
        s.meanToolsUsed /= s.games;
        s.meanVideos /= s.games;
    }
    s.medianTimeUsed = Median(std::move(times));
    return s;
}

LabVerdict Judge(const std::vector<LabLevel>& levels, const std::vector<LabResult>& results) {
    LabVerdict v;
    std::vector<double> freeRate;
    std::vector<bool> haveFree;
    for (const LabLevel& l : levels) {
        const LabSummary videos = Summarize(results, l.level, "videos");
        // A level without video games is not listed, so a run in free mode alone names no unproven
        // level.
        if (videos.games > 0 && videos.WinRate() < kLabProvenRate)
            v.unproven.push_back("level " + std::to_string(l.level) + ": won with videos in " +
                                 std::to_string(videos.won) + " of " + std::to_string(videos.games) +
                                 " games (" + Fixed(videos.WinRate(), 0) + " %, below " +
                                 Fixed(kLabProvenRate, 0) + " %)");
        const LabSummary free = Summarize(results, l.level, "free");
        // Both vectors get an entry for each level, played or not, to keep their indexes in step
        // with levels below.
        freeRate.push_back(free.WinRate());
        haveFree.push_back(free.games > 0);
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        if (!haveFree[i]) continue;
        const std::string name = "level " + std::to_string(levels[i].level);
        // The comparison is with the level two places back, so harder and easier levels may
        // alternate. With free rates of 60, 40, 55 and 45 % the third passes, 55 against 60, and
        // the fourth is named, 45 against 40.
        if (i >= 2 && haveFree[i - 2] && freeRate[i] > freeRate[i - 2])
            v.curve.push_back(name + " is easier than level " + std::to_string(levels[i - 2].level) +
                              ": free won " + Fixed(freeRate[i], 0) + " % against " +
                              Fixed(freeRate[i - 2], 0) + " %");
        // Neighbours may differ by up to kLabMaxStep points either way, and only levels numbered
        // above kLabStepsFrom are held to it.
        if (i >= 1 && haveFree[i - 1] && levels[i].level > kLabStepsFrom &&
            std::abs(freeRate[i] - freeRate[i - 1]) > kLabMaxStep)
            v.curve.push_back(name + " steps " + Fixed(freeRate[i] - freeRate[i - 1], 0) +
                              " points of free win rate from level " + std::to_string(levels[i - 1].level));
    }
    return v;
}

// Writes one row a game in the order given. Frames and tickets are left out, so they cannot be had
// back from the file.
std::string LabCsv(const std::vector<LabResult>& results) {
    std::string csv = "level,seed,mode,result,taps,time_used,tools_used,videos\n";
    for (const LabResult& r : results) {
        csv += std::to_string(r.game.level) + "," + std::to_string(r.game.seed) + "," + r.game.mode + "," +
               r.result + "," + std::to_string(r.taps) + "," + Fixed(r.timeUsed, 2) + "," +
               std::to_string(r.toolsUsed) + "," + std::to_string(r.videos) + "\n";
    }
    return csv;
}

// Returns 0 when done, 1 when a file could not be written, 2 when there is nothing to play or no
// shard number, and kLabExitUnproven when the verdict names an unproven level. A merge returns
// whatever MergeLab does.
int RunLab(const AppOptions& options, const GameHooks& hooks, std::ostream& out, std::ostream& err) {
    if (!options.labMerge.empty()) return MergeLab(options.labMerge, out, err);
    std::vector<LabLevel> levels = ReadLabLevels();
    if (levels.empty()) {
        err << "capyclub: the lab found no levels (Levels/level_01.json) under the assets folder\n";
        return 2;
    }
    // 0 means up to the last level, and a number beyond it is cut back: with 10 levels, 3 to 99
    // plays levels 3 to 10.
    const int last = options.labLastLevel == 0
                         ? static_cast<int>(levels.size())
                         : std::min(options.labLastLevel, static_cast<int>(levels.size()));
    if (options.labFirstLevel > last) {
        err << "capyclub: there are " << levels.size() << " levels; --levels starts at "
            << options.labFirstLevel << "\n";
        return 2;
    }
    // Levels count from 1 and iterators from 0, hence the minus 1; last needs none, as the end is
    // one past the final level kept.
    levels = std::vector<LabLevel>(levels.begin() + (options.labFirstLevel - 1), levels.begin() + last);
    const std::vector<std::string> modes = options.labMode.empty()
                                               ? std::vector<std::string>{"free", "videos"}
                                               : std::vector<std::string>{options.labMode};
    const int jobs = options.labJobs > 0 ? options.labJobs : eng::background::Cores();

    // Long levels first, so the last games to finish are short ones.
    std::vector<LabGame> games;
    for (auto l = levels.rbegin(); l != levels.rend(); ++l)
        for (const std::string& m : modes)
            for (int s = 1; s <= options.labSeeds; ++s)
                games.push_back({l->level, static_cast<uint32_t>(s), m});

    out << "level lab: levels " << levels.front().level << "-" << levels.back().level << ", "
        << options.labSeeds << " seeds, modes";
    for (const std::string& m : modes) out << " " << m;
    out << ", " << games.size() << " games on " << jobs << " processes" << std::endl;

    const bool sharded = options.labShards > 0;
    int shard = options.labShard;
    // Shard 0 stands for none chosen; the number then comes from ShardFromJobIndex, and without
    // one the lab stops before playing.
    if (sharded && shard == 0) {
        const std::optional<int> index = ShardFromJobIndex(options.labShards, err);
        if (!index) return 2;
        shard = *index;
    }
    if (sharded) {
        // The full list is cut only now, so the line printed above counts the games of all shards,
        // while the progress and the rates count this shard's own.
        games = GamesOfShard(games, shard, options.labShards);
        out << "shard " << shard << " of " << options.labShards << ": " << games.size() << " games"
            << std::endl;
    }

    Progress progress(err, games.size());
    std::vector<LabResult> results = PlayAll(games, jobs, hooks, progress);
    const double seconds = progress.Elapsed();
    // Results are still in listing order, last level first; sorting makes the CSV run from the
    // first level up.
    SortLabResults(results);

    double gameFrames = 0.0;
    for (const LabResult& r : results) gameFrames += r.frames;
    // Rates are per process: 1000 games in 100 s on 8 processes print 1.25 games/s. The floor on
    // seconds avoids a division by zero.
    const auto printRate = [&] {
        out << games.size() << " games in " << Fixed(seconds, 1) << " s on " << jobs
            << " processes: " << Fixed(static_cast<double>(games.size()) / std::max(seconds, 1e-9) / jobs, 2)
            << " games/s a process, " << Fixed(gameFrames / std::max(seconds, 1e-9) / jobs, 0)
            << " frames/s a process\n";
    };
    if (sharded) {
        // A shard's figures are a part of each level's: the verdict waits for the merge.
        const std::string name = LabShardCsvName(shard, options.labShards);
        PrintTable(out, levels, results, modes);
        printRate();
        if (!WriteFile(name, LabCsv(results))) {
            err << "capyclub: could not write " << name << "\n";
            return 1;
        }
        out << "wrote " << name << "; merge the shards with --lab-merge\n";
        return 0;
    }
    return ReportLab(levels, results, modes, out, err, printRate);
}

void SortLabResults(std::vector<LabResult>& results) {
    // Modes compare as text, which puts free before videos within a level.
    std::stable_sort(results.begin(), results.end(), [](const LabResult& a, const LabResult& b) {
        if (a.game.level != b.game.level) return a.game.level < b.game.level;
        if (a.game.mode != b.game.mode) return a.game.mode < b.game.mode;
        return a.game.seed < b.game.seed;
    });
}

// A file that cannot be written does not stop the report: table and verdict are still printed.
// afterTable may be empty; RunLab uses it to put its rates between the table and the file names.
int ReportLab(const std::vector<LabLevel>& levels, const std::vector<LabResult>& results,
              const std::vector<std::string>& modes, std::ostream& out, std::ostream& err,
              const std::function<void()>& afterTable) {
    int code = 0;
    if (!WriteFile(kLabCsv, LabCsv(results))) {
        err << "capyclub: could not write " << kLabCsv << "\n";
        code = 1;
    }
    if (!WriteLabChart(kLabChart, levels, results, modes)) {
        err << "capyclub: could not write " << kLabChart << "\n";
        code = 1;
    }

    PrintTable(out, levels, results, modes);
    if (afterTable) afterTable();
    out << "wrote " << kLabCsv << " and " << kLabChart << "\n";

    const LabVerdict verdict = Judge(levels, results);
    // Curve remarks are only printed and leave the exit code alone.
    for (const std::string& line : verdict.curve) out << "curve: " << line << "\n";
    for (const std::string& line : verdict.unproven) out << "NOT PROVEN: " << line << "\n";
    // An unproven level outweighs a failed write, so the 1 set above is returned only when no
    // level is unproven.
    if (!verdict.unproven.empty()) return kLabExitUnproven;
    if (std::find(modes.begin(), modes.end(), "videos") != modes.end())
        out << "every level is won with videos in at least " << Fixed(kLabProvenRate, 0)
            << " % of its games\n";
    return code;
}

}  // namespace capy
