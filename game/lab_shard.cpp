/*
 * Splits a list of lab games over several jobs and later joins their result files into one report.
 * GamesOfShard deals out the games, ShardFromJobIndex turns a scheduler's index into a shard
 * number, and LabShardCsvName gives the file name that MergeLab looks for again. MergeLab reads
 * each file through ParseLabCsv, sorts the rows and hands them to ReportLab. Shards count from 1
 * throughout, while job indexes may start elsewhere. A missing file, a bad row or a repeated game
 * ends the merge with a message and code 2 before anything is reported.
 */
#include "game/lab_shard.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <tuple>

namespace capy {

namespace {

// ParseLabCsv compares this text exactly, and ParseRow reads its eight columns by position, so a
// change of columns must be made in both places.
constexpr const char* kCsvHeader = "level,seed,mode,result,taps,time_used,tools_used,videos";

// The number must fill the whole text: "12x", " 12", "+12" and an empty text fail, as does a
// number too large for T. After a failure value may still have changed, as "12x" leaves 12 in it.
template <typename T>
bool Whole(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && at == end;
}

bool Decimal(std::string_view text, double& value) {
    if (text.empty() || text.size() > 32) return false;
    // strtod needs a terminated string, and a field is only a view into the middle of a line.
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    // The comparison with zero turns away NaN as well as negative numbers.
    return end == copy.c_str() + copy.size() && value >= 0.0;
}

// Empty fields are kept, so "a,,b" gives three and a trailing comma adds one more; the count check
// in ParseRow depends on that. The views point into the line and are good only while it lives.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t from = 0;
    for (;;) {
        const size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == std::string_view::npos ? comma : comma - from));
        if (comma == std::string_view::npos) return fields;
        from = comma + 1;
    }
}

// On false, r may be partly filled, so the caller has to drop it.
bool ParseRow(std::string_view line, LabResult& r) {
    const std::vector<std::string_view> f = Fields(line);
    if (f.size() != 8) return false;
    static const std::set<std::string_view> kResults = {"victory", "defeat", "running", "error", "crash"};
    if (!Whole(f[0], r.game.level) || r.game.level < 1 || !Whole(f[1], r.game.seed)) return false;
    if (f[2] != "free" && f[2] != "videos") return false;
    if (!kResults.contains(f[3])) return false;
    r.game.mode = std::string(f[2]);
    r.result = std::string(f[3]);
    return Whole(f[4], r.taps) && Decimal(f[5], r.timeUsed) && Whole(f[6], r.toolsUsed) &&
           Whole(f[7], r.videos);
}

// Maps an index counted from base to a shard counted from 1. With base 5 and 4 shards, index 7
// gives shard 3, index 9 would be shard 5 and is refused, and index 4 lies below the base.
std::optional<int> IndexOf(const char* text, const char* name, int base, int shards, std::string& error) {
    int index = 0;
    if (!Whole(std::string_view(text), index) || index < base) {
        error = std::string(name) + " is '" + text + "', not a job index";
        return std::nullopt;
    }
    const int shard = index - base + 1;
    if (shard > shards) {
        error = std::string(name) + " names shard " + std::to_string(shard) +
                ", but --shard says there are " + std::to_string(shards);
        return std::nullopt;
    }
    return shard;
}

}  // namespace

// Deals the games out in turn, so shard sizes differ by at most one: of 7 games in 3 shards, shard
// 1 gets positions 0, 3 and 6, shard 2 gets 1 and 4, shard 3 gets 2 and 5. Both numbers must be at
// least 1, since a step of zero would never reach the end.
std::vector<LabGame> GamesOfShard(const std::vector<LabGame>& games, int shard, int shards) {
    std::vector<LabGame> part;
    for (size_t i = static_cast<size_t>(shard - 1); i < games.size(); i += static_cast<size_t>(shards))
        part.push_back(games[i]);
    return part;
}

std::optional<int> ShardFromJobIndex(int shards, const char* jobCompletionIndex, const char* slurmTaskId,
                                     const char* slurmTaskMin, std::string& error) {
    // An empty variable counts as unset. When both schedulers' variables are set, this one wins;
    // its indexes start at 0.
    if (jobCompletionIndex && *jobCompletionIndex)
        return IndexOf(jobCompletionIndex, "JOB_COMPLETION_INDEX", 0, shards, error);
    if (slurmTaskId && *slurmTaskId) {
        // A Slurm array may start at any number, so its lowest task id is the base: tasks 1 to 4
        // with minimum 1 become shards 1 to 4. Without a minimum the base stays 0, and task 4 of 4
        // shards is refused.
        int base = 0;
        if (slurmTaskMin && *slurmTaskMin && !Whole(std::string_view(slurmTaskMin), base)) {
            error = std::string("SLURM_ARRAY_TASK_MIN is '") + slurmTaskMin + "', not a job index";
            return std::nullopt;
        }
        return IndexOf(slurmTaskId, "SLURM_ARRAY_TASK_ID", base, shards, error);
    }
    error = "--shard N needs a job index (JOB_COMPLETION_INDEX or SLURM_ARRAY_TASK_ID); give --shard K/N";
    return std::nullopt;
}

