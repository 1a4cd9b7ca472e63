/*
 * Turns the texts of a command line into checked values and describes what each argument accepts.
 * The factories fill an Arg with its kind and limits; shown, range and expected put those same
 * limits into words, so help, usage and refusals cannot disagree with the check. readArg copies
 * the text, converts it by kind, tests the range and on failure builds the reason from expected
 * and shownValue. Nothing is shared between calls, so a result depends on the arguments alone.
 */
#include "app/Arguments.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace apex {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Plain decimal only: [+-]digits[.digits][e[+-]digits]. No hex, no "inf" or
// "nan", no leading or trailing junk.
bool decimalShape(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Digits on both sides of the point go into one count, so "5." and ".5" pass while "." and "-"
    // do not.
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exp = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++exp;
        // An exponent mark needs digits of its own: "1e" and "1e+" are refused.
        if (exp == 0) return false;
    }
    return i == s.size();
}

// std::from_chars takes a leading minus but no plus, so one plus is removed before the conversion.
std::string_view unsigned_(std::string_view s) { return !s.empty() && s[0] == '+' ? s.substr(1) : s; }

std::string numberText(double v) {
    // Ten significant digits print 86400 as "86400" and 0.5 as "0.5", and the longest result, with
    // sign and exponent, fits the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace

Arg Arg::number(std::string name, double min, double max) {
    Arg a;
    a.kind = ArgKind::Number;
    a.name = std::move(name);
    a.min = min;
    a.max = max;
    return a;
}

// Whole-number limits have their own 64-bit fields because a double is no longer exact for every
// integer above 2^53.
Arg Arg::integer(std::string name, std::int64_t min, std::int64_t max) {
    Arg a;
    a.kind = ArgKind::Integer;
    a.name = std::move(name);
    a.imin = min;
    a.imax = max;
    return a;
}

Arg Arg::choice(std::string name, std::vector<std::string> choices) {
    Arg a;
    a.kind = ArgKind::Choice;
    a.name = std::move(name);
    a.choices = std::move(choices);
    return a;
}

// The kind is left at its default, which is Word.
Arg Arg::word(std::string name) {
    Arg a;
    a.name = std::move(name);
    return a;
}

Arg Arg::text(std::string name, bool mayBeEmpty) {
    Arg a;
    a.kind = ArgKind::Text;
    a.name = std::move(name);
    a.mayBeEmpty = mayBeEmpty;
    return a;
}

// The name of a choice is missing from usage texts; it appears in readArg's refusals instead.
std::string Arg::shown() const {
    if (kind != ArgKind::Choice) return name;
    std::string s;
    for (auto& c : choices) s += (s.empty() ? "" : "|") + c;
    return s;
}

std::string Arg::range() const {
    if (kind == ArgKind::Number) return name + " " + numberText(min) + ".." + numberText(max);
    if (kind == ArgKind::Integer) return name + " " + std::to_string(imin) + ".." + std::to_string(imax);
    return "";
}

// Arguments without a range add nothing, so a row of words and choices gets an empty note.
std::string rangesNote(const std::vector<Arg>& args) {
    std::string s;
    for (auto& a : args)
        if (std::string r = a.range(); !r.empty()) s += (s.empty() ? "; " : ", ") + r;
    return s;
}

std::string Arg::expected() const {
    switch (kind) {
        case ArgKind::Number: return "a number from " + numberText(min) + " to " + numberText(max);
        case ArgKind::Integer: return "a whole number from " + std::to_string(imin) + " to " + std::to_string(imax);
        case ArgKind::Choice: {
            std::string s = "one of ";
            for (std::size_t i = 0; i < choices.size(); ++i) s += (i ? ", " : "") + choices[i];
            return s;
        }
        case ArgKind::Word: return "one word";
        case ArgKind::Text: return "a text";
    }
    return "";
}

std::string shownValue(std::string_view text) {
    std::string s = "'";
    // The byte has to be unsigned: where char is signed, bytes from 0x80 up would be negative,
    // pass the test below 0x20 and turn UTF-8 text into escapes.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            s += buf;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + "'";
}

// `out` is cleared first and then filled step by step, so after a refusal it may hold the text and
// even an out-of-range number. Use it only when the result is true.
bool readArg(const Arg& arg, std::string_view text, ArgValue& out, std::string& why) {
    auto refuse = [&] {
        why = arg.name + " must be " + arg.expected() + ", not " + shownValue(text);
        return false;
    };
    out = {};
    out.text = std::string(text);
    switch (arg.kind) {
        case ArgKind::Number: {
            // from_chars would also read "inf" and "nan", so the shape is tested first. "+1.5e2"
            // passes, loses its plus and becomes 150; "1e999" has the right shape but fails the
            // conversion as out of range.
            if (!decimalShape(text)) return refuse();
            std::string_view s = unsigned_(text);
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out.number);
            if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(out.number)) return refuse();
            if (out.number < arg.min || out.number > arg.max) return refuse();
            return true;
        }
        case ArgKind::Integer: {
            std::string_view s = unsigned_(text);
            if (s.empty() || s[0] == '+') return refuse();
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out.integer);
            // For "12.5" from_chars stops at the point, so `end` falls short and the value is
            // refused. A number too big for 64 bits sets `ec`.
            if (ec != std::errc() || end != s.data() + s.size()) return refuse();
            if (out.integer < arg.imin || out.integer > arg.imax) return refuse();
            // The double is filled as well, so a handler may read a whole number through number().
            out.number = static_cast<double>(out.integer);
            return true;
        }
        case ArgKind::Choice:
            for (auto& c : arg.choices)
                if (text == c) return true;
            return refuse();
        case ArgKind::Word:
            // Words cut from a script line hold no blanks, so this matters for callers that pass
            // text from elsewhere.
            if (text.empty() || text.find_first_of(" \t") != std::string_view::npos) return refuse();
            return true;
        case ArgKind::Text:
            if (text.empty() && !arg.mayBeEmpty) {
                why = arg.name + " must not be empty";
                return false;
            }
            return true;
    }
    return refuse();
}

}  // namespace apex
