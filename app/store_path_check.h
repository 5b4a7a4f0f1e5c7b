#pragma once
// The store file a user names (--store FILE or $CAPY_STORE) is checked before anything opens it: a
// regular file, a link to one, or a name not taken yet. A folder, a device, a pipe or a socket is
// refused, so the store can never move or write over something that is not a save file; so is a
// name that can only be a folder ("saves/new.db/", "saves/.").
#include <filesystem>
#include <string>

namespace capy {

// Empty when `path` may be the store; else why not, for a one-line message ("is a directory").
std::string CheckStorePath(const std::filesystem::path& path);

// The one-line error for a refused store named by `source` ("--store", "$CAPY_STORE"), or empty
// when the path may be used.
std::string StorePathError(const char* source, const std::filesystem::path& path);

}  // namespace capy
