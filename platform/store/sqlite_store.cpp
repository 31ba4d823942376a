#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/store/store_lock.h"

namespace rf::platform {

namespace {

namespace fs = std::filesystem;

// Marks the file as ours, so another program's database is not taken for a progress store.
constexpr int kApplicationId = 0x52464B56;  // "RFKV"

// Why a file could not be used as the store.
enum class OpenFault {
    none,
    refused,    // the file is sound but this run may not write it (full, locked, I/O)
    read_only,  // SQLite will only read it: its mode or its file system, or what is inside it
    damaged,    // not a database, failing its check or of a foreign shape
};

// What the store runs: get, set, has and every entry. A file that does not take them all is not
// a store of ours. Keys are texts; one of another kind (a damaged type byte) can be neither read
// nor set, so the listing leaves it out.
constexpr const char* kStatements[] = {
    "SELECT value FROM kv WHERE key = ?1",
    ("INSERT INTO kv (key, value) VALUES (?1, ?2) "
     "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
    "SELECT 1 FROM kv WHERE key = ?1",
    "SELECT key, value FROM kv WHERE typeof(key) = 'text' ORDER BY key",
};

// One channel only: the log prints what it is given where the game's messages go.
void report(Log* log, const std::string& text) {
    if (log != nullptr)
        log->line(text);
    else
        std::fprintf(stderr, "rushfield: %s\n", text.c_str());
}

class SqliteStore final : public KeyValueStore {
public:
    SqliteStore(sqlite3* db, std::string file, Log* log) : db_(db), file_(std::move(file)), log_(log) {}
    ~SqliteStore() override { close(); }  // the connection goes before the lock

    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Prepares the statements once; SQLITE_OK, or the failure with the reason.
    int prepare(std::string& why) {
        sqlite3_stmt** out[] = {&get_, &set_, &has_, &all_};
        for (int i = 0; i < 4; ++i) {
            if (int rc = sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, out[i],
                                            nullptr);
                rc != SQLITE_OK) {
                why = sqlite3_errmsg(db_);
                return rc;
            }
        }
        return SQLITE_OK;
    }

    void keep_lock(StoreLock lock) { lock_ = std::move(lock); }

    void close() {
        for (sqlite3_stmt* s : {get_, set_, has_, all_}) sqlite3_finalize(s);
        get_ = set_ = has_ = all_ = nullptr;
        if (db_ != nullptr) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    std::int32_t get_int(std::string_view key) override {
        std::int32_t v = 0;
        if (bind_key(get_, key) && step(get_) == SQLITE_ROW &&
            sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
            sqlite3_int64 wide = sqlite3_column_int64(get_, 0);
            // Only a damaged or foreign value is out of range; it reads as missing.
            if (wide >= INT32_MIN && wide <= INT32_MAX) v = static_cast<std::int32_t>(wide);
        }
        sqlite3_reset(get_);
        return v;
    }

    std::string get_string(std::string_view key) override {
        std::string v;
        if (bind_key(get_, key) && step(get_) == SQLITE_ROW &&
            sqlite3_column_type(get_, 0) == SQLITE_TEXT)
            v = column_text(get_, 0);
        sqlite3_reset(get_);
        return v;
    }

    void set_int(std::string_view key, std::int32_t value) override {
        durable_ = false;
        if (bind_key(set_, key) && check(sqlite3_bind_int(set_, 2, value), "bind")) finish_set(key);
        sqlite3_reset(set_);
    }

    void set_string(std::string_view key, std::string_view value) override {
        durable_ = false;
        if (bind_key(set_, key) &&
            check(sqlite3_bind_text64(set_, 2, value.data(), value.size(), SQLITE_TRANSIENT,
                                      SQLITE_UTF8),
                  "bind"))
            finish_set(key);
        sqlite3_reset(set_);
    }

    bool has(std::string_view key) override {
        bool found = bind_key(has_, key) && step(has_) == SQLITE_ROW;
        sqlite3_reset(has_);
        return found;
    }

    bool last_set_durable() const override { return durable_; }

    std::vector<Entry> entries() override {
        std::vector<Entry> out;
        int rc;
        while ((rc = step(all_)) == SQLITE_ROW) {
            Entry e;
            e.key = column_text(all_, 0);
            int type = sqlite3_column_type(all_, 1);
            if (type == SQLITE_INTEGER) {
                sqlite3_int64 wide = sqlite3_column_int64(all_, 1);
                e.is_int = true;
                e.int_value = wide >= INT32_MIN && wide <= INT32_MAX ? static_cast<std::int32_t>(wide) : 0;
            } else {
                e.is_int = false;
                if (type == SQLITE_TEXT) e.string_value = column_text(all_, 1);
            }
            out.push_back(std::move(e));
        }
        sqlite3_reset(all_);
        return out;
    }

private:
    static std::string column_text(sqlite3_stmt* s, int col) {
        const unsigned char* p = sqlite3_column_text(s, col);
        int n = sqlite3_column_bytes(s, col);
        return p != nullptr ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n))
                            : std::string();
    }

