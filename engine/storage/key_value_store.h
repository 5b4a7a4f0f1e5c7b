#pragma once
// KeyValueStore: typed int / float / string slots kept in memory and written to an SQLite file by
// Save, which commits every change since the last Save in one transaction (WAL journal, so a crash
// mid-save leaves the previous commit intact). Reads see unsaved changes; a run that ends without
// Save loses only what was not saved. One store per World: world.AddSystem<KeyValueStore>(path).
// Game code goes through the Prefs facade below.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "engine/core/engine_system.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore : public EngineSystem {
public:
    // Opens (or creates) the store file at `file`; an empty path means DefaultPath(). A file that
    // cannot be opened or read is renamed aside ("<name>.unreadable-<n>") and a fresh store starts.
    explicit KeyValueStore(std::filesystem::path file = {});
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
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the changes since the last Save in one transaction; cheap when few keys changed
    // (prepared statements, dirty keys only). False (logged) when the write failed; the changes
    // then stay pending for the next Save.
    bool Save();

    const std::filesystem::path& path() const { return path_; }
    // False when even a fresh file could not be made: values then live in memory only.
    bool persistent() const { return db_ != nullptr; }
    // Keys changed since the last Save.
    size_t pendingChanges() const { return dirty_.size() + (clearAll_ ? 1 : 0); }

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, Hash, std::equal_to<>>;

    bool OpenAndLoad(std::string& error);
    void CloseDb();
    void SetAside(const std::string& reason);
    void MarkDirty(std::string_view key);
    const Value* Find(std::string_view key) const;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    Map values_;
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
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes pending changes to disk; false when there is no store or the write failed.
    static bool Save();
};

}  // namespace eng
