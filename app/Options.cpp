/*
 * Turns the command line into an Options value, driven by one table that also produces the help
 * text. parseOptions finds each argument's row, reads the value the row asks for and lets the row
 * store it. Once all arguments are in, it rejects combinations that do not go together, reads the
 * insets and normalises the host. usageText and optionUsages walk the same table, so a new row is
 * parsed and documented without further code.
 */
#include "app/Options.h"

#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "app/Arguments.h"
#include "app/Commands.h"
#include "app/GameMode.h"
#include "game/remote/RemoteSettings.h"

namespace apex {
namespace {

// One command-line option: how it is spelled, what value it takes, its help and how it is stored.
struct OptionRow {
    std::string name;
    std::optional<Arg> value;  // none: a switch
    std::string help;
    // Runs in command-line order, so a later option overrides an earlier one that sets the same
    // field: --online --offline leaves online false, and --notch after --safe-area replaces its
    // text. A switch is handed a default ArgValue and ignores it.
    std::function<void(Options&, const ArgValue&)> apply;
};

// The table is built on the first call and stays unchanged for the rest of the run, so
// parseOptions can keep a pointer to a row.
const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> table = {
        {"--headless", {}, "run without a window (SDL_VIDEODRIVER=offscreen draws off screen)",
         [](Options& o, const ArgValue&) { o.headless = true; }},
        {"--script", Arg::text("FILE|-"), "play the automation script FILE ('-' reads standard input)",
         [](Options& o, const ArgValue& v) { o.script = v.text; }},
        {"--record", Arg::text("FILE"), "write the play in the window to FILE as a script that replays it headless",
         [](Options& o, const ArgValue& v) { o.record = v.text; }},
        {"--seed", Arg::integer("N", 0, std::numeric_limits<std::int64_t>::max()), "seed of the random source (default 1)",
         [](Options& o, const ArgValue& v) { o.seed = static_cast<std::uint64_t>(v.integer); }},
        {"--data-dir", Arg::text("DIR"), "keep the saved game in DIR",
         [](Options& o, const ArgValue& v) { o.dataDir = v.text; }},
        {"--fps", Arg::integer("N", 1, 1000), "frames per second of game time in headless and recorded runs (default 60)",
         [](Options& o, const ArgValue& v) { o.fps = static_cast<int>(v.integer); }},
        {"--scene", Arg::text("NAME"), "the scene to start in",
         [](Options& o, const ArgValue& v) { o.scene = v.text; }},
        {"--levels-dir", Arg::text("DIR"), "read the level layouts from DIR (default: levels beside the program)",
         [](Options& o, const ArgValue& v) { o.levelsDir = v.text; }},
        {"--mode", Arg::choice("MODE", gameModeChoices()), "the game mode to play (default career)",
         [](Options& o, const ArgValue& v) { o.mode = gameModeFromChoice(v.text); }},
        {"--clock", Arg::integer("EPOCH", 0, 253402300799), "the calendar clock starts at EPOCH (seconds since 1970, UTC) and moves with game time; headless default 1767225600",
         [](Options& o, const ArgValue& v) { o.clock = v.integer; }},
        {"--online", {}, "the reachability check reports online (default: the system's network state)",
         [](Options& o, const ArgValue&) { o.online = true; }},
        {"--offline", {}, "the reachability check reports offline", [](Options& o, const ArgValue&) { o.online = false; }},
        {"--config-host", Arg::text("URL"), "where the remote configuration comes from (http:// or https://)",
         [](Options& o, const ArgValue& v) { o.configHost = v.text; }},
        {"--debug-keys", {}, "let the developer keys (T, H, P) act",
         [](Options& o, const ArgValue&) { o.debugKeys = true; }},
        {"--screenshot", Arg::text("FILE"), "write a PNG after --at SECONDS of game time, then quit",
         [](Options& o, const ArgValue& v) { o.screenshot = v.text; }},
        {"--at", Arg::number("SECONDS", 0, 86400), "when to take the --screenshot (default 0)",
         [](Options& o, const ArgValue& v) { o.at = static_cast<float>(v.number); }},
        {"--time-first-frame", {}, "draw the first frame, wait until it is finished, print how long after the process started that was, then quit",
         [](Options& o, const ArgValue&) { o.timeFirstFrame = true; }},
        {"--width", Arg::integer("PIXELS", 320, 7680), "width of the window or the off-screen picture (default 1280)",
         [](Options& o, const ArgValue& v) { o.width = static_cast<int>(v.integer); }},
        {"--height", Arg::integer("PIXELS", 240, 4320), "height of the window or the off-screen picture (default 720)",
         [](Options& o, const ArgValue& v) { o.height = static_cast<int>(v.integer); }},
        {"--gl", Arg::choice("API", {"core", "es"}), "draw with OpenGL 3.3 core or OpenGL ES 3.0 (default core, else ES where only that can be made)",
         [](Options& o, const ArgValue& v) { o.gl = v.text; }},
        {"--safe-area", Arg::text("L,T,R,B"), "pretend the screen's edges are kept clear by a notch or cut-out: left, top, right and bottom insets in pixels",
         [](Options& o, const ArgValue& v) { o.safeAreaText = v.text; }},
        {"--notch", {}, "pretend a landscape phone's cut-out: --safe-area " + std::string(kNotchInsets),
         [](Options& o, const ArgValue&) { o.safeAreaText = kNotchInsets; }},
        {"--dpi", Arg::number("DPI", 50, 1000), "pixel density of the screen; buttons then take touches across at least 9 mm (default: unknown, as drawn)",
         [](Options& o, const ArgValue& v) { o.dpi = static_cast<float>(v.number); }},
        {"--verbose", {}, "print the game's diagnostic lines in a window too (headless runs always do)",
         [](Options& o, const ArgValue&) { o.verbose = true; }},
        {"--help", {}, "this text", [](Options& o, const ArgValue&) { o.help = true; }},
    };
    return table;
}

// The usage text measures and prints its left column through this one function, so the padding
// fits what is printed.
std::string shown(const OptionRow& r) { return r.value ? r.name + " " + r.value->shown() : r.name; }

}  // namespace

