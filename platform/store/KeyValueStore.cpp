/*
 * Keeps typed values and named record tables in one SQLite file, with a lock file beside it.
 * KeyValueStore::open takes the lock, opens the database through Connection, and after damage
 * moves the file aside and tries once more. SqliteStore then serves key calls from statements
 * prepared once and record tables from statements built per call. Failed writes raise one shared
 * counter, which writeTogether compares before and after its body to choose between commit and
 * rollback.
 */
#include "platform/store/KeyValueStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <set>

#include "platform/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Values of the type column. Stored as numbers so a row's kind is explicit
// and a hand-edited value of the wrong storage class is recognised.
constexpr int kTypeInt = 0;
// These numbers are in files already written. Renumbering them makes old rows read as missing or
// as another type: an integer row labelled as float would pass decode().
constexpr int kTypeFloat = 1;
constexpr int kTypeString = 2;

// The value column has no declared type, so SQLite keeps the storage class that was bound, and
// decode() relies on that. IF NOT EXISTS leaves an existing kv table alone, so wrong columns only
// show when the statements are prepared.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

// Damaged makes KeyValueStore::open move the file aside and retry; Failed leaves the file where it
// is and gives up.
enum class Outcome { Ok, Damaged, Failed };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
    int code = SQLITE_OK;
};

// Once the file has passed its check, an SQL error while setting up the
// table or statements means a file laid out by something other than this
// store: it is not ours to use.
Attempt asLayout(Attempt a) {
    // A kv table without a value column fails to prepare with SQLITE_ERROR and becomes Damaged. A
    // busy file or a full disk has another code and stays Failed, so a good save is not moved away
    // over a passing condition.
    if (a.outcome == Outcome::Failed && (a.code & 0xff) == SQLITE_ERROR) {
        a.outcome = Outcome::Damaged;
        a.reason = "unexpected layout: " + a.reason;
    }
    return a;
}

