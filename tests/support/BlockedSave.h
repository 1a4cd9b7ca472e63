#pragma once
// Makes the save in a data folder refuse writes of some keys, as a full disk
// or a table that cannot be written would: a trigger on the store's table.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace testing_support {

// Writes (inserts, updates, deletes) of keys matching the SQL LIKE pattern
// fail from now on, also for a store that already has the file open.
inline bool blockWrites(const std::filesystem::path& dataDir, const std::string& likePattern) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2((dataDir / "save.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    std::string quotedPattern = "'";
    for (char c : likePattern) quotedPattern += c == '\'' ? std::string("''") : std::string(1, c);
    quotedPattern += "'";
    const std::string sql =
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
        "CREATE TRIGGER IF NOT EXISTS block_insert BEFORE INSERT ON kv WHEN NEW.key LIKE " + quotedPattern +
        " BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
        "CREATE TRIGGER IF NOT EXISTS block_update BEFORE UPDATE ON kv WHEN NEW.key LIKE " + quotedPattern +
        " BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
        "CREATE TRIGGER IF NOT EXISTS block_delete BEFORE DELETE ON kv WHEN OLD.key LIKE " + quotedPattern +
        " BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

}  // namespace testing_support
