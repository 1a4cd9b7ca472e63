/*
 * Keeps the one table of commands that CommandRows objects fill during static initialisation and
 * that the driver and the help text read through commandTable.
 */
#include "app/Commands.h"

#include <algorithm>
#include <memory>

#include "app/Driver.h"

namespace apex {
namespace {

// A function-local table, so rows registered from any file's static
// initialisation find it built.
std::vector<std::unique_ptr<Command>>& rows() {
    // The rows are held by pointer so that growth of the vector does not move them, and pointers
    // given out by commandTable stay valid.
    static std::vector<std::unique_ptr<Command>> table;
    return table;
}

}  // namespace

engine::Engine& CommandCall::engine() { return driver_.engine(); }
const DriverHooks& CommandCall::hooks() { return driver_.hooks(); }

std::string Command::usage() const {
    std::string s = name;
    for (auto& a : args) {
        s += ' ';
        s += a.shown();
    }
    return s;
}

CommandRows::CommandRows(std::initializer_list<Command> list) {
    for (const Command& c : list) rows().push_back(std::make_unique<Command>(c));
}

std::vector<const Command*> commandTable() {
    std::vector<const Command*> out;
    for (auto& c : rows()) out.push_back(c.get());
    // Rows with equal names keep the order in which they were registered.
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

std::string commandHelp() {
    auto table = commandTable();
    std::size_t width = 0;
    for (auto* c : table) width = std::max(width, c->usage().size());
    std::string s;
    for (auto* c : table) {
        std::string u = c->usage();
        // Padding each usage to the widest one plus two spaces lines up the help column.
        s += "  " + u + std::string(width - u.size() + 2, ' ') + c->help + rangesNote(c->args) + "\n";
    }
    return s;
}

}  // namespace apex
