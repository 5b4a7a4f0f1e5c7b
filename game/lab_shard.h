#pragma once
// The level lab over many machines. `--shard K/N` plays every N-th game of the lab's list, starting at
// the K-th (the list runs long levels first, so each shard gets its share of long and short games),
// and writes capyclub-lab-K-of-N.csv; `--shard N` takes K from the batch system's job index, so one
// command line serves a Kubernetes indexed Job (JOB_COMPLETION_INDEX, from 0) or a Slurm array
// (SLURM_ARRAY_TASK_ID, counted from SLURM_ARRAY_TASK_MIN). `--lab-merge DIR` reads the shard files
// gathered in DIR and makes the table, the CSV, the chart and the verdict of the whole sweep, exactly
// as one machine playing every game would.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/level_lab.h"

namespace capy {

// The games of shard `shard` (1..shards) of `games`.
std::vector<LabGame> GamesOfShard(const std::vector<LabGame>& games, int shard, int shards);

// The shard (1-based) a batch job's index names, from the values of JOB_COMPLETION_INDEX,
// SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_MIN (nullptr: not set); nullopt and `error` when none is
// set, one is not a number, or it names a shard past `shards`.
std::optional<int> ShardFromJobIndex(int shards, const char* jobCompletionIndex, const char* slurmTaskId,
                                     const char* slurmTaskMin, std::string& error);
// The same from this process's environment; the error goes to `err`.
std::optional<int> ShardFromJobIndex(int shards, std::ostream& err);

std::string LabShardCsvName(int shard, int shards);

// The rows of a lab CSV (LabCsv's format) appended to `results`; false and `error` (naming the line)
// when the header or a row is not one the lab writes.
bool ParseLabCsv(const std::string& text, std::vector<LabResult>& results, std::string& error);

// --lab-merge DIR: the exit status (2 when a shard file is missing, unreadable or repeats a game).
int MergeLab(const std::string& folder, std::ostream& out, std::ostream& err);

}  // namespace capy
