#include "app/store_path_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace capy {

std::string CheckStorePath(const std::filesystem::path& path) {
    // "saves/new.db/" names a folder whether or not one is there yet: no file can be made under that
    // name, so the store would fail only once the run is under way.
    const std::string& text = path.native();
    if (!text.empty() && text.back() == '/') return "ends in '/', which names a folder";
    if (const std::filesystem::path name = path.filename(); name == "." || name == "..")
        return "ends in '" + name.string() + "', which names a folder";
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Nothing there yet (or a link to nothing): the store makes the file.
        if (errno == ENOENT) return {};
        if (errno == ENOTDIR) return "lies under something that is not a folder";
        return std::string("cannot be looked at: ") + std::strerror(errno);
    }
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
    if (S_ISFIFO(st.st_mode)) return "is a pipe";
    if (S_ISSOCK(st.st_mode)) return "is a socket";
    return "is not a regular file";
}

std::string StorePathError(const char* source, const std::filesystem::path& path) {
    const std::string why = CheckStorePath(path);
    if (why.empty()) return {};
    // Reads like: --store '/tmp' is a directory, not a store file.
    return std::string(source) + " '" + path.string() + "' " + why + ", not a store file";
}

}  // namespace capy
