/*
 * Gives a run a private store folder that is deleted with its owner object, and sweeps up what
 * crashed runs left behind. Create first calls RemoveDeadRunLeftovers on the same directory, then
 * makes its own folder. The link between the two is the pid in the folder name: the sweep parses
 * it back and asks the system whether that process still exists.
 */
#include "host/temporary_store.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace capy {
namespace {

constexpr std::string_view kPrefix = "capyclub-";

// The pid in "capyclub-<pid>-<rest>", and the rest; false for any other name.
bool ParseName(std::string_view name, pid_t& pid, std::string_view& rest) {
    // For "capyclub-412-aB3xYz" this yields pid 412 and rest "aB3xYz". The number must fill
    // everything up to the dash, so "capyclub-41x-a" is refused, as are zero, negatives and values
    // above 0x7fffffff.
    if (!name.starts_with(kPrefix)) return false;
    name.remove_prefix(kPrefix.size());
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos) return false;
    long long v = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, v);
    if (ec != std::errc() || end != name.data() + dash || v <= 0 || v > 0x7fffffff) return false;
    pid = static_cast<pid_t>(v);
    rest = name.substr(dash + 1);
    return !rest.empty();
}

// "<n>.db" with an optional "-wal", "-shm" or "-journal": a store file of an older build.
bool IsOldStoreFile(std::string_view rest) {
    size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 0) return false;
    rest.remove_prefix(digits);
    return rest == ".db" || rest == ".db-wal" || rest == ".db-shm" || rest == ".db-journal";
}

bool ProcessAlive(pid_t pid) {
    // Signal 0 delivers nothing and only checks the target. Any error but ESRCH, such as EPERM for
    // another user's process, still means that the process exists.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace

int RemoveDeadRunLeftovers(const std::filesystem::path& tempDir) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(tempDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        pid_t pid = 0;
        std::string_view rest;
        if (!ParseName(name, pid, rest)) continue;
        struct stat st {};
        // lstat examines the entry itself, so a symbolic link is neither a folder nor a regular
        // file below and stays.
        if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::geteuid()) continue;
        const bool folder = S_ISDIR(st.st_mode);
        const bool oldFile = S_ISREG(st.st_mode) && IsOldStoreFile(rest);
        if (!folder && !oldFile) continue;
        // This process makes folders only, so an old-style file with its pid is a dead run's too.
        if (pid == ::getpid() ? folder : ProcessAlive(pid)) continue;
        std::error_code rm;
        fs::remove_all(it->path(), rm);  // does not follow links inside the folder
        if (!rm) ++removed;
    }
    return removed;
}

std::unique_ptr<TemporaryStore> TemporaryStore::Create(const std::filesystem::path& tempDir) {
    std::error_code ec;
    std::filesystem::path dir = tempDir.empty() ? std::filesystem::temp_directory_path(ec) : tempDir;
    if (ec) dir = "/tmp";
    if (const int n = RemoveDeadRunLeftovers(dir); n > 0)
        eng::Log::Info("[App] removed " + std::to_string(n) + " store leftovers of ended runs from " +
                       dir.string());
    std::string pattern = (dir / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside `pattern`, which is therefore the real folder path
    // afterwards.
    if (!::mkdtemp(pattern.data())) {
        eng::Log::Error("[App] cannot make a temporary store folder in " + dir.string() + ": " +
                        std::error_code(errno, std::generic_category()).message());
        return nullptr;
    }
    return std::unique_ptr<TemporaryStore>(new TemporaryStore(pattern));
}

// file_ is built from folder_, so folder_ must stay declared first in the class.
TemporaryStore::TemporaryStore(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_ / "store.db") {}

TemporaryStore::~TemporaryStore() {
    // The error_code overload reports a failed removal here instead of throwing from a destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace capy
