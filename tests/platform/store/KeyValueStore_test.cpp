/*
 * Tests the SQLite-backed key-value store for durability, typing, recovery from damage, locking
 * and transactions. Most tests open a store in a temporary folder, write, close it and open it
 * again; where the state on disk matters, a separate SQLite connection reads or alters the same
 * file. A folder admits one open store at a time, so a store has to be destroyed before the next
 * open, which is why many tests use inner scopes or reset. Child processes are forked to check the
 * lock between processes and to kill a writer in the middle of its work.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "tests/support/BlockedSave.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using testing_support::TempDir;

namespace {

// A failed open is recorded here but doesn't stop the test, as a function that returns a value
// can't use ASSERT. Callers that go on to use the store assert on the pointer themselves.
std::unique_ptr<KeyValueStore> openOrFail(const fs::path& dir) {
    std::string error;
    auto store = KeyValueStore::open(dir, &error);
    EXPECT_TRUE(store) << error;
    return store;
}

// A second, plain connection to the file, to see what is really on disk.
class RawDb {
public:
    // Without the create flag SQLite opens existing files only, so save.db has to be there first.
    explicit RawDb(const fs::path& file) { sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
    ~RawDb() { sqlite3_close_v2(db_); }
    // First column of the first row as text, or nullopt for no row.
    std::optional<std::string> text(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::optional<std::string> out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        if (sqlite3_step(s) == SQLITE_ROW) {
            auto p = sqlite3_column_text(s, 0);
            // A NULL column becomes an empty text, which keeps it apart from nullopt for no row.
            // The text belongs to the statement, so it is copied before the finalize below.
            out = p ? reinterpret_cast<const char*>(p) : "";
        }
        sqlite3_finalize(s);
        return out;
    }
    void exec(const std::string& sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) ADD_FAILURE() << sql << ": " << msg;
        // The message is allocated by SQLite and must be freed by it; on success it is null, which
        // sqlite3_free accepts.
        sqlite3_free(msg);
    }

private:
    sqlite3* db_ = nullptr;
};

// The stream buffer iterator copies raw bytes without skipping white space. A file that can't be
// opened reads as empty.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::vector<fs::path> damagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("save.db.damaged-", 0) == 0) found.push_back(e.path().filename());
    // Directory order is unspecified, so sorting makes the first element the same on every run.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

TEST(KeyValueStore, WritesReachTheFileAtOnceAndSurviveReopening) {
    TempDir dir;
    {
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->file(), dir.path() / "save.db");
        store->setInt("mi_TotalCoins", 1250);
        store->setFloat("volume", 0.75f);
        store->setString("strUnlockedSharks", "10000000000000000000");

        // Another connection sees each set while the store is still open:
        // nothing waits in memory.
        RawDb raw(dir.path() / "save.db");
        EXPECT_EQ(raw.text("SELECT value FROM kv WHERE key = 'mi_TotalCoins'"), "1250");
        EXPECT_EQ(raw.text("SELECT value FROM kv WHERE key = 'strUnlockedSharks'"), "10000000000000000000");
        EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
        store->setInt("mi_TotalCoins", 900);
        EXPECT_EQ(raw.text("SELECT value FROM kv WHERE key = 'mi_TotalCoins'"), "900");
        EXPECT_EQ(store->getInt("mi_TotalCoins"), 900);
    }
    // The first store was closed at the end of the scope above; while it was open this call would
    // have been refused.
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("mi_TotalCoins"), 900);
    EXPECT_EQ(store->getFloat("volume"), 0.75f);
    EXPECT_EQ(store->getString("strUnlockedSharks"), "10000000000000000000");
}

TEST(KeyValueStore, EachTypeReadsBackOnlyAsItself) {
    TempDir dir;
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    using Stored = KeyValueStore::Stored;
    // The values sit at the edges of their types: the int limits, negative zero, the smallest and
    // largest floats, infinity, NaN, and texts that look like a number or a boolean.
    const Stored cases[] = {Stored(INT_MIN),        Stored(INT_MAX),          Stored(0),
                            Stored(-1.5f),          Stored(-0.0f),            Stored(FLT_MAX),
                            Stored(FLT_TRUE_MIN),   Stored(INFINITY),         Stored(std::nanf("")),
                            Stored(std::string()),  Stored(std::string("7")), Stored(std::string("true"))};
    for (const Stored& value : cases) {
        const std::string key = "k";
        // The visitor is compiled once per alternative, and the constexpr tests leave just the
        // setter of that type in each version. A plain if would have to compile all three calls
        // for every type.
        std::visit(
            [&](auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) store->setInt(key, v);
                if constexpr (std::is_same_v<T, float>) store->setFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) store->setString(key, v);
            },
            value);
        SCOPED_TRACE(value.index());
        // The other getters give their fallback, even for "7" or 0.
        if (auto* i = std::get_if<int>(&value)) EXPECT_EQ(store->getInt(key, 42), *i);
        else EXPECT_EQ(store->getInt(key, 42), 42);
        if (auto* f = std::get_if<float>(&value)) {
            float got = store->getFloat(key, 42);
            // NaN is unequal to itself, so it needs a check of its own.
            if (std::isnan(*f)) EXPECT_TRUE(std::isnan(got));
            else {
                EXPECT_EQ(got, *f);
                // -0.0 equals 0.0 in a comparison, so the sign bit shows whether the sign
                // survived.
                EXPECT_EQ(std::signbit(got), std::signbit(*f));
            }
        } else {
            EXPECT_EQ(store->getFloat(key, 42), 42);
        }
        if (auto* s = std::get_if<std::string>(&value)) EXPECT_EQ(store->getString(key, "fb"), *s);
        else EXPECT_EQ(store->getString(key, "fb"), "fb");
        // The same key is used for every value, so each write replaces one that may be of another
        // type. One entry shows that the type is not part of the key.
        ASSERT_EQ(store->all().size(), 1u);
        EXPECT_EQ(store->all()[0].second.index(), value.index());
    }
    // Missing keys give the fallback of each getter, or its default.
    EXPECT_EQ(store->getInt("missing", -3), -3);
    EXPECT_EQ(store->getInt("missing"), 0);
    EXPECT_EQ(store->getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store->getString("missing"), "");
}

TEST(KeyValueStore, HasDeleteAndDeleteAllAndOrderedListing) {
    TempDir dir;
    {
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        store->setString("b", "two");
        store->setInt("a", 1);
        store->setFloat("c", 3.f);
        store->setInt("d", 4);
        EXPECT_TRUE(store->hasKey("a"));
        EXPECT_TRUE(store->hasKey("b"));
        EXPECT_TRUE(store->hasKey("c"));
        // Keys differ by case.
        EXPECT_FALSE(store->hasKey("A"));

        store->deleteKey("d");
        store->deleteKey("never-set");  // nothing to do, no complaint
        EXPECT_FALSE(store->hasKey("d"));
        EXPECT_EQ(store->getInt("d", -1), -1);

        using Stored = KeyValueStore::Stored;
        // The order is by key and not by insertion, which was b, a, c, d.
        std::vector<std::pair<std::string, Stored>> expected = {
            {"a", Stored(1)}, {"b", Stored(std::string("two"))}, {"c", Stored(3.f)}};
        EXPECT_EQ(store->all(), expected);
    }
    {
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->hasKey("d"));
        EXPECT_EQ(store->all().size(), 3u);
        store->deleteAll();
        EXPECT_TRUE(store->all().empty());
        EXPECT_FALSE(store->hasKey("a"));
    }
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->all().empty());
}

TEST(KeyValueStore, KeysAndTextsAreStoredVerbatim) {
    // Each text is used both as a key and inside a value. The length of 10 keeps the zero byte in
    // "nul\0inside" (3 + 1 + 6), and the separate "nul" would collide with it if keys were cut at
    // that byte.
    const std::string texts[] = {
        "it's",
        "\"quoted\"",
        "'); DROP TABLE kv; --",
        "ünïcödé 🦈 鮫",
        "",
        std::string("nul\0inside", 10),
        std::string("nul"),
        "%_*?[]",
        "line\nbreak\ttab",
        std::string(5000, 'x'),
        "\xff\xfe not utf-8",
    };
    TempDir dir;
    {
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        for (auto& t : texts) store->setString(t, "value of " + t);
    }
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    for (auto& t : texts) EXPECT_EQ(store->getString(t, "missing"), "value of " + t) << t;
    auto all = store->all();
    ASSERT_EQ(all.size(), std::size(texts));
    std::vector<std::string> keys, sorted(std::begin(texts), std::end(texts));
    for (auto& [k, v] : all) keys.push_back(k);
    // std::string compares by unsigned byte value, so the expected listing is in plain byte order,
    // with the text starting with 0xff at the end.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keys, sorted);
}

TEST(KeyValueStore, DamagedFileIsMovedAsideAndAFreshStoreBegins) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> damage;
    };
    // Each case damages a different layer: the header and side files, the length, the inside of a
    // page, and the schema of an otherwise valid database. The last two rely on SQLite treating
    // the empty save.db made below as an empty database.
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& d) {
             writeFile(d / "save.db", std::string(3000, '\x5a') + "this is not a database");
             writeFile(d / "save.db-wal", "junk log");
             writeFile(d / "save.db-shm", "junk shm");
         }},
        {"truncated database",
         [](const fs::path& d) {
             {
                 auto store = openOrFail(d);
                 // 2000 values of 200 bytes come to 400,000 bytes, enough to spread over many
                 // pages, so half the file still holds data but lacks pages it refers to.
                 for (int i = 0; i < 2000; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
             }
             auto size = fs::file_size(d / "save.db");
             fs::resize_file(d / "save.db", size / 2);
         }},
        {"a page overwritten",
         [](const fs::path& d) {
             {
                 auto store = openOrFail(d);
                 for (int i = 0; i < 2000; ++i) store->setString("key" + std::to_string(i), std::string(200, 'v'));
             }
             std::fstream f(d / "save.db", std::ios::in | std::ios::out | std::ios::binary);
             // With pages of 4096 bytes this is offset 82,020, which is 100 bytes into the 21st
             // page. The 2000 bytes written end inside that same page, so the header and the other
             // pages stay intact.
             f.seekp(4096 * 20 + 100);
             f << std::string(2000, '\x33');
         }},
        {"a database of another layout",
         [](const fs::path& d) {
             RawDb raw(d / "save.db");
             raw.exec("CREATE TABLE kv (name TEXT, amount REAL)");
         }},
        {"an index where the table belongs",
         [](const fs::path& d) {
             RawDb raw(d / "save.db");
             raw.exec("CREATE TABLE other (x); CREATE INDEX kv ON other (x)");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            std::ofstream(dir.path() / "save.db");  // so RawDb can open it
        }
        c.damage(dir.path());
        // Read after the damage, so the copy set aside can be compared with it byte for byte.
        const std::string before = readFile(dir.path() / "save.db");

        // Capturing starts after the damage step, so the lines counted come from the open under
        // test and not from the setup.
        engine::log::Capture capture;
        std::string error;
        auto store = KeyValueStore::open(dir.path(), &error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(capture.count("[error] the save file " + (dir.path() / "save.db").string() + " is damaged"), 1)
            << testing::PrintToString(capture.lines());
        EXPECT_TRUE(capture.contains("starting with an empty store"));

        auto moved = damagedCopies(dir.path());
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(readFile(dir.path() / moved[0]), before);

        // The game starts on defaults and saves again.
        EXPECT_TRUE(store->all().empty());
        EXPECT_EQ(store->getInt("key1", -1), -1);
        store->setInt("mi_TotalCoins", 10);
        // The old store must be gone before the next open. Assigning directly would run openOrFail
        // first, while the folder was still held.
        store.reset();
        capture.clear();
        store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        EXPECT_EQ(store->getInt("mi_TotalCoins"), 10);
        EXPECT_FALSE(capture.contains("damaged")) << testing::PrintToString(capture.lines());
    }
}

TEST(KeyValueStore, DamagedAgainSoonAfterKeepsBothCopies) {
    TempDir dir;
    for (const char* junk : {"first junk", "second junk"}) {
        // Each round overwrites the file with filler and its own ending. The store of the first
        // round is closed by then, as it lives inside the loop body.
        writeFile(dir.path() / "save.db", std::string(2048, '\x01') + junk);
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
    }
    auto moved = damagedCopies(dir.path());
    ASSERT_EQ(moved.size(), 2u);
    std::set<std::string> contents;
    // Dropping the 2048 filler bytes leaves the ending that tells the copies apart. A set is
    // enough, since which copy sorts first is not the point here.
    for (auto& m : moved) contents.insert(readFile(dir.path() / m).substr(2048));
    EXPECT_EQ(contents, (std::set<std::string>{"first junk", "second junk"}));
}

TEST(KeyValueStore, HandEditedRowsThatDoNotFitTheirTypeReadAsMissing) {
    TempDir dir;
    {
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        store->setInt("good", 5);
    }
    {
        RawDb raw(dir.path() / "save.db");
        // The second column is the type: 0 goes with getInt and 1 with getFloat, while 9 belongs
        // to no getter. The number under 'too-big' fits an SQLite integer but not an int.
        raw.exec("INSERT INTO kv VALUES ('text-as-int', 0, 'abc'), ('too-big', 0, 1099511627776), "
                 "('unknown-type', 9, 1), ('blob-as-float', 1, x'00ff')");
    }
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    engine::log::Capture capture;
    for (const char* key : {"text-as-int", "too-big", "unknown-type"}) {
        EXPECT_EQ(store->getInt(key, -7), -7) << key;
        EXPECT_EQ(store->getInt(key, -7), -7) << key;
        EXPECT_EQ(capture.count(std::string("'") + key + "'"), 1) << key;  // told once, not every read
    }
    EXPECT_EQ(store->getFloat("blob-as-float", 1.f), 1.f);
    using Stored = KeyValueStore::Stored;
    std::vector<std::pair<std::string, Stored>> expected = {{"good", Stored(5)}};
    // Rows that can't be read are left out of the listing as well, though they are still in the
    // table.
    EXPECT_EQ(store->all(), expected);
    // Setting the key again repairs it.
    store->setInt("too-big", 3);
    EXPECT_EQ(store->getInt("too-big", -7), 3);
}

TEST(KeyValueStore, SecondInstanceIsRefusedWhileTheFirstIsOpen) {
    TempDir dir;
    auto first = openOrFail(dir.path());
    ASSERT_TRUE(first);
    first->setInt("x", 1);
    const std::string expected = "another Apex Tide is already running with data folder " + dir.str();

    std::string error;
    // The lock also holds within one process, where a second open could otherwise succeed.
    EXPECT_FALSE(KeyValueStore::open(dir.path(), &error));
    EXPECT_EQ(error, expected);

    // Another process is refused too.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child inherits a copy of the first store. _exit ends it without running destructors or
    // exit handlers, so it neither closes that copy nor goes on with the tests; the exit code
    // carries the verdict back.
    if (child == 0) {
        std::string childError;
        auto s = KeyValueStore::open(dir.path(), &childError);
        _exit(!s && childError == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(first->getInt("x"), 1);  // the refusal changed nothing
    // Closing the first store releases the folder, and the next open succeeds.
    first.reset();
    auto again = openOrFail(dir.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getInt("x"), 1);
}

TEST(KeyValueStore, UnusableFolderGivesAnError) {
    TempDir dir;
    const fs::path notAFolder = dir.path() / "file";
    writeFile(notAFolder, "x");
    // The second path has a plain file as its parent, so it can't be created as a folder either.
    for (const fs::path& p : {notAFolder, notAFolder / "below"}) {
        std::string error;
        EXPECT_FALSE(KeyValueStore::open(p, &error));
        // rfind with position 0 tests for a prefix, leaving the rest of the message free.
        EXPECT_EQ(error.rfind("cannot use the data folder " + p.string(), 0), 0u) << error;
    }
    // Without an error string the reason goes to the log.
    engine::log::Capture capture;
    EXPECT_FALSE(KeyValueStore::open(notAFolder, nullptr));
    EXPECT_TRUE(capture.contains("[error] cannot use the data folder"));

    // A missing folder, nested, is created.
    auto store = openOrFail(dir.path() / "a" / "b");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "a" / "b" / "save.db"));
}

namespace {

// Reads one confirmation from the writer, or nullopt at its end; gives up
// after a long while so a stuck child fails the test instead of hanging it.
std::optional<int> readConfirmation(int fd) {
    // A pipe may hand over part of an int, so bytes are gathered until the value is complete. A
    // value cut off by the end of the pipe is dropped.
    int value = 0;
    size_t got = 0;
    while (got < sizeof value) {
        pollfd p{fd, POLLIN, 0};
        // Waits up to 20 seconds for data; 0 means that the time ran out and a negative result is
        // an error.
        if (poll(&p, 1, 20000) <= 0) return std::nullopt;
        ssize_t n = read(fd, reinterpret_cast<char*>(&value) + got, sizeof value - got);
        // A read of 0 bytes means that the write ends are closed, which is how the death of the
        // writer shows.
        if (n <= 0) return std::nullopt;
        got += static_cast<size_t>(n);
    }
    return value;
}

// Gives for example r2k15 for round 2 and write 15. The rounds share one folder, so without the
// round in the key an old value could stand in for a lost one.
std::string writerKey(int round, int i) {
    std::string key = "r";
    key += std::to_string(round);
    key += 'k';
    key += std::to_string(i);
    return key;
}

}  // namespace

TEST(KeyValueStore, KilledWriterLosesNoConfirmedWriteAndLeavesASoundFile) {
    TempDir dir;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit on every path, so it never returns into the test code.
        // Codes 3 and 4 tell a failed open from a failed confirmation.
        if (child == 0) {
            close(fds[0]);
            auto store = KeyValueStore::open(dir.path(), nullptr);
            if (!store) _exit(3);
            for (int i = 0; i < 200000; ++i) {
                // The number goes into the pipe after setInt has returned, so each confirmation
                // stands for a write that the store had already finished.
                store->setInt(writerKey(round, i), i);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
            }
            _exit(0);
        }
        // The parent has to give up its own write end, or the pipe would never report its end
        // after the child has died.
        close(fds[1]);
        // Kill somewhere different each round, in the middle of the writes.
        const int killAt = 150 + round * 170;
        // The kill points are 150, 320, 490, 660 and 830 confirmed writes.
        int confirmed = -1;
        while (confirmed < killAt) {
            auto c = readConfirmation(fds[0]);
            // The writer stopped early or got stuck. The loop ends here, and the assertions on the
            // exit status and the count decide whether the test fails.
            if (!c) break;
            confirmed = *c;
        }
        kill(child, SIGKILL);
        // Confirmations already in the pipe count too.
        while (auto c = readConfirmation(fds[0])) confirmed = *c;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The writer must have died by the signal; had it ended by itself, the round would not
        // have tested an interrupted write.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, status " << status;
        ASSERT_GE(confirmed, killAt);

        {
            RawDb raw(dir.path() / "save.db");
            EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
        }
        engine::log::Capture capture;
        auto store = openOrFail(dir.path());
        ASSERT_TRUE(store);
        EXPECT_FALSE(capture.contains("damaged"));
        int missing = 0;
        // Write numbers start at 0, so confirmed + 1 keys are checked. The child may have stored
        // one more before it died, and whether that one survived is left open.
        for (int i = 0; i <= confirmed; ++i)
            if (store->getInt(writerKey(round, i), -1) != i) ++missing;
        EXPECT_EQ(missing, 0) << "of " << confirmed + 1 << " confirmed writes";
    }
    EXPECT_TRUE(damagedCopies(dir.path()).empty());
}

TEST(KeyValueStore, DefaultDirectoryFollowsTheDataHomeConvention) {
    // The value is copied into a string because the pointer from getenv may stop being valid once
    // setenv changes the variable.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    // An unset, empty or relative XDG_DATA_HOME falls back to the folder below HOME; an absolute
    // path is used as it is.
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/apextide"},
        {nullptr, "/home/p", "/home/p/.local/share/apextide"},
        {"", "/home/p", "/home/p/.local/share/apextide"},
        {"relative/dir", "/home/p", "/home/p/.local/share/apextide"},
    };
    for (auto& c : cases) {
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(KeyValueStore::defaultDirectory(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    // A variable that was unset before is unset again rather than left empty, so later tests see
    // the environment as it was.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) setenv(name, v->c_str(), 1);
        else unsetenv(name);
    };
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

TEST(KeyValueStore, FailedWritesAreReportedToTheCallerAndCounted) {
    TempDir dir;
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store->setInt("Open", 1));
    // The pattern covers the three keys below that start with Blocked, while Open can still be
    // written. This shows that one failure doesn't stop later writes.
    ASSERT_TRUE(testing_support::blockWrites(dir.path(), "Blocked%"));
    engine::log::Capture log;
    EXPECT_FALSE(store->setInt("Blocked", 2));
    EXPECT_FALSE(store->setString("BlockedText", "x"));
    EXPECT_FALSE(store->setFloat("BlockedF", 1.5f));
    EXPECT_TRUE(store->setInt("Open", 3));
    EXPECT_EQ(store->failedWrites(), 3);
    EXPECT_FALSE(store->hasKey("Blocked"));
    EXPECT_EQ(store->getInt("Open"), 3);
    EXPECT_TRUE(log.contains("[error] could not save the saved key 'Blocked'"));
}

TEST(KeyValueStore, WritesTogetherAreKeptWholeOrNotAtAll) {
    TempDir dir;
    auto store = openOrFail(dir.path());
    store->setInt("A", 1);
    ASSERT_TRUE(testing_support::blockWrites(dir.path(), "Blocked"));
    engine::log::setConsoleEnabled(false);

    // All kept; reads inside see the writes made so far.
    EXPECT_TRUE(store->writeTogether([&] {
        store->setInt("A", 2);
        // The read has to return 2 before anything is committed, and the result of the body
        // decides whether the group is kept.
        return store->getInt("A") == 2 && store->setString("B", "b");
    }));
    // A failing write inside undoes the ones before it.
    EXPECT_FALSE(store->writeTogether([&] { return store->setInt("A", 3) && store->setInt("Blocked", 1); }));
    // So does a body that gives up, and a nested one that fails.
    EXPECT_FALSE(store->writeTogether([&] { return store->setInt("A", 4) && false; }));
    EXPECT_FALSE(store->writeTogether([&] {
        store->setInt("A", 5);
        // The inner failure is returned by the outer body, so the outer group fails too and the 5
        // written before it is undone.
        return store->writeTogether([&] { return store->setInt("Blocked", 1); });
    }));
    // A keeps the 2 of the first group; the values 3, 4 and 5 were each rolled back with theirs.
    EXPECT_EQ(store->getInt("A"), 2);
    EXPECT_EQ(store->getString("B"), "b");
    EXPECT_EQ(store->failedWrites(), 2);  // each failed write once; a body giving up is none
    store.reset();
    RawDb raw(dir.path() / "save.db");
    EXPECT_EQ(raw.text("SELECT value FROM kv WHERE key = 'A'"), "2");
}

namespace {

TEST(KeyValueStoreRows, RowsLandWithKeyWritesOrNotAtAll) {
    TempDir dir;
    {
        auto store = openOrFail(dir.path());
        EXPECT_TRUE(store->writeTogether([&] {
            return store->setInt("count", 2) && store->putRow("events", "002", "second") && store->putRow("events", "001", "first");
        }));
        // Putting a row under an existing key replaces its body.
        EXPECT_TRUE(store->putRow("events", "001", "first again"));
        EXPECT_TRUE(store->removeRow("events", "002"));
        // A bad table name inside a transaction: nothing of it is kept.
        engine::log::Capture log;
        // The table name contains a quote and a semicolon. It is refused, the body returns false,
        // and the count of 9 written just before is undone with it.
        EXPECT_FALSE(store->writeTogether([&] { return store->setInt("count", 9) && store->putRow("ev\"; DROP TABLE kv; --", "k", "v"); }));
        // kv is the table of the plain keys, so rows may not be put there.
        EXPECT_FALSE(store->putRow("kv", "k", "v"));
        EXPECT_TRUE(log.contains("may not be named"));
        // A table that was never made reads as empty, and removing a row from it counts as
        // success.
        EXPECT_TRUE(store->rows("nothing_here").empty());
        EXPECT_TRUE(store->removeRow("nothing_here", "k"));
    }
    auto store = openOrFail(dir.path());
    // The count is still 2, and of the two rows just 001 is left, with its replaced body.
    EXPECT_EQ(store->getInt("count"), 2);
    auto rows = store->rows("events");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "001");
    EXPECT_EQ(rows[0].body, "first again");
}

}  // namespace

TEST(KeyValueStore, FlushWritesTheLogIntoTheFile) {
    TempDir dir;
    auto store = openOrFail(dir.path());
    ASSERT_TRUE(store);
    store->setInt("mi_TotalCoins", 1250);
    const fs::path wal = dir.path() / "save.db-wal";
    // The write is in the log at first. Without this check the zero size below could come from a
    // log that was never used.
    ASSERT_GT(fs::file_size(wal), 0u);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(fs::file_size(wal), 0u);
    // The file alone now holds the save, as if the process had been killed.
    RawDb raw(dir.path() / "save.db");
    EXPECT_EQ(raw.text("SELECT value FROM kv WHERE key = 'mi_TotalCoins'"), "1250");
    // The store stays usable after a flush.
    store->setInt("mi_TotalCoins", 900);
    EXPECT_EQ(store->getInt("mi_TotalCoins"), 900);
}
