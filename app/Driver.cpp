/*
 * Plays a script line by line against the engine and reports its state as JSON. run reads a line
 * and hands it to execute, which rejects control bytes, strips the comment, finds the command row,
 * checks the arguments and calls the handler. Handlers come back into the driver through frames,
 * fail and requestQuit, and the flags and failure count these set decide whether run reads on and
 * what it returns. A refused line ends the run at once, while a failure passed to fail is counted
 * and turns the exit code to 1 at the end.
 */
#include "app/Driver.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/store/KeyValueStore.h"

namespace apex {
namespace {

struct Word {
    std::string text;
    // execute needs this position to take a text argument from the line itself, with its inner
    // spacing intact.
    std::size_t end;  // where it ends in the line
};

std::vector<Word> words(const std::string& line) {
    std::vector<Word> out;
    std::size_t pos = 0;
    while ((pos = line.find_first_not_of(" \t\r", pos)) != std::string::npos) {
        std::size_t end = line.find_first_of(" \t\r", pos);
        if (end == std::string::npos) end = line.size();
        out.push_back({line.substr(pos, end - pos), end});
        pos = end;
    }
    return out;
}

// Everything after position `from`, spacing inside kept.
std::string restOf(const std::string& line, std::size_t from) {
    std::size_t pos = line.find_first_not_of(" \t", from);
    if (pos == std::string::npos) return "";
    // When just a carriage return follows `from`, `pos` lands on it while `end` lands on an
    // earlier word; the test below then gives an empty text.
    std::size_t end = line.find_last_not_of(" \t\r");
    return end < pos ? "" : line.substr(pos, end - pos + 1);
}

// '#' starts a comment at the start of a line or when a blank follows it;
// "#Character" is an argument (touch #TAG).
std::string stripComment(const std::string& raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '#') continue;
        // "touch #Shark" is kept whole, but "store set-str k a# b" is cut right after the "a",
        // because a blank follows the '#'.
        const bool lineStart = raw.find_first_not_of(" \t") == i;
        const bool blankAfter = i + 1 == raw.size() || raw[i + 1] == ' ' || raw[i + 1] == '\t' || raw[i + 1] == '\r';
        if (lineStart || blankAfter) return raw.substr(0, i);
    }
    return raw;
}

// A script is text: a NUL or another control byte (other than a tab, or the
// carriage return of a Windows line end) is a damaged line, not a value.
bool controlByte(const std::string& line, unsigned char& found) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c == '\t' || (c == '\r' && i + 1 == line.size())) continue;
        if (c < 0x20 || c == 0x7f) {
            found = c;
            return true;
        }
    }
    return false;
}

std::string usages(const std::vector<const Command*>& rows) {
    std::string s;
    for (auto* c : rows) s += (s.empty() ? "" : " | ") + c->usage();
    return s;
}

}  // namespace

Driver::Driver(engine::Engine& engine, int fps, DriverHooks hooks) : engine_(engine), fps_(fps), hooks_(std::move(hooks)) {}

// Runs up to n frames and tests for a stop before each one, so n = 0 runs none. stopped_ is never
// cleared: once afterFrame has returned false, later calls run nothing. fps_ must not be zero, as
// it is the divisor of the frame time.
void Driver::frames(long long n) {
    const float dt = 1.f / static_cast<float>(fps_);
    for (long long i = 0; i < n && !engine_.quitRequested() && !stopped_; ++i) {
        engine_.runFrame(dt);
        if (hooks_.afterFrame && !hooks_.afterFrame()) stopped_ = true;
    }
}

int Driver::run(std::istream& script) {
    std::string line;
    int number = 0;
    // The flags are tested before getline, so no further line is read after a quit or a stop. Such
    // an early end is no error in itself; the code below still returns 0 or 1 by the failure
    // count.
    while (!quit_ && !stopped_ && !engine_.quitRequested() && std::getline(script, line)) {
        ++number;
        // An editor's byte-order mark in front of the first line.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        std::string error;
        if (!execute(line, error)) {
            std::fprintf(stderr, "script:%d: %s\n", number, error.c_str());
            return 2;
        }
    }
    if (failures_ > 0) {
        std::fprintf(stderr, "apextide: %d command%s of the script failed, the first: %s\n", failures_,
                     failures_ == 1 ? "" : "s", firstFailure_.c_str());
        return 1;
    }
    return 0;
}

void Driver::fail(const std::string& reason) {
    engine::log::error(reason);
    // The count is compared before it goes up, so just the first reason is kept for the summary in
    // run.
    if (failures_++ == 0) firstFailure_ = reason;
}

