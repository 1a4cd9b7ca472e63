#pragma once
// The persistent key-value store: 32-bit integers, floats and strings under
// string keys, on SQLite. Every set is written through at once and is seen by
// the next get.
#include <filesystem>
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
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool hasKey(std::string_view key) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;
    // Every key and value, ordered by key.
    virtual std::vector<std::pair<std::string, Stored>> all() = 0;
    virtual std::filesystem::path file() const = 0;
};

}  // namespace engine
