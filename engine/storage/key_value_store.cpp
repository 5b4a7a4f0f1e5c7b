#include "engine/storage/key_value_store.h"

#include <SDL.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/log_excerpt.h"
#include "engine/core/world.h"

namespace eng {
namespace {

constexpr const char* kTag = "[KeyValueStore] ";
// Column `type` keeps the slot's type even where SQLite's own value affinity would blur it.
enum SlotType { kInt = 0, kFloat = 1, kString = 2 };

std::string DbError(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// SQLite's texts (an integrity report above all) may span lines; a log line must not.
std::string OneLine(std::string_view text) {
    return LogExcerpt(text, 300);
}

// Runs `sql`; SQLite's result code, with its message in `error` when it failed.
int Exec(sqlite3* db, const char* sql, std::string& error) {
    // SQLite allocates this message and the caller must release it with sqlite3_free, which
    // accepts null. The text is copied into `error` first. With several statements in `sql`,
    // execution stops at the first that fails.
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) error = OneLine(msg ? msg : DbError(db));
    sqlite3_free(msg);
    return rc;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : KeyValueStore(std::move(file), Options{}) {}

KeyValueStore::KeyValueStore(std::filesystem::path file, Options options)
    : path_(file.empty() ? DefaultPath() : std::move(file)) {
    // Only a regular file (or a name not taken yet) can be a store; anything else is left alone.
    using std::filesystem::file_type;
    std::error_code ec;
    const file_type type = std::filesystem::status(path_, ec).type();
    if (type != file_type::regular && type != file_type::not_found && type != file_type::none) {
        PlayFromMemory("not a regular file");
        return;
    }
    std::string error;
    const int rc = OpenWithRetry(options.busyWait, error);
    if (rc == SQLITE_OK) return;
    // Only SQLite's own verdict that the file is no database, or a damaged one, lets it go aside;
    // a lock, a full disk or a read-only file pass, and the player's progress with them.
    if (rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT) {
        std::string note;
        if (!valuesRead_) LoadReadOnly(note);
        PlayFromMemory(error + note);
        return;
    }
    values_.clear();
    dirty_.clear();
    if (!SetAside(error)) {
        PlayFromMemory(error);
        return;
    }
    std::string freshError;
    if (OpenAndLoad(options.busyWait, freshError) != SQLITE_OK) {
        CloseDb();
        values_.clear();
        dirty_.clear();
        memoryOnlyReason_ = freshError;
        Log::Error(std::string(kTag) + "cannot create a store at " + path_.string() + " (" + freshError +
                   "); values are kept in memory only this run");
    }
}

KeyValueStore::~KeyValueStore() {
    CloseDb();
}

std::filesystem::path KeyValueStore::DefaultPath() {
    // An empty variable counts as unset. The last resort below is a relative name, which lands in
    // the working directory.
    if (const char* env = std::getenv("CAPY_STORE"); env && *env) return env;
    if (char* pref = SDL_GetPrefPath("Capy", "CapyClub")) {
        std::filesystem::path p = std::filesystem::path(pref) / "prefs.db";
        // SDL hands over ownership of the string; the path above already holds its own copy.
        SDL_free(pref);
        return p;
    }
    return std::filesystem::path("prefs.db");
}

int KeyValueStore::OpenWithRetry(std::chrono::milliseconds busyWait, std::string& error) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + busyWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int rc = OpenAndLoad(std::max(left, std::chrono::milliseconds(0)), error);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || Clock::now() >= deadline) return rc;
        // SQLite's own busy wait covers most of a lock; some states (a recovery by another process)
        // answer busy at once, so the whole open is tried again after a short pause.
        CloseDb();
        values_.clear();
        dirty_.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

namespace {

// A row's value read by the kind SQLite holds for it, for a row whose `type` is damaged: an
// integer that fits as an int, a real as a float, text or bytes as a string. False for a NULL or
// an integer too wide for a slot: such a row stays as it is in the file.
template <class Value>
bool ReadByStorageClass(sqlite3_stmt* st, int col, Value& out, std::string& kind) {
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(st, col);
            kind = "an integer";
            if (v < INT32_MIN || v > INT32_MAX) return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        case SQLITE_FLOAT:
            kind = "a number";
            out = static_cast<float>(sqlite3_column_double(st, col));
            return true;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            kind = "a text";
            const auto* v = static_cast<const char*>(sqlite3_column_blob(st, col));
            out = std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
            return true;
        }
        default:
            kind = "no value";
            return false;
    }
}

// Reads every row of the prefs table into `values`; SQLite's primary result code. The keys of rows
// whose type is damaged (read by their storage class, or left out when that cannot hold them) go
// to `damaged`, the ones read also to `mended`.
template <class Map>
int ReadRows(sqlite3* db, Map& values, std::string& error, std::vector<std::string>& damaged,
             std::vector<std::string>& mended) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        error = OneLine(DbError(db));
        return sqlite3_errcode(db) & 0xff;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!k) continue;
        std::string key(k, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        // Only an integer 0, 1 or 2 is a type; a text or real there would read as 0 (an int slot).
        const sqlite3_int64 type =
            sqlite3_column_type(st, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : -1;
        const int valueClass = sqlite3_column_type(st, 2);
        const sqlite3_int64 wide = sqlite3_column_int64(st, 2);
        const double real = sqlite3_column_double(st, 2);
        // Another client may keep a whole number as a real (7.0); it is still that int.
        const bool fitsInt =
            (valueClass == SQLITE_INTEGER || (valueClass == SQLITE_FLOAT && real == double(wide))) &&
            wide >= INT32_MIN && wide <= INT32_MAX;
        if (type == kInt && fitsInt) {
            values[key] = static_cast<int32_t>(wide);
        } else if (type == kFloat && (valueClass == SQLITE_FLOAT || valueClass == SQLITE_INTEGER)) {
            values[key] = static_cast<float>(real);
        } else if (type == kString) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            values[key] = std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        } else {
            typename Map::mapped_type value;
            std::string kind;
            const bool read = ReadByStorageClass(st, 2, value, kind);
            Log::Warning(std::string(kTag) + "key \"" + LogExcerpt(key) + "\" has a damaged type; it holds " +
                         kind +
                         (read ? ", read as such" : ", which no slot can hold: the row is left in the file"));
            damaged.push_back(key);
            if (read) {
                values[key] = std::move(value);
                mended.push_back(std::move(key));
            }
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = OneLine(DbError(db));
        values.clear();
        damaged.clear();
        mended.clear();
        return rc & 0xff;
    }
    return SQLITE_OK;
}