    // Keys reach SQLite only as bound parameters, byte for byte.
    bool bind_key(sqlite3_stmt* s, std::string_view key) {
        return check(sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
                     "bind");
    }

    int step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) check(rc, "read");
        return rc;
    }

    // One statement in autocommit mode: its own transaction, on disk when step returns.
    void finish_set(std::string_view key) {
        int rc = sqlite3_step(set_);
        if ((rc & 0xff) == SQLITE_FULL) {
            // On a small disk the write-ahead log itself may be what fills it: folded into the
            // file and cut back, it leaves the room the set needs.
            sqlite3_reset(set_);
            if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
                SQLITE_OK)
                rc = sqlite3_step(set_);
        }
        durable_ = rc == SQLITE_DONE;
        // A full or lost disk fails save after save: the first one tells the player. (A set
        // that changes no byte succeeds even then, so a success proves no recovery.)
        if (rc == SQLITE_DONE || save_failed_) return;
        save_failed_ = true;
        report(log_, "progress store '" + file_ + "': could not save '" + std::string(key) +
                         "': " + sqlite3_errstr(rc) + " (" + sqlite3_errmsg(db_) +
                         "); saves that fail later in this run are not reported");
    }

    bool check(int rc, const char* what) {
        if (rc == SQLITE_OK) return true;
        report(log_, "progress store '" + file_ + "': " + what + " failed: " + sqlite3_errstr(rc));
        return false;
    }

    StoreLock lock_;  // released after the connection has closed
    sqlite3* db_ = nullptr;
    std::string file_;
    Log* log_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    bool save_failed_ = false;  // a save has failed and was reported
    bool durable_ = true;       // the last set is on disk
};

// No room, no permission, a lock held by another program or a failing disk say nothing about
// the progress in the file: it is left as it is. Everything else SQLite can say of a file is
// about what is inside it, "out of memory" too: a file whose schema SQLite cannot hold says so
// at every start (a store of a few keys is never that large by itself), and leaving it in place
// would mean a game that never saves again.
OpenFault fault_of(int rc) {
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PERM:
        case SQLITE_NOLFS:
            return OpenFault::refused;
        case SQLITE_READONLY:
            return OpenFault::read_only;
        default:
            return OpenFault::damaged;
    }
}

