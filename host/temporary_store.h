#pragma once
// TemporaryStore: the store of a headless run given no --store. It lives in a private folder
// "capyclub-<pid>-XXXXXX" of the temporary folder, made by mkdtemp (a name no other run has, mode
// 0700), and goes with everything in it when the run ends. A run that crashed leaves its folder;
// the next run removes the folders (and the "capyclub-<pid>-<n>.db" files of older builds) of this
// user's runs whose process is gone.
#include <filesystem>
#include <memory>

namespace capy {

class TemporaryStore {
  public:
    // A fresh folder in `tempDir` (default: the system's temporary folder) after removing the
    // leftovers of dead runs there; nullptr (logged) when no folder could be made.
    static std::unique_ptr<TemporaryStore> Create(const std::filesystem::path& tempDir = {});
    ~TemporaryStore();
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    // The store file inside the folder (it does not exist until the store makes it).
    const std::filesystem::path& file() const { return file_; }
    const std::filesystem::path& folder() const { return folder_; }

  private:
    explicit TemporaryStore(std::filesystem::path folder);
    std::filesystem::path folder_;
    std::filesystem::path file_;
};

// Removes from `tempDir` what runs of this user left there whose process no longer exists: their
// store folders, and the store files (with -wal, -shm, -journal) older builds named
// "capyclub-<pid>-<n>.db". Links, other users' entries and other names are left alone. Answers how
// many entries went.
int RemoveDeadRunLeftovers(const std::filesystem::path& tempDir);

}  // namespace capy
