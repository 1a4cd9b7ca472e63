#pragma once
// One logging facade for the whole program. Lines are kept verbatim (the
// game's colour mark-up included); standard output shows "[info] text" and
// "[error] text" ("[warning] text", "[notice] text").
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

void info(std::string_view text);      // a diagnostic line
void warn(std::string_view text);      // something is wrong but play goes on
void error(std::string_view text);
void notice(std::string_view text);    // a line meant for the player, shown by default

// Routes lines to standard output (the program) or keeps it quiet (tests);
// capture sinks get every line either way.
void setConsoleEnabled(bool on);
// What reaches standard output: Player shows warnings, errors and notices;
// All adds the diagnostic (info) lines.
enum class Verbosity { Player, All };
void setConsoleVerbosity(Verbosity v);

// Captures every line logged while it lives; for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    // Lines as "[info] text" / "[error] text".
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear();

    void push(std::string line);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace engine::log
