#include "engine/storage/key_value_store.h"

#include <SDL.h>
#include <sqlite3.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {
namespace {

constexpr const char* kTag = "[KeyValueStore] ";
// Column `type` keeps the slot's type even where SQLite's own value affinity would blur it.
enum SlotType { kInt = 0, kFloat = 1, kString = 2 };

std::string DbError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    error = msg ? msg : DbError(db);
    sqlite3_free(msg);
    return false;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : path_(file.empty() ? DefaultPath() : std::move(file)) {
    std::string error;
    if (OpenAndLoad(error)) return;
    SetAside(error);
    values_.clear();
    if (!OpenAndLoad(error)) {
        CloseDb();
        Log::Error(std::string(kTag) + "cannot create a store at " + path_.string() + " (" + error +
                   "); values are kept in memory only this run");
    }
}

KeyValueStore::~KeyValueStore() { CloseDb(); }

std::filesystem::path KeyValueStore::DefaultPath() {
    if (const char* env = std::getenv("CAPY_STORE"); env && *env) return env;
    if (char* pref = SDL_GetPrefPath("Capy", "CapyClub")) {
        std::filesystem::path p = std::filesystem::path(pref) / "prefs.db";
        SDL_free(pref);
        return p;
    }
    return std::filesystem::path("prefs.db");
}

bool KeyValueStore::OpenAndLoad(std::string& error) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (sqlite3_open_v2(path_.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = DbError(db_);
        CloseDb();
        return false;
    }
    sqlite3_busy_timeout(db_, 200);
    // WAL keeps every commit atomic; NORMAL sync skips the fsync per commit (a power cut may drop
    // the newest commits, never corrupt the file; a crashed process loses nothing committed).
    std::string check;
    if (!Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error) ||
        !Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
              error)) {
        CloseDb();
        return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        error = DbError(db_);
        CloseDb();
        return false;
    }
    if (sqlite3_step(st) == SQLITE_ROW) {
        const auto* txt = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        check = txt ? txt : "";
    }
    sqlite3_finalize(st);
    if (check != "ok") {
        error = "integrity check failed: " + (check.empty() ? DbError(db_) : check);
        CloseDb();
        return false;
    }
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        error = DbError(db_);
        CloseDb();
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!k) continue;
        std::string key(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_int(st, 1)) {
            case kInt: values_[key] = static_cast<int32_t>(sqlite3_column_int(st, 2)); break;
            case kFloat: values_[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
            case kString: {
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                values_[key] = std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
                break;
            }
            default: Log::Warning(std::string(kTag) + "skipping key \"" + key + "\" of unknown type"); break;
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = DbError(db_);
        values_.clear();
        CloseDb();
        return false;
    }
    if (sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                           SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_,
                           nullptr) != SQLITE_OK) {
        error = DbError(db_);
        CloseDb();
        return false;
    }
    return true;
}

void KeyValueStore::CloseDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void KeyValueStore::SetAside(const std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path aside;
    for (int n = 1; n < 1000; ++n) {
        aside = path_;
        aside += ".unreadable-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(path_, aside, ec);
    if (ec) {
        Log::Error(std::string(kTag) + "store " + path_.string() + " is unreadable (" + reason +
                   ") and could not be moved aside: " + ec.message());
        return;
    }
    // The journal sidecars belong to the old file; keep them with it.
    for (const char* side : {"-wal", "-shm"}) {
        fs::path from = path_;
        from += side;
        fs::path to = aside;
        to += side;
        if (fs::exists(from, ec)) fs::rename(from, to, ec);
    }
    Log::Error(std::string(kTag) + "store " + path_.string() + " is unreadable (" + reason + "); moved to " +
               aside.string() + ", starting with an empty store");
}

const KeyValueStore::Value* KeyValueStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}

void KeyValueStore::MarkDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = static_cast<int32_t>(value);
    MarkDirty(key);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    it->second = value;
    MarkDirty(key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    if (auto* s = std::get_if<std::string>(&it->second)) s->assign(value);
    else it->second = std::string(value);
    MarkDirty(key);
}

bool KeyValueStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool KeyValueStore::Save() {
    if (!db_) return false;
    if (dirty_.empty() && !clearAll_) return true;
    std::string error;
    if (!Exec(db_, "BEGIN IMMEDIATE", error)) {
        Log::Error(std::string(kTag) + "save failed: " + error);
        return false;
    }
    bool ok = !clearAll_ || Exec(db_, "DELETE FROM prefs", error);
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        const Value* v = Find(key);
        sqlite3_stmt* st = v ? upsert_ : erase_;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (v) {
            if (const auto* i = std::get_if<int32_t>(v)) {
                sqlite3_bind_int(st, 2, kInt);
                sqlite3_bind_int(st, 3, *i);
            } else if (const auto* f = std::get_if<float>(v)) {
                sqlite3_bind_int(st, 2, kFloat);
                sqlite3_bind_double(st, 3, static_cast<double>(*f));
            } else {
                const auto& s = std::get<std::string>(*v);
                sqlite3_bind_int(st, 2, kString);
                sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
            error = DbError(db_);
            ok = false;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    if (ok && !Exec(db_, "COMMIT", error)) ok = false;
    if (!ok) {
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
        Log::Error(std::string(kTag) + "save failed: " + error);
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    return true;
}

// ---------------------------------------------------------------- Prefs

namespace {

// Marks a world whose missing store was already reported, so the error is logged once per world.
struct MissingStoreReported : EngineSystem {};

KeyValueStore* CurrentStore() {
    if (!World::HasCurrent()) {
        static bool reported = false;
        if (!reported) Log::Error("[Prefs] no world exists; store calls answer their fallback");
        reported = true;
        return nullptr;
    }
    World& w = World::Current();
    if (auto* s = w.GetSystem<KeyValueStore>()) return s;
    if (!w.GetSystem<MissingStoreReported>()) {
        Log::Error("[Prefs] this world has no KeyValueStore; store calls answer their fallback");
        w.AddSystem<MissingStoreReported>();
    }
    return nullptr;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int fallback) {
    auto* s = CurrentStore();
    return s ? s->GetInt(key, fallback) : fallback;
}
void Prefs::SetInt(std::string_view key, int value) {
    if (auto* s = CurrentStore()) s->SetInt(key, value);
}
float Prefs::GetFloat(std::string_view key, float fallback) {
    auto* s = CurrentStore();
    return s ? s->GetFloat(key, fallback) : fallback;
}
void Prefs::SetFloat(std::string_view key, float value) {
    if (auto* s = CurrentStore()) s->SetFloat(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    auto* s = CurrentStore();
    return s ? s->GetString(key, fallback) : std::string(fallback);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    if (auto* s = CurrentStore()) s->SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    auto* s = CurrentStore();
    return s && s->HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    if (auto* s = CurrentStore()) s->DeleteKey(key);
}
void Prefs::DeleteAll() {
    if (auto* s = CurrentStore()) s->DeleteAll();
}
bool Prefs::Save() {
    auto* s = CurrentStore();
    return s && s->Save();
}

}  // namespace eng
