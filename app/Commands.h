#pragma once
// The automation driver's commands, one table of rows: a name (one or more
// words: "store set-int"), its arguments with their kinds and ranges, a line
// of help, and the handler. The driver checks every argument against its row
// before the handler runs, so handlers only see values that fit; `--help`
// and the README list the same rows.
//
// A subsystem adds its own commands from its own file in app/:
//
//     static const apex::CommandRows adRows{{
//         {"ads close", {}, "close the ad on screen", [](apex::CommandCall& c) { ...; return ""; }},
//     }};
//
// (app/ is linked as object files, so such a file needs nobody to refer to it.)
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/Arguments.h"

namespace engine {
class Engine;
}

namespace apex {

class Driver;
struct DriverHooks;

class CommandCall {
public:
    CommandCall(Driver& driver, std::vector<ArgValue> values) : driver_(driver), values_(std::move(values)) {}
    Driver& driver() { return driver_; }
    engine::Engine& engine();
    const DriverHooks& hooks();

    // The checked value of argument i.
    const std::string& text(std::size_t i) const { return values_.at(i).text; }
    double number(std::size_t i) const { return values_.at(i).number; }
    std::int64_t integer(std::size_t i) const { return values_.at(i).integer; }

private:
    Driver& driver_;
    std::vector<ArgValue> values_;
};

// Returns "" when done, else the reason the line is refused (the script then
// stops with "script:LINE: reason" and exit code 2). Trouble that is not the
// script's fault (no widget of that name in this scene) is a log line instead.
using CommandHandler = std::function<std::string(CommandCall&)>;

struct Command {
    std::string name;
    std::vector<Arg> args;
    std::string help;
    CommandHandler handler;

    // "store set-int KEY N"
    std::string usage() const;
};

// Registers its rows when constructed (at static initialisation).
class CommandRows {
public:
    CommandRows(std::initializer_list<Command> rows);
};

// Every registered row, ordered by name.
std::vector<const Command*> commandTable();
// The table as lines for --help: "  usage   help".
std::string commandHelp();

}  // namespace apex
