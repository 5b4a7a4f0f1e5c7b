#pragma once
// Reading what the code under test left on disk, as an outside program would: a file's bytes, and
// the sqlite3 command-line client's answer to a query on a store file.
#include <filesystem>
#include <string>

namespace capytest {

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

// Runs `sql` with the sqlite3 client on `db` (-batch -noheader) and answers its standard output,
// trailing newlines included. `sql` must not hold a double quote.
std::string Sqlite3Cli(const std::filesystem::path& db, const std::string& sql);

}  // namespace capytest