// Empty when the prefs table is this store's own (or absent), else what is foreign about it.
std::string ForeignLayout(sqlite3* db, int& rc) {
    rc = SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    std::string kind;
    rc = sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", -1, &st,
                            nullptr);
    if (rc != SQLITE_OK) return {};
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        kind = t ? t : "";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return {};
    rc = SQLITE_OK;
    if (kind.empty()) return {};  // a new store: the table is made below
    if (kind != "table") return "prefs is a " + kind + ", not a table";
    // Exactly key (the one primary key), type and value: an upsert on any other table could add
    // rows beside the player's instead of replacing them, or fail on columns it does not fill.
    rc = sqlite3_prepare_v2(db, "SELECT lower(name), pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                            &st, nullptr);
    if (rc != SQLITE_OK) return {};
    std::string columns;
    bool own = true;
    int count = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string name = n ? n : "";
        const bool pk = sqlite3_column_int(st, 1) != 0;
        columns += (count++ ? ", " : "") + name + (pk ? " primary key" : "");
        if (name == "key" ? !pk : (name != "type" && name != "value") || pk) own = false;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return {};
    rc = SQLITE_OK;
    if (own && count == 3) return {};
    return "its prefs table has another layout: " + LogExcerpt(columns);
}

}  // namespace

int KeyValueStore::OpenAndLoad(std::chrono::milliseconds busyWait, std::string& error) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    bool opened = false;
    const auto fail = [&](int rc) {
        if (error.empty()) error = OneLine(DbError(db_));
        // Once the file itself is open, SQLite cannot open only what it makes beside it.
        if (opened && (rc & 0xff) == SQLITE_CANTOPEN)
            error = "its -wal or -shm cannot be made or opened beside it: " + error;
        CloseDb();
        return rc & 0xff;
    };
    error.clear();
    valuesRead_ = false;
    if (int rc = sqlite3_open_v2(path_.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        rc != SQLITE_OK)
        return fail(rc);
    opened = true;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busyWait.count()));
    struct stat st {};
    identityKnown_ = ::stat(path_.c_str(), &st) == 0;
    device_ = identityKnown_ ? static_cast<uint64_t>(st.st_dev) : 0;
    inode_ = identityKnown_ ? static_cast<uint64_t>(st.st_ino) : 0;
    // Before anything is written (the journal switch below rewrites the header): another program's
    // file goes aside whole and as it was, like a corrupt one.
    int layoutRc = SQLITE_OK;
    if (std::string foreign = ForeignLayout(db_, layoutRc); !foreign.empty()) {
        error = foreign;
        return fail(SQLITE_NOTADB);
    } else if (layoutRc != SQLITE_OK) {
        return fail(layoutRc);
    }
    // WAL keeps every commit atomic; NORMAL sync skips the fsync per commit (a power cut may drop
    // the newest commits, never corrupt the file; a crashed process loses nothing committed). The
    // log is folded into the file every 64 pages and cut back to 256 KB after, not left to grow to
    // 4 MB: the save stays a few hundred KB, which a page copies whole to its browser storage.
    if (int rc = Exec(db_,
                      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=64; "
                      "PRAGMA journal_size_limit=262144;",
                      error);
        rc != SQLITE_OK)
        return fail(rc);
    if (int rc =
            Exec(db_,
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                 "value)",
                 error);
        rc != SQLITE_OK)
        return fail(rc);
    sqlite3_stmt* check = nullptr;
    if (int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr); rc != SQLITE_OK)
        return fail(rc);
    std::string verdict;
    int rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* txt = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = txt ? txt : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        error = "integrity check failed: " + OneLine(verdict);
        return fail(SQLITE_CORRUPT);
    }
    std::vector<std::string> damaged, mended;
    if (int r = ReadRows(db_, values_, error, damaged, mended); r != SQLITE_OK) return fail(r);
    valuesRead_ = true;
    if (sqlite3_db_readonly(db_, "main") == 1) {  // SQLite fell back to reading only
        error = "the file can only be read";
        return SQLITE_READONLY;
    }
    if (!damaged.empty()) {
        // The next Save rewrites the damaged rows as read; the file as it was is kept first, so the
        // raw rows stay reachable whatever this run then writes.
        std::filesystem::path copy;
        std::string copyError;
        if (!CopyAside(copy, copyError)) {
            error = std::to_string(damaged.size()) + " damaged rows could not be copied aside: " + copyError;
            return fail(SQLITE_IOERR);
        }
        for (const std::string& key : mended) MarkDirty(key);
        Log::Error(std::string(kTag) + "store " + path_.string() + " has damaged rows (" +
                   std::to_string(damaged.size()) + " of unknown type, the first \"" +
                   LogExcerpt(damaged.front()) + "\"); the file as it was is kept at " + copy.string());
    }
    if (sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1,
                           SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_,
                           nullptr) != SQLITE_OK)
        return fail(sqlite3_errcode(db_));
    sqlite3_busy_timeout(db_, 200);
    return SQLITE_OK;
}