std::optional<int> ShardFromJobIndex(int shards, std::ostream& err) {
    std::string error;
    const std::optional<int> shard =
        ShardFromJobIndex(shards, std::getenv("JOB_COMPLETION_INDEX"), std::getenv("SLURM_ARRAY_TASK_ID"),
                          std::getenv("SLURM_ARRAY_TASK_MIN"), error);
    if (!shard) err << "capyclub: " << error << "\n";
    return shard;
}

std::string LabShardCsvName(int shard, int shards) {
    return "capyclub-lab-" + std::to_string(shard) + "-of-" + std::to_string(shards) + ".csv";
}

// Rows are appended, which lets MergeLab gather all files in one vector; rows read before a bad
// line stay in it. A header with no rows under it is a valid file.
bool ParseLabCsv(const std::string& text, std::vector<LabResult>& results, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so the number in a message matches the line in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != kCsvHeader) {
                error = "line 1 is not the lab's header (" + std::string(kCsvHeader) + ")";
                return false;
            }
            continue;
        }
        if (line.empty()) continue;
        LabResult r;
        if (!ParseRow(line, r)) {
            error = "line " + std::to_string(number) + " is not a lab row: " + line.substr(0, 80);
            return false;
        }
        results.push_back(std::move(r));
    }
    if (number == 0) {
        error = "the file is empty";
        return false;
    }
    return true;
}

int MergeLab(const std::string& folder, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    std::map<int, fs::path> files;  // shard -> file
    std::set<int> counts;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        int shard = 0, shards = 0;
        char tail = 0;
        const std::string name = e.path().filename().string();
        // sscanf does not report whether literal text after the last conversion matched, so the
        // final "v" is read as a character to prove that ".cs" was there. Rebuilding the name then
        // drops what the scan lets through, such as "01" for 1 or a ".csv.bak" ending.
        if (std::sscanf(name.c_str(), "capyclub-lab-%d-of-%d.cs%c", &shard, &shards, &tail) != 3 ||
            tail != 'v' || name != LabShardCsvName(shard, shards))
            continue;
        // Files 1-of-3 and 1-of-4 would overwrite each other here, but counts then holds both
        // sizes and the merge is refused below.
        files[shard] = e.path();
        counts.insert(shards);
    }
    // A folder that cannot be opened gives an end iterator, so the loop is skipped and the error
    // shows up here.
    if (ec) {
        err << "capyclub: cannot read the folder " << folder << ": " << ec.message() << "\n";
        return 2;
    }
    if (counts.empty()) {
        err << "capyclub: no shard files (capyclub-lab-K-of-N.csv) in " << folder << "\n";
        return 2;
    }
    if (counts.size() > 1) {
        err << "capyclub: the shard files in " << folder << " come from sweeps of different sizes (";
        for (int n : counts) err << " of " << n;
        err << " )\n";
        return 2;
    }
    const int shards = *counts.begin();
    for (int k = 1; k <= shards; ++k) {
        if (!files.contains(k)) {
            err << "capyclub: " << LabShardCsvName(k, shards) << " is missing in " << folder << "\n";
            return 2;
        }
    }

    std::vector<LabResult> results;
    for (const auto& [shard, path] : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        // A failed open leaves error empty, hence the fallback text below. An empty file does not
        // fail the input stream; ParseLabCsv reports it.
        if (!in || !ParseLabCsv(text.str(), results, error)) {
            err << "capyclub: " << path.string() << ": " << (error.empty() ? "cannot be read" : error)
                << "\n";
            return 2;
        }
    }
    SortLabResults(results);
    // Looks at neighbours only, so it relies on the sort placing rows of the same game side by
    // side. The same level and seed in another mode is a different game.
    for (size_t i = 1; i < results.size(); ++i) {
        const LabGame& a = results[i - 1].game;
        const LabGame& b = results[i].game;
        if (std::tie(a.level, a.mode, a.seed) == std::tie(b.level, b.mode, b.seed)) {
            err << "capyclub: level " << b.level << " " << b.mode << " seed " << b.seed
                << " is in more than one shard file\n";
            return 2;
        }
    }

    std::set<int> played;
    std::vector<std::string> modes;
    for (const char* m : {"free", "videos"})
        if (std::any_of(results.begin(), results.end(), [m](const LabResult& r) { return r.game.mode == m; }))
            modes.push_back(m);
    for (const LabResult& r : results) played.insert(r.game.level);
    std::vector<LabLevel> levels;
    for (const LabLevel& l : ReadLabLevels())
        if (played.contains(l.level)) levels.push_back(l);
    // Each played level should have found one entry. If the rows name levels 3 and 99 and only 3
    // is shipped, one entry stands against two and the merge stops.
    if (levels.size() != played.size()) {
        err << "capyclub: the shard files name levels this build does not ship (it has "
            << ReadLabLevels().size() << ")\n";
        return 2;
    }
    out << "level lab: " << results.size() << " games merged from " << shards << " shards in " << folder
        << "\n";
    return ReportLab(levels, results, modes, out, err);
}

}  // namespace capy
