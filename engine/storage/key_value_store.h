#pragma once
// KeyValueStore: typed int / float / string slots kept in memory and written to an SQLite file by
// Save, which commits every change since the last Save in one transaction (WAL journal, so a crash
// mid-save leaves the previous commit intact). Reads see unsaved changes; a run that ends without
// Save loses only what was not saved. One store per World: world.AddSystem<KeyValueStore>(path).
// Game code goes through the Prefs facade below.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/core/engine_system.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore : public EngineSystem {
  public:
    struct Options {
        // How long a store locked by another process is waited for at start-up before this run
        // plays from memory. Saves take microseconds, so a lock held this long is not a save.
        std::chrono::milliseconds busyWait{2000};
    };

    // Opens (or creates) the store file at `file`; an empty path means DefaultPath(). Only a file
    // SQLite reports as not a database or corrupt, or whose prefs table has another layout, is
    // renamed aside ("<name>.unreadable-<n>", the first free n) and a fresh store started. On any
    // other trouble (locked past busyWait, read-only file or folder, a -wal that is no file, disk
    // full, I/O error, not a regular file, ...) the file is kept as it is and never written: this
    // run plays from memory, with the values it could still read, and says so in one line.
    // A row whose type is damaged is read by the kind of value SQLite holds for it; before anything
    // can overwrite it, a copy of the whole file as it was is kept at "<name>.unreadable-<n>".
    explicit KeyValueStore(std::filesystem::path file = {});
    KeyValueStore(std::filesystem::path file, Options options);
    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // $CAPY_STORE when set, else "prefs.db" in the per-user data folder (SDL_GetPrefPath).
    static std::filesystem::path DefaultPath();

    // The stored value, or `fallback` when the key is absent or holds another type.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    // Setting a key replaces its value and its type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    // True when `key` holds a string (a record stored in a number slot answers false).
    bool HasString(std::string_view key) const;
    // Sets `to` to a copy of the value under `from`, with its type; false when `from` is absent.
    bool CopyKey(std::string_view from, std::string_view to);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Every key held now (unsaved changes included), sorted.
    std::vector<std::string> Keys() const;
    // Writes the changes since the last Save in one transaction; cheap when few keys changed
    // (prepared statements, dirty keys only). False (logged) when the write failed; the changes
    // then stay pending for the next Save.
    bool Save();
    // Runs after every Save that wrote something (a web page copies the file out to the browser's
    // lasting storage there).
    void SetOnCommitted(std::function<void()> fn) { onCommitted_ = std::move(fn); }

    // Every key and its value (an int32, a float or a text), sorted by key: a snapshot of the store.
    using Entry = std::pair<std::string, std::variant<int32_t, float, std::string>>;
    std::vector<Entry> Entries() const;

    const std::filesystem::path& path() const { return path_; }
    // False when this run plays from memory: the file could not be opened for writing (it is then
    // kept untouched) or even a fresh one could not be made. Save then answers false.
    bool persistent() const { return db_ != nullptr; }
    // Why this run plays from memory, in a few words ("the file can only be read", "database is
    // locked", ...); empty while persistent().
    const std::string& memoryOnlyReason() const { return memoryOnlyReason_; }
    // Keys changed since the last Save.
    size_t pendingChanges() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

  private:
    std::function<void()> onCommitted_;
    using Value = std::variant<int32_t, float, std::string>;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    // Opens the file read-write and reads every value; answers SQLite's primary result code
    // (SQLITE_CORRUPT for a failed integrity check, SQLITE_READONLY for a file SQLite could open
    // for reading only, whose values are then read).
    int OpenAndLoad(std::chrono::milliseconds busyWait, std::string& error);
    // OpenAndLoad, tried again while another process holds the lock, until `busyWait` has passed.
    int OpenWithRetry(std::chrono::milliseconds busyWait, std::string& error);
    // The values of a file that cannot be opened for writing, read without writing; best effort.
    // When SQLite cannot read it in its WAL form (no -shm can be made, the -wal is no file), it is
    // read as a file nobody changes; `note` then says what that leaves out.
    void LoadReadOnly(std::string& note);
    // Keeps a copy of the file as it is now (with what its -wal holds) at the next free
    // "<name>.unreadable-<n>"; false (with `error`) when none could be made.
    bool CopyAside(std::filesystem::path& copy, std::string& error);
    // The first "<name>.unreadable-<n>" that no file (nor its -wal, -shm) takes yet, counting n up
    // from its value on entry; n is left at the number answered.
    std::filesystem::path FreeAsidePath(unsigned& n) const;
    // Keeps the file untouched and the values in memory for this run; one error line.
    void PlayFromMemory(const std::string& reason);
    void CloseDb();
    // Renames the unreadable file (and its -wal, -shm) to the first free "<name>.unreadable-<n>";
    // false (logged) when it is not the regular file this store opened or the rename failed.
    bool SetAside(const std::string& reason);
    void MarkDirty(std::string_view key);
    const Value* Find(std::string_view key) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    Map values_;
    // The file this store opened (device, inode), so only that file is ever renamed aside.
    bool identityKnown_ = false;
    bool valuesRead_ = false;  // the last OpenAndLoad read every value before it stopped
    uint64_t device_ = 0, inode_ = 0;
    std::string memoryOnlyReason_;
    std::unordered_set<std::string, Hash, std::equal_to<>> dirty_;
    bool clearAll_ = false;
};

// The current world's store, in the style game code calls it: Prefs::SetInt("CurrentPower", 5).
// Without a world or a store every call answers its fallback (an error is logged once per world).
class Prefs {
  public:
    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float fallback = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static bool HasString(std::string_view key);
    static bool CopyKey(std::string_view from, std::string_view to);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static std::vector<std::string> Keys();
    // Writes pending changes to disk; false when there is no store or the write failed.
    static bool Save();
};

}  // namespace eng