bool Driver::execute(const std::string& raw, std::string& error) {
    unsigned char bad = 0;
    // The raw line is tested before the comment is removed, so a control byte inside a comment is
    // refused too.
    if (controlByte(raw, bad)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "the line holds a control byte (\\x%02x)", bad);
        error = buf;
        return false;
    }
    const std::string line = stripComment(raw);
    const auto w = words(line);
    // Blank lines and lines with nothing but a comment succeed without doing anything.
    if (w.empty()) return true;

    // The row whose name is the longest run of the line's first words.
    const auto table = commandTable();
    // "stick release" matches both the row "stick" and the row "stick release", and the longer
    // name wins; "stick 0 1" matches just "stick". Of two rows with the same name the first in the
    // table is used. Row names must hold at least one word, because parts[0] is read unchecked.
    const Command* row = nullptr;
    std::size_t nameWords = 0;
    std::vector<const Command*> sameFirst;
    for (const Command* c : table) {
        const auto parts = words(c->name);
        if (parts[0].text == w[0].text) sameFirst.push_back(c);
        if (parts.size() > w.size() || parts.size() <= nameWords) continue;
        bool match = true;
        for (std::size_t i = 0; i < parts.size() && match; ++i) match = parts[i].text == w[i].text;
        if (match) row = c, nameWords = parts.size();
    }
    if (!row) {
        if (sameFirst.empty()) return error = "unknown command " + shownValue(w[0].text), false;
        // A bare "store" gets here with an empty second word, and the message then lists the
        // usages of every row that starts with "store".
        const std::string sub = w.size() > 1 ? w[1].text : "";
        return error = "unknown " + w[0].text + " command " + shownValue(sub) + " (usage: " + usages(sameFirst) + ")", false;
    }

    // Split the rest into the row's arguments and check each one.
    const auto& args = row->args;
    // A closing text argument is left out of `fixed`, since it may span many words or be missing.
    // For "store set-str name Ann Lee" nameWords is 2, given is 3 and fixed is 1, so the line
    // passes; without a text argument the counts must be equal.
    const bool textLast = !args.empty() && args.back().kind == ArgKind::Text;
    const std::size_t fixed = textLast ? args.size() - 1 : args.size();
    const std::size_t given = w.size() - nameWords;
    if (given < fixed || (!textLast && given > fixed)) return error = "usage: " + row->usage(), false;
    std::vector<ArgValue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool isText = textLast && i + 1 == args.size();
        const std::size_t at = nameWords + i;
        // w[at - 1] is the word just before the text, either the last fixed argument or the end of
        // the command name. In "store set-str name Ann  Lee" that is "name", and the value becomes
        // "Ann  Lee" with both spaces.
        std::string value = isText ? restOf(line, w[at - 1].end) : w[at].text;
        std::string why;
        if (!readArg(args[i], value, values[i], why)) {
            // A required text that is missing is answered with the usage line, which says more
            // than readArg's reason.
            if (isText && value.empty()) return error = "usage: " + row->usage(), false;
            return error = row->name + ": " + why, false;
        }
    }
    CommandCall call(*this, std::move(values));
    error = row->handler(call);
    return error.empty();
}

std::string Driver::stateJson() const {
    nlohmann::json j;
    j["scene"] = engine_.sceneName();
    j["frame"] = engine_.time().frameCount();
    j["time"] = engine_.time().time();
    j["timeScale"] = engine_.time().timeScale();
    for (auto& [name, provider] : engine_.globalState()) {
        nlohmann::json fields = nlohmann::json::object();
        engine::StateWriter writer(fields);
        provider(writer);
        j[name] = std::move(fields);
    }
    for (auto& o : engine_.objects()) {
        if (o->removed() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            const char* name = c->stateName();
            if (!name || c->removed()) continue;
            std::string key = name;
            // The first component keeps its plain name and later ones get "#2", "#3" and so on.
            // Names already taken count too, so a component called "time" appears as "time#2". The
            // numbers follow the order of the active objects and can shift when one is removed or
            // deactivated.
            for (int n = 2; j.contains(key); ++n) key = std::string(name) + "#" + std::to_string(n);
            nlohmann::json fields = nlohmann::json::object();
            engine::StateWriter writer(fields);
            c->writeState(writer);
            j[key] = std::move(fields);
        }
    }
    // An indent of -1 keeps the document on one line, and `replace` substitutes bytes that are not
    // valid UTF-8, where the default would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Driver::storeJson() const {
    nlohmann::json j = nlohmann::json::object();
    // Without a store the result is {}. The visit assigns the held alternative itself, so numbers
    // stay numbers and texts stay texts in the JSON.
    if (engine::KeyValueStore* store = engine_.store())
        for (auto& [key, value] : store->all()) std::visit([&](auto& v) { j[key] = v; }, value);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace apex
