// Cost of the key-value store next to the same statements on plain SQLite
// (same file settings, same prepared statements), so the wrapper's own share
// shows: each pair should be within about 1.5x.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// The write loops use i % kKeys to pick the key and, for strings, i / kKeys to count full passes
// over the keys.
constexpr int kKeys = 256;

// Gives each benchmark function its own directory and deletes it afterwards. Declare it before the
// database that lives in it: locals are destroyed in reverse order, so the database closes before
// its files are removed.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "apextide-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern itself, so on success pattern already holds the
        // real directory name. On failure a fixed name is used, and create_directories makes it if
        // needed.
        path_ = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path() / "apextide-bench";
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        // The error_code overload reports failure without throwing, which matters because an
        // exception leaving a destructor ends the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::string> keys() {
    std::vector<std::string> k;
    for (int i = 0; i < kKeys; ++i) k.push_back("bench.key." + std::to_string(i));
    return k;
}

const std::string kText = "10110000000000000000";
// SQLite skips writing a row that did not change, so writes alternate
// between two texts of one length, as the owned-sharks string does.
const std::string kTexts[2] = {kText, "10111000000000000000"};

// The plain-SQLite reference: what the store does, without the store.
class Raw {
public:
    explicit Raw(const fs::path& dir) {
        sqlite3_open_v2((dir / "raw.db").c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 1000);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // In WAL mode NORMAL syncs at checkpoints rather than on every commit, so the write loops
        // mostly time statement work and not disk flushes.
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // The table has to exist before the statements below are prepared, since preparing
        // resolves table and column names. The value column has no declared type, so integers and
        // text are stored as they were bound.
        sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
                     "WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db_, "SELECT type, value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &get_,
                           nullptr);
        sqlite3_prepare_v3(db_,
                           "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    }
    ~Raw() {
        // Statements go before the connection: sqlite3_close_v2 keeps a connection alive while it
        // still has unfinalized statements.
        sqlite3_finalize(get_);
        sqlite3_finalize(upsert_);
        sqlite3_close_v2(db_);
    }

    void setInt(const std::string& key, int v) {
        // SQLITE_STATIC makes SQLite keep the pointer instead of copying. The key outlives the
        // step, and although reset leaves the old binding in place, every call binds afresh before
        // it steps.
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        // The type column is a tag that the getters compare: 0 marks an integer and 2 a string.
        sqlite3_bind_int(upsert_, 2, 0);
        sqlite3_bind_int(upsert_, 3, v);
        sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }
    void setString(const std::string& key, const std::string& v) {
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, 2);
        sqlite3_bind_text64(upsert_, 3, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }
    // Returns the fallback both when the key has no row and when its row carries another type tag.
    int getInt(const std::string& key, int fallback) {
        sqlite3_bind_text64(get_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        int out = fallback;
        if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_int(get_, 0) == 0) out = sqlite3_column_int(get_, 1);
        sqlite3_reset(get_);
        return out;
    }
    std::string getString(const std::string& key, const std::string& fallback) {
        sqlite3_bind_text64(get_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        std::string out = fallback;
        // The bytes are copied into out before the reset below, because a column pointer is valid
        // only until the statement is stepped, reset or finalized.
        if (sqlite3_step(get_) == SQLITE_ROW && sqlite3_column_int(get_, 0) == 2)
            out.assign(static_cast<const char*>(sqlite3_column_blob(get_, 1)),
                       static_cast<size_t>(sqlite3_column_bytes(get_, 1)));
        sqlite3_reset(get_);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

// Returns null after marking the run as skipped with the error text, so callers must return before
// they touch the store or enter the timed loop.
std::unique_ptr<engine::KeyValueStore> openStore(const fs::path& dir, benchmark::State& state) {
    std::string error;
    auto store = engine::KeyValueStore::open(dir, &error);
    if (!store) state.SkipWithError(error.c_str());
    return store;
}

void BM_StoreSetInt(benchmark::State& state) {
    ScratchDir dir;
    auto store = openStore(dir.path(), state);
    if (!store) return;
    auto k = keys();
    int i = 0;
    for (auto _ : state) {
        // Each pass writes a value 256 higher to the same key, so no write repeats what is stored:
        // key 0 gets 0, then 256, then 512.
        store->setInt(k[i % kKeys], i);
        ++i;
    }
}
BENCHMARK(BM_StoreSetInt);

void BM_RawSetInt(benchmark::State& state) {
    ScratchDir dir;
    Raw raw(dir.path());
    auto k = keys();
    int i = 0;
    for (auto _ : state) {
        raw.setInt(k[i % kKeys], i);
        ++i;
    }
}
BENCHMARK(BM_RawSetInt);

void BM_StoreGetInt(benchmark::State& state) {
    ScratchDir dir;
    auto store = openStore(dir.path(), state);
    if (!store) return;
    auto k = keys();
    // Filling happens outside the state loop and is not timed. It also means the timed reads look
    // up keys that have been written, so they measure hits and not the fallback path.
    for (int i = 0; i < kKeys; ++i) store->setInt(k[i], i);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(k[i++ % kKeys], -1));
}
BENCHMARK(BM_StoreGetInt);

void BM_RawGetInt(benchmark::State& state) {
    ScratchDir dir;
    Raw raw(dir.path());
    auto k = keys();
    for (int i = 0; i < kKeys; ++i) raw.setInt(k[i], i);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(raw.getInt(k[i++ % kKeys], -1));
}
BENCHMARK(BM_RawGetInt);

void BM_StoreSetString(benchmark::State& state) {
    ScratchDir dir;
    auto store = openStore(dir.path(), state);
    if (!store) return;
    auto k = keys();
    int i = 0;
    for (auto _ : state) {
        // The text changes once per full pass, not once per write. For key 5, i = 5 gives 5 / 256
        // = 0 and the first text, while i = 261 gives 1 and the second.
        store->setString(k[i % kKeys], kTexts[(i / kKeys) & 1]);
        ++i;
    }
}
BENCHMARK(BM_StoreSetString);

void BM_RawSetString(benchmark::State& state) {
    ScratchDir dir;
    Raw raw(dir.path());
    auto k = keys();
    int i = 0;
    for (auto _ : state) {
        raw.setString(k[i % kKeys], kTexts[(i / kKeys) & 1]);
        ++i;
    }
}
BENCHMARK(BM_RawSetString);

void BM_StoreGetString(benchmark::State& state) {
    ScratchDir dir;
    auto store = openStore(dir.path(), state);
    if (!store) return;
    auto k = keys();
    for (int i = 0; i < kKeys; ++i) store->setString(k[i], kText);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->getString(k[i++ % kKeys], ""));
}
BENCHMARK(BM_StoreGetString);

void BM_RawGetString(benchmark::State& state) {
    ScratchDir dir;
    Raw raw(dir.path());
    auto k = keys();
    for (int i = 0; i < kKeys; ++i) raw.setString(k[i], kText);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(raw.getString(k[i++ % kKeys], ""));
}
BENCHMARK(BM_RawGetString);

}  // namespace

BENCHMARK_MAIN();