namespace {

// An SQLite URI for `path` that opens it as a file nobody changes: no lock, no -shm, no -wal read.
std::string ImmutableUri(const std::filesystem::path& path) {
    std::error_code ec;
    const std::string p = std::filesystem::absolute(path, ec).string();
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : ec ? path.string() : p) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

void KeyValueStore::LoadReadOnly(std::string& note) {
    note.clear();
    std::vector<std::string> damaged, mended;
    std::string ignored;
    const auto read = [&](const std::string& name, int flags) {
        values_.clear();
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | flags, nullptr);
        if (rc == SQLITE_OK) rc = ReadRows(db, values_, ignored, damaged, mended);
        sqlite3_close_v2(db);
        return rc & 0xff;
    };
    // A WAL store needs its -shm (made beside it) and a -wal that is a file. Without them it is read
    // as it stands: only what the -wal holds of the newest saves is then out of reach. Never for a
    // lock: a file another process is writing is not read past its locks.
    if (read(path_.string(), 0) != SQLITE_CANTOPEN) return;
    if (read(ImmutableUri(path_), SQLITE_OPEN_URI) != SQLITE_OK) return;
    std::filesystem::path wal = path_;
    wal += "-wal";
    std::error_code ec;
    if (std::filesystem::is_regular_file(wal, ec) && std::filesystem::file_size(wal, ec) > 0 && !ec)
        note = "; read without its -wal, which may hold the newest saves";
}