bool isDamageCode(int rc) {
    // Extended codes carry the primary code in their low byte: 267 & 0xff = 11, which is
    // SQLITE_CORRUPT.
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Resets a cached statement however the call leaves, so it never holds a
// read transaction open between calls.
class ResetOnExit {
public:
    // Borrows the statement; Connection finalizes it. A reset keeps the old bindings, so calls
    // that take parameters bind them again before stepping.
    explicit ResetOnExit(sqlite3_stmt* s) : s_(s) {}
    ~ResetOnExit() { sqlite3_reset(s_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* s_;
};

// One open database with its cached statements.
struct Connection {
    // SQLite can hand back a handle even when opening fails, so close() is needed after a failed
    // open too.
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* all = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }

    // Statements go first, because sqlite3_close_v2 keeps the connection alive while any of them
    // remain. Pointers are set back to null, so a second call, such as the one from the
    // destructor, does nothing, and open() can be run again on the same object.
    void close() {
        for (sqlite3_stmt** s : {&get, &upsert, &has, &remove, &removeAll, &all}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        // The last connection to close checkpoints the log back into the file.
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    // Must run before another SQLite call on this connection replaces the error text. Damage shown
    // by either the connection's own code or rc is enough for Damaged.
    Attempt failure(int rc, const std::string& what) const {
        return {isDamageCode(sqlite3_extended_errcode(db)) || isDamageCode(rc) ? Outcome::Damaged : Outcome::Failed,
                what + ": " + message(), rc};
    }

    // Runs a statement and hands back its first column of the first row.
    Attempt scalar(const char* sql, std::string* first) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc != SQLITE_OK) {
            Attempt a = failure(rc, sql);
            sqlite3_finalize(s);
            return a;
        }
        rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) rc = sqlite3_reset(s);  // the detailed code
        // The text belongs to the statement, so it is copied before the finalize below. Without a
        // row *first keeps what the caller put there, and the call still counts as Ok.
        if (rc == SQLITE_ROW && first) {
            const unsigned char* text = sqlite3_column_text(s, 0);
            *first = text ? reinterpret_cast<const char*>(text) : "";
        }
        Attempt a;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) a = failure(rc, sql);
        sqlite3_finalize(s);
        return a;
    }

    Attempt prepare(const char* sql, sqlite3_stmt** out) {
        // The persistent flag tells SQLite that the statement will be kept for a long time and
        // reused.
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
        return rc == SQLITE_OK ? Attempt{} : failure(rc, "preparing a statement");
    }

    Attempt open(const fs::path& file) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return failure(rc, "cannot open");
        // SQLite quietly falls back to reading only; saves would then fail one by one.
        if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::Failed, "the file cannot be written"};
        // From here on result codes may carry extra high bits, which is why comparisons with
        // primary codes mask them.
        sqlite3_extended_result_codes(db, 1);
        // Another program (a database browser) may briefly hold the file.
        sqlite3_busy_timeout(db, 1000);

        // Checks first, so a file that is not ours is moved aside exactly
        // as it was found.
        std::string check;
        // Opening hardly reads the file, so a file that is no database first shows here, as
        // SQLITE_NOTADB. A broken database can instead return a row describing the fault, which
        // the comparison with "ok" catches.
        if (Attempt a = scalar("PRAGMA quick_check(1)", &check); a.outcome != Outcome::Ok) return a;
        if (check != "ok") {
            // The report comes on several lines; keep the log line one line.
            for (char& ch : check)
                if (ch == '\n') ch = ' ';
            return {Outcome::Damaged, "quick check: " + check};
        }

        if (Attempt a = asLayout(scalar(kSchema, nullptr)); a.outcome != Outcome::Ok) return a;

        // The numbered parameters are fixed by the callers: ?1 is the key, ?2 the type, ?3 the
        // value. The table has to exist by now, or preparing these would fail.
        const std::pair<const char*, sqlite3_stmt**> statements[] = {
            {"SELECT type, value FROM kv WHERE key = ?1", &get},
            {"INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
             &upsert},
            {"SELECT 1 FROM kv WHERE key = ?1", &has},
            {"DELETE FROM kv WHERE key = ?1", &remove},
            {"DELETE FROM kv", &removeAll},
            {"SELECT key, type, value FROM kv ORDER BY key", &all},
        };
        for (auto [sql, out] : statements)
            if (Attempt a = asLayout(prepare(sql, out)); a.outcome != Outcome::Ok) return a;

        std::string mode;
        if (Attempt a = scalar("PRAGMA journal_mode=WAL", &mode); a.outcome != Outcome::Ok) return a;
        if (mode != "wal")
            log::error("the save file " + file.string() + " cannot use write-ahead logging here (journal mode '" +
                       mode + "'); saving continues more slowly");
        // Commits survive the process being killed; only a power cut can
        // drop the last few, and it never corrupts the file.
        if (Attempt a = scalar("PRAGMA synchronous=NORMAL", nullptr); a.outcome != Outcome::Ok) return a;
        return {};
    }
};

std::string errnoText(int e) { return std::strerror(e); }

// Moves a damaged file and its log files aside under one name, so they can
// still be opened together for a look. A stale log left next to a fresh
// file would be replayed into it, so one that cannot be moved is removed.
bool moveAside(const fs::path& file, fs::path* moved, std::string* why) {
    const std::string base = file.string() + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    std::error_code ec;
    // Two moves within one second would share a name, so later ones get ".2", ".3" and so on. The
    // "-wal" name is tested too, because a rename replaces an existing target.
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = base + "." + std::to_string(n);

    // The main file goes first: if this fails, nothing has been moved yet and the caller stops
    // without opening a new store.
    fs::rename(file, target, ec);
    if (ec) {
        *why = "cannot move " + file.string() + " to " + target + ": " + ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file.string() + suffix;
        // A missing side file is normal, for instance after a close that has checkpointed the log.
        if (!fs::exists(side, ec)) continue;
        fs::rename(side, target + suffix, ec);
        if (ec) {
            fs::remove(side, ec);
            if (ec) {
                *why = "cannot move or remove " + side.string() + ": " + ec.message();
                return false;
            }
        }
    }
    *moved = target;
    return true;
}

