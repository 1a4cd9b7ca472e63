#pragma once
// The persistent key-value store: 32-bit integers, floats and strings under
// string keys, on SQLite. Every set is written through at once and is seen by
// the next get.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class KeyValueStore {
public:
    using Stored = std::variant<int, float, std::string>;

    // A row of one of the save's record tables (a service's own data kept
    // next to the keys): a text key and a text body the service lays out.
    struct Row {
        std::string key;
        std::string body;
    };


    // Opens (or creates) the store in dir. A damaged file is moved aside with
    // a log line and a fresh store begins. Null with *error set when another
    // running instance holds the store, or the folder cannot be used.
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& dir, std::string* error);
    // The user's data folder: $XDG_DATA_HOME/apextide, else ~/.local/share/apextide.
    static std::filesystem::path defaultDirectory();

    virtual ~KeyValueStore() = default;

    virtual int getInt(std::string_view key, int fallback = 0) = 0;
    virtual float getFloat(std::string_view key, float fallback = 0) = 0;
    virtual std::string getString(std::string_view key, std::string_view fallback = "") = 0;
    // Writes return false when the value could not be saved (a full disk, a
    // file that cannot be written); the reason is logged and counted.
    virtual bool setInt(std::string_view key, int value) = 0;
    virtual bool setFloat(std::string_view key, float value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) = 0;
    virtual bool deleteKey(std::string_view key) = 0;
    virtual bool deleteAll() = 0;

    // Runs `writes` as one transaction: every write inside is kept, or, when
    // one fails or `writes` returns false, none is (and false comes back; only
    // a failed write counts as a failure).
    // Reads inside see the writes made so far. Nested calls join the outer one.
    virtual bool writeTogether(const std::function<bool()>& writes) = 0;

    // Writes the log of recent saves into the file itself, so a process
    // killed in the background leaves a complete file. False (and a log
    // line) when that could not be done; nothing saved is lost either way.
    virtual bool flush() = 0;

    // How many writes (or transactions) failed since the store was opened.
    virtual int failedWrites() const = 0;
    // Every key and value, ordered by key.
    virtual std::vector<std::pair<std::string, Stored>> all() = 0;
    virtual std::filesystem::path file() const = 0;

    // Record tables: made on the first row written. Table names are lower-case
    // letters, digits and '_' (a name that is not is refused with a log line);
    // the writes take part in writeTogether like the key writes.
    virtual bool putRow(std::string_view table, std::string_view key, std::string_view body) = 0;
    virtual bool removeRow(std::string_view table, std::string_view key) = 0;
    // The rows of a record table ordered by key; empty when it has none yet.
    virtual std::vector<Row> rows(std::string_view table) = 0;
    static bool validTableName(std::string_view table);
};

}  // namespace engine