void KeyValueStore::PlayFromMemory(const std::string& reason) {
    CloseDb();
    memoryOnlyReason_ = reason;
    const std::string read =
        values_.empty() ? "" : " (the " + std::to_string(values_.size()) + " values it holds were read)";
    Log::Error(std::string(kTag) + "store " + path_.string() + " cannot be written (" + reason +
               "): values are kept in memory only this run" + read + " and the file is left as it is");
}

// Statements are finalized before their connection is closed. Null pointers are accepted and the
// members are reset, so repeated calls do nothing.
void KeyValueStore::CloseDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

namespace {

// Renames `from` to `to` unless `to` exists; EEXIST when it does. Never replaces a file.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& ec) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    // The kernel tests and renames in one step here; an existing target comes back as EEXIST,
    // which SetAside takes as a cue to try the next number.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {  // else the file system has no such rename: fall through
        ec.assign(errno, std::generic_category());
        return false;
    }
#endif
    // If the existence test itself fails, its error is passed on and nothing is renamed.
    if (std::filesystem::exists(to, ec) || ec) {
        if (!ec) ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    std::filesystem::rename(from, to, ec);
    return !ec;
}

}  // namespace

bool KeyValueStore::SetAside(const std::string& reason) {
    namespace fs = std::filesystem;
    const std::string head =
        std::string(kTag) + "store " + path_.string() + " is unreadable (" + reason + ")";
    // Only the regular file this store opened goes aside: never a link, a device or a folder.
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !identityKnown_ ||
        static_cast<uint64_t>(st.st_dev) != device_ || static_cast<uint64_t>(st.st_ino) != inode_) {
        Log::Error(head + " and is not the regular file the store opened; it is not moved");
        return false;
    }
    std::error_code ec;
    fs::path aside;
    for (unsigned n = 1;; ++n) {
        aside = FreeAsidePath(n);
        if (RenameNoReplace(path_, aside, ec)) break;
        if (ec != std::errc::file_exists) {
            Log::Error(head + " and could not be moved aside: " + ec.message());
            return false;
        }
    }
    // The journal sidecars belong to the old file; keep them with it.
    for (const char* side : {"-wal", "-shm"}) {
        fs::path from = path_;
        from += side;
        fs::path to = aside;
        to += side;
        if (fs::exists(from, ec)) RenameNoReplace(from, to, ec);
    }
    Log::Error(head + "; moved to " + aside.string() + ", starting with an empty store");
    return true;
}

std::filesystem::path KeyValueStore::FreeAsidePath(unsigned& n) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (;; ++n) {
        fs::path aside = path_;
        aside += ".unreadable-" + std::to_string(n);
        fs::path wal = aside, shm = aside;
        wal += "-wal";
        shm += "-shm";
        // Keep every older copy whole, with the sidecars it may still have.
        if (!fs::exists(wal, ec) && !fs::exists(shm, ec) && !fs::exists(fs::symlink_status(aside, ec)))
            return aside;
    }
}

