#pragma once
// Values from outside the program (script lines, the command line) are read
// in one place: each argument says its kind and range, and a value that is
// malformed, not finite or out of range is refused with a reason that names
// the argument and quotes the value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace apex {

enum class ArgKind {
    Number,   // a decimal number within [min, max]
    Integer,  // a whole number within [min, max]
    Choice,   // one of `choices`
    Word,     // one word
    Text,     // the rest of the line, spacing kept; must be last
};

struct Arg {
    ArgKind kind = ArgKind::Word;
    std::string name;  // as shown in usage texts: SECONDS, KEY, ...
    double min = 0, max = 0;              // Number
    std::int64_t imin = 0, imax = 0;      // Integer
    std::vector<std::string> choices;
    bool mayBeEmpty = false;  // Text only

    static Arg number(std::string name, double min, double max);
    static Arg integer(std::string name, std::int64_t min, std::int64_t max);
    static Arg choice(std::string name, std::vector<std::string> choices);
    static Arg word(std::string name);
    static Arg text(std::string name, bool mayBeEmpty = false);

    // What usage texts show: "SECONDS", "down|up|tap".
    std::string shown() const;
    // "SECONDS 0..86400" for numbers, else "".
    std::string range() const;
    // "a number from 0 to 86400", "one of down, up, tap", ...
    std::string expected() const;
};

struct ArgValue {
    std::string text;
    double number = 0;
    std::int64_t integer = 0;
};

// Checks one value against its argument. False with `why` set to
// "NAME must be EXPECTED, not 'VALUE'" when it does not fit.
// A help line's tail: the ranges of the numbers among args ("; X -1..1, Y -1..1").
std::string rangesNote(const std::vector<Arg>& args);

bool readArg(const Arg& arg, std::string_view text, ArgValue& out, std::string& why);

// A value for a message: quoted, control bytes shown as \xNN so nothing is
// cut at a NUL and a terminal is not driven by what a script holds.
std::string shownValue(std::string_view text);

}  // namespace apex
