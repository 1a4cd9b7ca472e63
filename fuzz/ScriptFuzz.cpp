// Mutated driver commands against the real game: a line is either run or
// refused with a printable reason, and the game is never left broken (no
// position that is not a number, a state that still dumps).
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "fuzz/Fuzz.h"
#include "fuzz/Game.h"
#include "tests/support/TempDir.h"

namespace fuzz {
namespace {

const std::vector<std::string> kWords = {
    "Space", "Escape", "Back", "T", "H", "P", "Up", "W", "Btn_Help", "Btn_Pause", "Btn_Jump", "Btn_Home",
    "ResumeGame", "Btn_PauseRetry", "Btn_TargetsOpen", "TotalCoinsA", "UnlockedLevelsA", "UnlockedLevelsB",
    "SelectedSharkA", "SelectedLevelA", "strUnlockedSharks", "HelpDone", "SoundOn", "#Character", "#Boat",
    "GamePlay_Surface", "GamePlay_UnderWater", "Demo"};

// A valid line for a row: numbers inside their ranges (short waits only).
std::string validLine(const apex::Command& c, Mutator& m) {
    std::string line = c.name;
    for (const apex::Arg& a : c.args) {
        std::string v;
        switch (a.kind) {
            case apex::ArgKind::Number: {
                const double hi = c.name == "wait" ? 0.3 : a.max;
                std::uniform_real_distribution<double> d(a.min, hi);
                v = std::to_string(d(m.rng()));
                break;
            }
            case apex::ArgKind::Integer:
                v = std::to_string(c.name == "frames" ? m.below(20)
                                                      : a.imin + static_cast<std::int64_t>(m.next() % 1000));
                break;
            case apex::ArgKind::Choice: v = m.pick(a.choices); break;
            case apex::ArgKind::Word:
            case apex::ArgKind::Text: v = m.pick(kWords); break;
        }
        line += " " + v;
    }
    return line;
}

// Valid runs of the game that would take long (a day's wait) add nothing here.
bool tooLong(const std::string& line) {
    std::istringstream in(line);
    std::string cmd, value;
    in >> cmd >> value;
    if (cmd != "wait" && cmd != "frames") return false;
    const double v = std::strtod(value.c_str(), nullptr);
    return !(v <= (cmd == "wait" ? 1.0 : 60.0));
}

}  // namespace

int fuzzScripts(const Settings& s) {
    unsetenv("SDL_VIDEODRIVER");  // nothing drawn, no files written by screenshot
    // The dump commands print their lines; the report goes to standard error.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    engine::log::setConsoleEnabled(false);
    testing_support::TempDir dir;
    Game game;
    std::string error;
    if (!game.start(dir.str(), s.seed, error)) {
        std::fprintf(stderr, "fuzz script: no store: %s\n", error.c_str());
        return 1;
    }
    game.engine->loadSceneNow("GamePlay_Surface");
    const auto table = apex::commandTable();
    return run("script", s, [&](Mutator& m, Report& report) {
        const apex::Command& row = *table[static_cast<std::size_t>(m.below(static_cast<int>(table.size())))];
        // Scene loads are slow: only now and then.
        if (row.name == "scene" && !m.chance(5)) return;
        std::string line = validLine(row, m);
        if (m.chance(85)) line = m.mutate(line);
        if (tooLong(line)) return;
        report.begin(line);
        std::string why;
        const bool ran = game.driver->execute(line, why);
        if (!ran && why.empty()) report.finding("refused without a reason");
        for (unsigned char c : why)
            if (c < 0x20 || c == 0x7f) {
                report.finding("the reason holds a control byte: " + shown(why));
                break;
            }
        if (std::string o = game.nonFiniteObject(); !o.empty()) {
            report.finding("\"" + o + "\" is no longer at a finite position");
            game.engine->loadSceneNow("GamePlay_Surface");  // go on from a sound state
        }
        if (!std::isfinite(game.engine->time().time()) || !std::isfinite(game.engine->time().timeScale()))
            report.finding("the clock is not finite");
        if (m.chance(2) && !nlohmann::json::accept(game.driver->stateJson())) report.finding("dump state is not JSON");
    });
}

}  // namespace fuzz