bool KeyValueStore::CopyAside(std::filesystem::path& copy, std::string& error) {
    // VACUUM INTO writes one consistent snapshot (what the -wal holds included) and refuses to
    // write over a file that is not empty, so no earlier copy is ever replaced.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &st, nullptr) != SQLITE_OK) {
        error = OneLine(DbError(db_));
        return false;
    }
    unsigned n = 1;
    copy = FreeAsidePath(n);
    const std::string name = copy.string();
    sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) error = OneLine(DbError(db_));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// The map's transparent hash takes the view directly, so no string is built per lookup. The
// pointer stays valid until that key is erased or the map cleared.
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
    // Looking first avoids building a string for a key that is already marked. Only the key is
    // noted; Save reads the value current at that time, so ten sets of one key cost one write.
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
    if (auto* s = std::get_if<std::string>(&it->second))
        s->assign(value);
    else
        it->second = std::string(value);
    MarkDirty(key);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> out(values_.begin(), values_.end());
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return out;
}

bool KeyValueStore::HasString(std::string_view key) const {
    const Value* v = Find(key);
    return v && std::holds_alternative<std::string>(*v);
}

bool KeyValueStore::CopyKey(std::string_view from, std::string_view to) {
    const Value* v = Find(from);
    if (!v) return false;
    Value copy = *v;  // before the insert below may move the map's nodes around
    values_[std::string(to)] = std::move(copy);
    MarkDirty(to);
    return true;
}

void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // The key stays marked although it has left the map; Save takes a marked key without a value
    // as a row to delete.
    MarkDirty(key);
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [key, value] : values_) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Earlier marks are dropped because clearAll_ covers them. With a and b stored, DeleteAll followed
// by SetInt("c", 3) leaves clearAll_ true and only c marked, so Save deletes both rows and then
// inserts c.
void KeyValueStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool KeyValueStore::Save() {
    if (!db_) return false;
    if (dirty_.empty() && !clearAll_) return true;
    std::string error;
    if (Exec(db_, "BEGIN IMMEDIATE", error) != SQLITE_OK) {
        Log::Error(std::string(kTag) + "save failed: " + error);
        return false;
    }
    bool ok = !clearAll_ || Exec(db_, "DELETE FROM prefs", error) == SQLITE_OK;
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
    if (ok && Exec(db_, "COMMIT", error) != SQLITE_OK) ok = false;
    if (!ok) {
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
        Log::Error(std::string(kTag) + "save failed: " + error);
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    if (onCommitted_) onCommitted_();
    return true;
}

// ---------------------------------------------------------------- Prefs

namespace {

// Marks a world whose missing store was already reported, so the error is logged once per world.
struct MissingStoreReported : EngineSystem {};

// Looked up anew for each Prefs call, so calls follow a change of the current world. Without a
// world the error is logged once per process, as there is no world to hold the marker.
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
        // The marker lives in the world itself, so a later world lacking a store gets its own
        // report.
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
bool Prefs::HasString(std::string_view key) {
    auto* s = CurrentStore();
    return s && s->HasString(key);
}
bool Prefs::CopyKey(std::string_view from, std::string_view to) {
    auto* s = CurrentStore();
    return s && s->CopyKey(from, to);
}
void Prefs::DeleteKey(std::string_view key) {
    if (auto* s = CurrentStore()) s->DeleteKey(key);
}
void Prefs::DeleteAll() {
    if (auto* s = CurrentStore()) s->DeleteAll();
}
std::vector<std::string> Prefs::Keys() {
    auto* s = CurrentStore();
    return s ? s->Keys() : std::vector<std::string>{};
}
bool Prefs::Save() {
    auto* s = CurrentStore();
    return s && s->Save();
}

}  // namespace eng