// Runs a statement whose rows are single texts, collecting them.
int query_texts(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* p = sqlite3_column_text(s, 0);
        rows.emplace_back(p != nullptr ? reinterpret_cast<const char*>(p) : "");
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks the file and brings it into shape: an empty database gets the table, ours is kept.
OpenFault check_and_set_up(sqlite3* db, std::string& why) {
    auto fail = [&](int rc) {
        why = sqlite3_errstr(rc);
        if (std::string detail = sqlite3_errmsg(db); detail != why) why += " (" + detail + ")";
        return fault_of(rc);
    };
    std::vector<std::string> rows;
    // The full check: the quick one misses keys out of order, which a lookup then cannot find.
    if (int rc = query_texts(db, "PRAGMA integrity_check", rows); rc != SQLITE_OK) return fail(rc);
    if (rows.size() != 1 || rows[0] != "ok") {
        why = "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0]);
        return OpenFault::damaged;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        return OpenFault::read_only;
    }

    rows.clear();
    if (int rc = query_texts(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", rows);
        rc != SQLITE_OK)
        return fail(rc);
    // Fresh only when it holds nothing at all: a schema of no tables is damaged or foreign.
    std::vector<std::string> objects;
    if (int rc = query_texts(db, "SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK)
        return fail(rc);
    bool fresh = objects == std::vector<std::string>{"0"};
    if (!fresh) {
        // Besides indexes, the one table: a trigger or a view could turn a set into anything.
        std::vector<std::string> id, columns, others;
        if (int rc = query_texts(db, "SELECT count(*) FROM sqlite_schema WHERE type <> 'index'", others);
            rc != SQLITE_OK)
            return fail(rc);
        if (int rc = query_texts(db, "PRAGMA application_id", id); rc != SQLITE_OK) return fail(rc);
        if (int rc = query_texts(db, "SELECT name FROM pragma_table_info('kv') ORDER BY cid", columns);
            rc != SQLITE_OK)
            return fail(rc);
        if (id.size() != 1 || id[0] != std::to_string(kApplicationId) || rows.size() != 1 ||
            rows[0] != "kv" || columns != std::vector<std::string>{"key", "value"} ||
            others != std::vector<std::string>{"1"}) {
            why = "not a progress store (unexpected tables)";
            return OpenFault::damaged;
        }
        // Before anything is written, so that a file refused here is kept as it was.
        for (const char* sql : kStatements) {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
            sqlite3_finalize(s);
            if (rc != SQLITE_OK) return fail(rc);
        }
    }

    // Where WAL is refused (no shared memory) SQLite keeps the rollback journal, just as durable.
    rows.clear();
    if (int rc = query_texts(db, "PRAGMA journal_mode = WAL", rows); rc != SQLITE_OK) return fail(rc);
    if (int rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return fail(rc);
    if (fresh) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA application_id = " +
            std::to_string(kApplicationId) + ";COMMIT;";
        if (int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            OpenFault f = fail(rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return f;
        }
    }
    return OpenFault::none;
}

// Opens the file as a store, or says why it cannot be one.
std::unique_ptr<SqliteStore> try_open(const std::string& file, Log* log, OpenFault& fault,
                                      std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string(sqlite3_errstr(rc));
        fault = fault_of(rc);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // No step waits on another program's lock: a save it blocks is refused at once, kept, and
    // made at a later save.
    sqlite3_busy_timeout(db, 0);
    // Until the file has passed its check, closing must not fold a journal into it or delete it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
    fault = check_and_set_up(db, why);
    if (fault != OpenFault::none) {
        int keep = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));
    auto store = std::make_unique<SqliteStore>(db, file, log);
    if (int rc = store->prepare(why); rc != SQLITE_OK) {
        fault = fault_of(rc);
        return nullptr;  // the store's destructor closes the connection
    }
    return store;
}

bool path_taken(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the file and its journals to FILE.damaged-N, the first N that is free. Without the
// file itself there is nothing to keep, and nothing is claimed moved.
bool move_aside(const std::string& file, std::string& moved_to, std::string& why) {
    static const char* const kSuffixes[] = {"", "-wal", "-shm", "-journal"};
    if (!path_taken(file)) {
        why = "there is no such file";
        return false;
    }
    for (int n = 1; n < 10000; ++n) {
        std::string target = file + ".damaged-" + std::to_string(n);
        bool taken = false;
        for (const char* suffix : kSuffixes) taken = taken || path_taken(target + suffix);
        if (taken) continue;
        for (const char* suffix : kSuffixes) {
            fs::path from = file + suffix;
            if (!path_taken(from)) continue;
            std::error_code ec;
            fs::rename(from, target + suffix, ec);
            if (ec && *suffix == '\0') {
                why = ec.message();
                return false;
            }
        }
        moved_to = target;
        return true;
    }
    why = "no free name to move it to";
    return false;
}

// What stands at the path when it is not a file (or a link to one), in a few words; "" for a
// file or nothing at all. Only a file is ever opened, made or moved aside as a store.
std::string not_a_file(const std::string& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return errno == ELOOP ? "a symbolic link that loops" : "";
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a named pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "not a regular file";
}

bool holds_bytes(const std::string& file) {
    std::error_code ec;
    return fs::file_size(file, ec) > 0 && !ec;
}

// The file as a URI for SQLite, with the characters a URI gives a meaning escaped.
std::string file_uri(const std::string& file, const char* query) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    std::string uri = "file://";
    for (char c : ec ? file : absolute.string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* const kHex = "0123456789abcdef";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 15];
            uri += kHex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// Reads every entry of a store that cannot be opened for writing, through connections that
// write nothing: read-only first, then the main file alone when even that needs a write (a
// journal's shared memory on a full disk). complete says whether that is all the file holds:
// the main file alone misses what a journal beside it still has.
bool read_what_can_be_read(const std::string& file, std::vector<KeyValueStore::Entry>& out,
                           bool& complete) {
    if (!holds_bytes(file) && !holds_bytes(file + "-wal") && !holds_bytes(file + "-journal")) {
        std::error_code ec;
        complete = fs::is_regular_file(file, ec);  // an empty file is an empty store
        return complete;
    }
    for (const char* how : {"mode=ro", "mode=ro&immutable=1"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file_uri(file, how).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        sqlite3_stmt* s = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kStatements[3], -1, &s, nullptr);
        std::vector<KeyValueStore::Entry> rows;
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            KeyValueStore::Entry e;
            const unsigned char* k = sqlite3_column_text(s, 0);
            e.key = k != nullptr ? reinterpret_cast<const char*>(k) : "";
            int type = sqlite3_column_type(s, 1);
            e.is_int = type == SQLITE_INTEGER;
            if (e.is_int) {
                sqlite3_int64 wide = sqlite3_column_int64(s, 1);
                e.int_value = wide >= INT32_MIN && wide <= INT32_MAX ? static_cast<std::int32_t>(wide) : 0;
            } else if (type == SQLITE_TEXT) {
                const unsigned char* v = sqlite3_column_text(s, 1);
                e.string_value.assign(reinterpret_cast<const char*>(v),
                                      static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
            }
            rows.push_back(std::move(e));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
        if (rc != SQLITE_DONE) continue;
        out = std::move(rows);
        complete = std::string_view(how) == "mode=ro" ||
                   (!holds_bytes(file + "-wal") && !holds_bytes(file + "-journal"));
        return true;
    }
    return false;
}

// A sound store this run may not write yet (a full disk, a read-only file, another program's
// lock): reads give what could be read from it, and every save tries the file again, so saving
// resumes once the disk allows. Where the file could not be read whole, nothing is ever written
// to it: values worked out from a partial reading would overwrite the progress it holds.
class WaitingStore final : public KeyValueStore {
public:
    WaitingStore(std::string file, Log* log, StoreLock lock, std::vector<Entry> read, bool may_save)
        : lock_(std::move(lock)), file_(std::move(file)), log_(log), read_(std::move(read)),
          may_save_(may_save) {}

    std::int32_t get_int(std::string_view key) override {
        if (real_) return real_->get_int(key);
        const Entry* e = find(key);
        return e != nullptr && e->is_int ? e->int_value : 0;
    }
    std::string get_string(std::string_view key) override {
        if (real_) return real_->get_string(key);
        const Entry* e = find(key);
        return e != nullptr && !e->is_int ? e->string_value : std::string();
    }
    bool has(std::string_view key) override { return real_ ? real_->has(key) : find(key) != nullptr; }
    std::vector<Entry> entries() override { return real_ ? real_->entries() : read_; }
    void set_int(std::string_view key, std::int32_t value) override {
        durable_ = reopen();
        if (durable_) {
            real_->set_int(key, value);
            durable_ = real_->last_set_durable();
        }
    }
    void set_string(std::string_view key, std::string_view value) override {
        durable_ = reopen();
        if (durable_) {
            real_->set_string(key, value);
            durable_ = real_->last_set_durable();
        }
    }
    bool last_set_durable() const override { return durable_; }

private:
    const Entry* find(std::string_view key) const {
        for (const Entry& e : read_)
            if (e.key == key) return &e;
        return nullptr;
    }
    bool reopen() {
        if (real_) return true;
        if (!may_save_) return false;
        OpenFault fault = OpenFault::none;
        std::string why;
        // A file found damaged now is left for the next start to judge; this run goes on waiting.
        real_ = try_open(file_, log_, fault, why);
        return real_ != nullptr;
    }

    StoreLock lock_;  // declared first: it outlives the connection
    std::unique_ptr<SqliteStore> real_;
    std::string file_;
    Log* log_;
    std::vector<Entry> read_;
    bool may_save_;
    bool durable_ = true;
};

// Whether this run may make files in the store's folder (its journals).
bool folder_writable(const std::string& file) {
    fs::path parent = fs::path(file).parent_path();
    return ::access(parent.empty() ? "." : parent.c_str(), W_OK) == 0;
}

// Opens what could be read of a sound store that this run may not write, and says so once.
std::unique_ptr<KeyValueStore> wait_for_disk(const std::string& file, Log* log, StoreLock lock,
                                             std::string why) {
    // The file's mode says it plainer than whatever SQLite tripped over first.
    if (lock.access() == StoreLock::Access::unreadable) why = "the file may not be read";
    if (lock.access() == StoreLock::Access::read_only) why = "the file is read-only";
    std::vector<KeyValueStore::Entry> read;
    bool complete = false;
    const bool readable = read_what_can_be_read(file, read, complete);
    const std::string name = "progress store '" + file + "'";
    if (!readable)
        report(log, name + " cannot be read (" + why +
                        "): it is left as it is, and progress will not be saved in this run");
    else if (!complete)
        report(log, name + " cannot be written (" + why +
                        "): playing on with what could be read from it; it is left as it is, "
                        "and progress will not be saved in this run");
    else
        report(log, name + " cannot be written (" + why +
                        "): playing on with the progress read from it; saves are kept and made "
                        "once it can be written");
    return std::make_unique<WaitingStore>(file, log, std::move(lock), std::move(read),
                                          readable && complete);
}

}  // namespace

std::unique_ptr<KeyValueStore> open_sqlite_store(const std::string& file, Log* log, bool* in_use) {
    if (in_use != nullptr) *in_use = false;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            report(log, "progress store '" + file + "': cannot create the folder '" +
                            parent.string() + "' (" + ec.message() +
                            "); progress will not be saved");
            return nullptr;
        }
    }
    if (std::string what = not_a_file(file); !what.empty()) {
        report(log, "progress store '" + file + "' is " + what +
                        ", not a file: it is left as it is, and progress will not be saved");
        return nullptr;
    }
    auto taken_elsewhere = [&] {
        if (in_use != nullptr) *in_use = true;
        report(log, "progress store '" + file +
                        "' cannot be used by this copy: another running copy of the game has it "
                        "open, and only one at a time may use it");
        return nullptr;
    };
    StoreLock lock;
    if (!lock.take(file)) return taken_elsewhere();

    OpenFault fault = OpenFault::none;
    std::string why;
    if (auto store = try_open(file, log, fault, why)) {
        store->keep_lock(std::move(lock));
        return store;
    }
    // Nothing there to keep: the file could not even be made.
    if (!path_taken(file)) {
        report(log, "progress store '" + file + "' cannot be created (" + why +
                        "); progress will not be saved");
        return nullptr;
    }
    // SQLite reading a file read-only that this run may write, in a folder it may write, says
    // so of what is inside it (a header that asks for a newer format, say): that is damage, and
    // waiting for the disk would mean a game that never saves again.
    if (fault == OpenFault::read_only && lock.access() == StoreLock::Access::writable &&
        folder_writable(file))
        fault = OpenFault::damaged;
    if (fault != OpenFault::damaged) return wait_for_disk(file, log, std::move(lock), why);

    std::string moved_to;
    std::string move_why;
    if (!move_aside(file, moved_to, move_why)) {
        report(log, "progress store '" + file + "' cannot be used (" + why +
                        ") and cannot be moved aside (" + move_why + "); progress will not be saved");
        return nullptr;
    }
    report(log, "progress store '" + file + "' cannot be used (" + why + "); kept it as '" +
                    moved_to + "' and started a fresh store");
    // The lock went aside with the damaged file: the fresh one is taken before it is used.
    StoreLock fresh;
    if (!fresh.take(file)) return taken_elsewhere();
    lock.release();

    auto store = try_open(file, log, fault, why);
    if (!store) {
        report(log, "progress store '" + file + "': cannot create a fresh store (" + why +
                        "); progress will not be saved");
        return nullptr;
    }
    store->keep_lock(std::move(fresh));
    return store;
}

}  // namespace rf::platform