class SqliteStore final : public KeyValueStore {
public:
    // Takes ownership of the lock descriptor. The connection is still closed at this point:
    // connection().open() must succeed before the other database calls are used.
    SqliteStore(int lockFd, fs::path file) : lockFd_(lockFd), file_(std::move(file)) {}

    ~SqliteStore() override {
        // Close the database before letting go of the lock, so the next
        // instance never sees it half-closed.
        c_.close();
        if (lockFd_ >= 0) ::close(lockFd_);
    }

    // Lets KeyValueStore::open close and reopen the database on the same object while the lock
    // stays held.
    Connection& connection() { return c_; }

    int getInt(std::string_view key, int fallback) override {
        Stored v;
        // Kinds are not converted: after setFloat("x", 3), getInt("x", 7) returns 7. An absent key
        // and a failed read also end in the fallback.
        if (read(key, v) && std::holds_alternative<int>(v)) return std::get<int>(v);
        return fallback;
    }

    float getFloat(std::string_view key, float fallback) override {
        Stored v;
        if (read(key, v) && std::holds_alternative<float>(v)) return std::get<float>(v);
        return fallback;
    }

    std::string getString(std::string_view key, std::string_view fallback) override {
        Stored v;
        if (read(key, v) && std::holds_alternative<std::string>(v)) return std::move(std::get<std::string>(v));
        return std::string(fallback);
    }

    // The upsert replaces type and value together, so a key that held a string becomes an integer
    // and getString then returns its fallback.
    bool setInt(std::string_view key, int value) override {
        sqlite3_stmt* s = c_.upsert;
        ResetOnExit reset(s);
        bindKey(s, key);
        sqlite3_bind_int(s, 2, kTypeInt);
        sqlite3_bind_int(s, 3, value);
        return finish(s, "save", key);
    }

    // A double holds every finite float exactly, so narrowing it again in decode() gives back the
    // same number.
    bool setFloat(std::string_view key, float value) override {
        sqlite3_stmt* s = c_.upsert;
        ResetOnExit reset(s);
        bindKey(s, key);
        sqlite3_bind_int(s, 2, kTypeFloat);
        // SQLite keeps NaN as NULL; reading a float row back turns NULL into NaN.
        sqlite3_bind_double(s, 3, static_cast<double>(value));
        return finish(s, "save", key);
    }

