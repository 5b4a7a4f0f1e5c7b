/*
 * Slurps a file through a binary stream, and gathers the sqlite3 client's output through a shell
 * pipe; both answer an empty string when opening fails.
 */
#include "tests/support/file_probes.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace capytest {

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string Sqlite3Cli(const std::filesystem::path& db, const std::string& sql) {
    std::string cmd = "sqlite3 -batch -noheader '";
    cmd.append(db.string()).append("' \"").append(sql).append("\"");
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        // Appends by count, so the buffer needs no terminator.
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

}  // namespace capytest