// Walks the text one comma at a time. For "132,0,132,63" the fields start at 0, 4, 6 and 10 and
// give 132, 0, 132 and 63.
bool parseInsets(std::string_view text, engine::ScreenInsets& out) {
    int v[4];
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three fields end at a comma, the fourth at the end of the text. A fifth value
        // is therefore not dropped: "1,2,3,4,5" hands "4,5" to readArg as the last field.
        const std::size_t end = i < 3 ? text.find(',', at) : text.size();
        // Fewer than three commas end here, before npos can be used as a length.
        if (end == std::string_view::npos) return false;
        const std::string_view part = text.substr(at, end - at);
        ArgValue value;
        std::string why;
        if (!readArg(Arg::integer("PIXELS", 0, 4000), part, value, why)) return false;
        v[i] = static_cast<int>(value.integer);
        // Steps over the comma. A comma at the very end leaves at equal to the text's size, which
        // substr still accepts and turns into an empty field.
        at = end + 1;
    }
    // Assigned only after the fourth value has passed, which is what leaves out untouched on
    // failure.
    out = engine::ScreenInsets{v[0], v[1], v[2], v[3]};
    return true;
}

std::string usageText() {
    std::string s = "usage: apextide [options]\n";
    std::size_t width = 0;
    // A first pass finds the widest left column, so the second can line up the help texts.
    for (auto& r : optionTable()) width = std::max(width, shown(r).size());
    for (auto& r : optionTable()) {
        // The subtraction is unsigned but cannot wrap, as width is the largest of these same
        // sizes. With a width of 20, an entry of 8 characters gets 14 blanks and the widest gets
        // 2.
        std::string u = shown(r);
        s += "  " + u + std::string(width - u.size() + 2, ' ') + r.help + (r.value ? rangesNote({*r.value}) : "") + "\n";
    }
    s += "\nscript commands (one a line; '#' at the start of a line or before a blank starts a comment):\n";
    s += commandHelp();
    return s;
}

std::vector<std::string> optionUsages() {
    std::vector<std::string> out;
    for (auto& r : optionTable()) out.push_back(shown(r));
    return out;
}

// Stores each option as soon as it is read, so after a false return o may already hold the options
// before the wrong one. The caller should use o only when the result is true.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // The short form is mapped here and has no row, so the option list does not show it.
        if (a == "-h") a = "--help";
        const OptionRow* row = nullptr;
        for (auto& r : optionTable())
            if (a == r.name) row = &r;
        if (!row) {
            error = "unknown option " + shownValue(a);
            return false;
        }
        // Stays at its default for a switch.
        ArgValue v;
        if (row->value) {
            // An option that takes a value needs one more word after it; the message names the
            // value and what is expected of it.
            if (i + 1 >= argc) {
                error = row->name + " needs " + row->value->shown() + " (" + row->value->expected() + ")";
                return false;
            }
            std::string why;
            // The increment consumes the value, so the loop does not take it for an option. The
            // next word is handed to readArg even when it begins with dashes.
            if (!readArg(*row->value, argv[++i], v, why)) {
                error = row->name + ": " + why;
                return false;
            }
        }
        row->apply(o, v);
    }
    // These checks wait until the loop is done, so the order of the options on the command line
    // does not matter.
    if (!o.record.empty() && (o.headless || !o.script.empty())) {
        error = "--record writes down play in a window; it does not go with --headless or --script";
        return false;
    }
    if (o.timeFirstFrame && (!o.script.empty() || !o.record.empty() || !o.screenshot.empty())) {
        error = "--time-first-frame ends the run at its first frame; it does not go with --script, --record or --screenshot";
        return false;
    }
    // The text from --safe-area or --notch is read only now, so just the last one given counts.
    // Without either, safeArea keeps its default.
    if (!o.safeAreaText.empty() && !parseInsets(o.safeAreaText, o.safeArea)) {
        error = "--safe-area needs four whole numbers of pixels from 0 to 4000 as L,T,R,B, not " + shownValue(o.safeAreaText);
        return false;
    }
    if (!o.configHost.empty()) {
        // An empty result is taken as a refusal. Otherwise the normalised form replaces the given
        // one, so the remote settings and a recording's replay options both get the same text.
        std::string host = normaliseHost(o.configHost);
        if (host.empty()) {
            error = "--config-host needs an http:// or https:// location, not " + shownValue(o.configHost);
            return false;
        }
        o.configHost = host;
    }
    return true;
}

}  // namespace apex