    bool setString(std::string_view key, std::string_view value) override {
        sqlite3_stmt* s = c_.upsert;
        ResetOnExit reset(s);
        bindKey(s, key);
        sqlite3_bind_int(s, 2, kTypeString);
        // SQLITE_STATIC means SQLite does not copy the bytes; the caller's view only has to last
        // until finish() has stepped the statement.
        sqlite3_bind_text64(s, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
        return finish(s, "save", key);
    }

    // Looks at the key alone, so it can be true for a row whose value decode() refuses and the
    // getters treat as missing.
    bool hasKey(std::string_view key) override {
        sqlite3_stmt* s = c_.has;
        ResetOnExit reset(s);
        bindKey(s, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        // A failed lookup is logged but not counted, since failures_ is about writes.
        if (rc != SQLITE_DONE) report("look up", key);
        return false;
    }

    bool deleteKey(std::string_view key) override {
        sqlite3_stmt* s = c_.remove;
        ResetOnExit reset(s);
        bindKey(s, key);
        // Forgetting the key lets a bad value that turns up under it later be logged again.
        // Deleting an absent key is a success, as the statement still runs to SQLITE_DONE.
        warned_.erase(std::string(key));
        return finish(s, "delete", key);
    }

    bool deleteAll() override {
        sqlite3_stmt* s = c_.removeAll;
        ResetOnExit reset(s);
        warned_.clear();
        if (sqlite3_step(s) == SQLITE_DONE) return true;
        log::error("could not delete every saved key: " + c_.message());
        return failed();
    }

    bool writeTogether(const std::function<bool()>& writes) override {
        if (inTransaction_) {
            // A nested call has no transaction of its own and only reports; the outermost call
            // commits or rolls back. A write that fails in here still raises failures_, so the
            // outer call notices even if its body ignores this false.
            const int before = failures_;
            const bool ok = writes();
            return ok && failures_ == before;
        }
        // IMMEDIATE takes the write lock now, so a file held by another program is noticed before
        // the body has run rather than at its first write.
        if (sqlite3_exec(c_.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            log::error("could not start saving: " + c_.message());
            return failed();
        }
        inTransaction_ = true;
        // If failures_ is 4 here and one setInt inside fails, it becomes 5 and everything is
        // rolled back, even when the body returns true.
        const int before = failures_;
        const bool ok = writes();
        inTransaction_ = false;
        const bool writeFailed = failures_ != before;
        if (ok && !writeFailed) {
            // A failed COMMIT can leave the transaction open, so that path runs on to the ROLLBACK
            // below. Should SQLite have ended it already, the error of that ROLLBACK is ignored.
            if (sqlite3_exec(c_.db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
            log::error("could not save: " + c_.message() + "; nothing of it was kept");
            ++failures_;
        } else if (writeFailed) {
            log::error("a save did not go through: nothing of it was kept");
        }
        // A body that gives up on its own is no failure of the store.
        sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    bool flush() override {
        if (inTransaction_) return true;  // the commit comes first; the next flush takes it
        // TRUNCATE copies the whole log into the file and then cuts the log to zero length. A
        // failure is not counted, because the commits are still in the log.
        const int rc = sqlite3_wal_checkpoint_v2(c_.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        log::error("could not write the save log into " + file_.string() + ": " + c_.message());
        return false;
    }

    int failedWrites() const override { return failures_; }

    std::vector<std::pair<std::string, Stored>> all() override {
        std::vector<std::pair<std::string, Stored>> out;
        sqlite3_stmt* s = c_.all;
        ResetOnExit reset(s);
        int rc;
        // Rows that decode() refuses are left out. If a step fails midway, the rows gathered so
        // far are still returned after the log line.
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const void* k = sqlite3_column_blob(s, 0);
            std::string key(k ? static_cast<const char*>(k) : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            Stored v;
            if (decode(s, 1, key, v)) out.emplace_back(std::move(key), std::move(v));
        }
        if (rc != SQLITE_DONE) log::error("could not list the saved keys: " + c_.message());
        return out;
    }

    fs::path file() const override { return file_; }

    bool putRow(std::string_view table, std::string_view key, std::string_view body) override {
        if (!checkTable(table)) return failed();
        // The name becomes part of the SQL text, which is possible because checkTable() has let
        // through only lower-case letters, digits and '_', so no quote can occur in it.
        const std::string t = "\"" + std::string(table) + "\"";
        const std::string create = "CREATE TABLE IF NOT EXISTS " + t + " (key TEXT PRIMARY KEY NOT NULL, body TEXT NOT NULL) WITHOUT ROWID";
        // exec() logs without counting, so the failure is counted here. Inside writeTogether the
        // new table belongs to the transaction and disappears with a rollback.
        if (!exec(create.c_str())) return failed();
        return rowStatement("INSERT INTO " + t + " (key, body) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET body = excluded.body",
                            table, key, &body);
    }

    bool removeRow(std::string_view table, std::string_view key) override {
        if (!checkTable(table)) return failed();
        // Without a table there is no row to remove; the DELETE would fail to prepare and count as
        // a failed write.
        if (!tableExists(table)) return true;
        return rowStatement("DELETE FROM \"" + std::string(table) + "\" WHERE key = ?1", table, key, nullptr);
    }

    std::vector<Row> rows(std::string_view table) override {
        std::vector<Row> out;
        // Asking first makes a table that was not created yet an ordinary empty result instead of
        // a logged error.
        if (!validTableName(table) || !tableExists(table)) return out;
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT key, body FROM \"" + std::string(table) + "\" ORDER BY key";
        if (sqlite3_prepare_v2(c_.db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            log::error("could not read the save table " + std::string(table) + ": " + c_.message());
            sqlite3_finalize(s);
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            auto text = [&](int col) {
                // The pointer is fetched before the length, so the length belongs to that form of
                // the value. Both last only until the next step, hence the copy.
                const void* p = sqlite3_column_blob(s, col);
                return std::string(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
            };
            out.push_back({text(0), text(1)});
        }
        if (rc != SQLITE_DONE) log::error("could not read the save table " + std::string(table) + ": " + c_.message());
        sqlite3_finalize(s);
        return out;
    }

private:
    bool exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(c_.db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
        log::error(std::string("the save could not run ") + sql + ": " + (msg ? msg : c_.message()));
        // The text was allocated by SQLite and has to be freed by it, after the log line has used
        // it; freeing null does nothing.
        sqlite3_free(msg);
        return false;
    }

    bool tableExists(std::string_view table) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c_.db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &s, nullptr);
        sqlite3_bind_text64(s, 1, table.data(), table.size(), SQLITE_STATIC, SQLITE_UTF8);
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        return found;
    }

    bool checkTable(std::string_view table) {
        if (validTableName(table)) return true;
        log::error("a save table may not be named '" + std::string(table.substr(0, 60)) + "'");
        return false;
    }

    // The table name was checked against validTableName, so it may be pasted.
    bool rowStatement(const std::string& sql, std::string_view table, std::string_view key, const std::string_view* body) {
        // Prepared for each call because the table name is part of the SQL. A null body means the
        // statement has only ?1. The log line comes before the finalize, while the error text
        // still describes this statement.
        sqlite3_stmt* s = nullptr;
        bool ok = sqlite3_prepare_v2(c_.db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK;
        if (ok) {
            bindKey(s, key);
            if (body) sqlite3_bind_text64(s, 2, body->data(), body->size(), SQLITE_STATIC, SQLITE_UTF8);
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
        if (!ok)
            log::error("could not write the row '" + std::string(key) + "' of the save table " + std::string(table) + ": " +
                       c_.message());
        sqlite3_finalize(s);
        return ok || failed();
    }

    static void bindKey(sqlite3_stmt* s, std::string_view key) {
        // Keys are arbitrary text, embedded NULs included: always bound, with their length.
        sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    }

    void report(const char* what, std::string_view key) {
        log::error("could not " + std::string(what) + " the saved key '" + std::string(key) + "': " + c_.message());
    }

    // Returns false so a caller can count and report a failure in one expression. A failed COMMIT
    // is counted in writeTogether itself.
    bool failed() {
        ++failures_;
        return false;
    }

    // Expects the key and values to be bound already. The caller's ResetOnExit runs after this
    // returns, so report() still sees the error of the step.
    bool finish(sqlite3_stmt* s, const char* what, std::string_view key) {
        if (sqlite3_step(s) == SQLITE_DONE) return true;
        report(what, key);
        return failed();
    }

    // False covers an absent key, a refused value and a failed read, and out is then left
    // unchanged; an absent key is the one case that is not logged.
    bool read(std::string_view key, Stored& out) {
        sqlite3_stmt* s = c_.get;
        ResetOnExit reset(s);
        bindKey(s, key);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return decode(s, 0, key, out);
        if (rc != SQLITE_DONE) report("read", key);
        return false;
    }

    // The row's type and value columns start at column `at`. A row whose
    // value does not fit its type (edited by hand) reads as absent, with one
    // log line per key.
    bool decode(sqlite3_stmt* s, int at, std::string_view key, Stored& out) {
        const int type = sqlite3_column_int(s, at);
        // Asked before the value is read, since reading it in another form may convert it and
        // change the reported type.
        const int storage = sqlite3_column_type(s, at + 1);
        if (type == kTypeInt && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s, at + 1);
            // SQLite integers have 64 bits. A hand-entered 3000000000 is above INT_MAX,
            // 2147483647, so it drops through to the warning instead of being cut to a wrong
            // number.
            if (v >= INT_MIN && v <= INT_MAX) {
                out.emplace<int>(static_cast<int>(v));
                return true;
            }
        } else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            // Integer storage is accepted as well, so a value typed by hand as 3 rather than 3.0
            // still reads as a float.
            out.emplace<float>(static_cast<float>(sqlite3_column_double(s, at + 1)));
            return true;
        } else if (type == kTypeFloat && storage == SQLITE_NULL) {
            out.emplace<float>(std::numeric_limits<float>::quiet_NaN());
            return true;
        } else if (type == kTypeString && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            const void* p = sqlite3_column_blob(s, at + 1);
            auto n = static_cast<size_t>(sqlite3_column_bytes(s, at + 1));
            out.emplace<std::string>(p ? static_cast<const char*>(p) : "", n);
            return true;
        }
        if (warned_.emplace(key).second)
            log::error("the saved key '" + std::string(key) + "' in " + file_.string() +
                       " holds a value that does not match its type; it reads as missing");
        return false;
    }

    // Closing this descriptor releases the lock, so it stays open as long as the store exists.
    int lockFd_;
    fs::path file_;
    Connection c_;
    // Keys already warned about; deleting a key takes it out again.
    std::set<std::string, std::less<>> warned_;
    // Only ever grows, which lets writeTogether detect a failed write by comparing two readings.
    int failures_ = 0;
    // True while the body of the outermost writeTogether runs: nested calls then join it and
    // flush() puts off its checkpoint.
    bool inTransaction_ = false;
};

// The text goes to the caller when it passed a place for it, otherwise to the log.
void fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    else
        log::error(text);
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        fail(error, "cannot use the data folder " + dir.string() + ": " +
                        (ec ? ec.message() : std::string("it is not a folder")));
        return nullptr;
    }

    // An advisory lock held for the store's lifetime keeps a second running
    // game (or a second open here) off the save. Close-on-exec so programs
    // the game starts do not inherit it.
    const fs::path lockPath = dir / "save.lock";
    // The lock sits on a file of its own because save.db may be renamed during recovery, and a
    // lock on it would move along with it. The file's presence means nothing; only the lock held
    // on it counts.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail(error, "cannot use the data folder " + dir.string() + ": cannot create " + lockPath.string() + ": " +
                        errnoText(errno));
        return nullptr;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close() may overwrite errno.
        int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK)
            fail(error, "another Apex Tide is already running with data folder " + dir.string());
        else
            fail(error, "cannot lock " + lockPath.string() + ": " + errnoText(e));
        return nullptr;
    }

    const fs::path file = dir / "save.db";
    // From here the store owns fd, so the early returns below release the lock through its
    // destructor.
    auto store = std::make_unique<SqliteStore>(fd, file);
    Attempt a = store->connection().open(file);
    if (a.outcome == Outcome::Damaged) {
        // The file must be closed before it is moved, and the second open() needs the handles
        // cleared.
        store->connection().close();
        fs::path moved;
        std::string why;
        if (!moveAside(file, &moved, &why)) {
            fail(error, "the save file " + file.string() + " is damaged (" + a.reason + ") and " + why);
            return nullptr;
        }
        log::error("the save file " + file.string() + " is damaged (" + a.reason + "); moved it to " +
                   moved.string() + " and starting with an empty store");
        // Tried only once more: a second failure of either kind ends in the null return below.
        a = store->connection().open(file);
    }
    if (a.outcome != Outcome::Ok) {
        fail(error, "cannot open the save file " + file.string() + ": " + a.reason);
        return nullptr;
    }
    return store;
}

bool KeyValueStore::validTableName(std::string_view table) {
    // "kv" is the store's own table, and SQLite reserves names that begin with "sqlite_".
    // "quests_2" passes, while "Quests" fails on its capital letter.
    if (table.empty() || table.size() > 40 || table == "kv" || table.rfind("sqlite", 0) == 0) return false;
    for (char ch : table)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')) return false;
    return true;
}

fs::path KeyValueStore::defaultDirectory() {
    // Relative values are ignored, as the base-directory convention asks.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "apextide";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the account's home directory is used, and the current directory if
    // that is unknown too.
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : ".";
    }
    return fs::path(home) / ".local" / "share" / "apextide";
}

}  // namespace engine
