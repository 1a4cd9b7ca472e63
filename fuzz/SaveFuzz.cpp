// Damaged and odd saved games against the real game: the store opens (a
// damaged file moved aside) or says why not, and a level then loads with a
// playable level and shark and a profile within its ranges.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "fuzz/Fuzz.h"
#include "fuzz/Game.h"
#include "game/core/GameManager.h"
#include "platform/services/games/GamesService.h"
#include "tests/support/TempDir.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// oddValues draws from these nine times in ten, so most writes land on a key named here rather
// than on a junk one.
const std::vector<std::string> kIntKeys = {"TotalCoinsA", "SelectedSharkA", "SelectedLevelA", "UnlockedLevelsA",
                                           "UnlockedLevelsB", "HelpDone", "HelpDoneU", "SC_Sound", "SoundOn", "MusicOn"};

// Writes odd values under the profile's keys (and wrong types, and junk keys).
void oddValues(engine::KeyValueStore& store, Mutator& m) {
    // One to six writes; a later one may hit the same key again and replace or delete what an
    // earlier one left.
    const int n = 1 + m.below(6);
    for (int i = 0; i < n; ++i) {
        const std::string key = m.chance(90) ? m.pick(kIntKeys) : m.bytes(12);
        switch (m.below(5)) {
            case 0: store.setInt(key, static_cast<int>(m.next())); break;
            // Edges of the ranges fuzzSaves checks, such as 15 and 16 around the highest count of
            // unlocked levels, and the ends of the int range.
            case 1: store.setInt(key, m.pick(std::vector<int>{0, -1, 1, 5, 6, 15, 16, 99, INT32_MIN, INT32_MAX})); break;
            // Text under a key that otherwise takes an int: a value of the wrong type, and often
            // not a number at all.
            case 2: store.setString(key, m.oddNumber()); break;
            case 3: store.setFloat(key, m.chance(50) ? NAN : 1e30f); break;
            case 4: store.deleteKey(key); break;
        }
    }
    if (m.chance(60)) {
        // Starts either from a string of ones and zeros or from random bytes; the mutation may
        // then change its length or put other characters in it, the two things fuzzSaves looks for
        // after loading.
        std::string owned = m.chance(50) ? "10000000000000000000" : m.bytes(30);
        if (m.chance(50)) owned = m.mutate(owned);
        store.setString("strUnlockedSharks", owned);
    }
}

// Odd rows in the game services' tables: mutated bodies, odd keys, unknown ids.
void oddServiceRows(engine::KeyValueStore& store, Mutator& m) {
    using engine::games::GamesService;
    // The first three are the ids checkServices defines later; the last two belong to no
    // achievement or board.
    const std::vector<std::string> ids = {"ach_a", "ach_b", "board", "nope", ""};
    for (int i = 0, n = m.below(8); i < n; ++i) {
        switch (m.below(3)) {
            case 0:
                store.putRow(GamesService::kPlayerTable, m.chance(80) ? "local" : m.bytes(8),
                             m.mutate(R"({"id":"g1","name":"Player","signed_in":true})"));
                break;
            case 1:
                store.putRow(GamesService::kAchievementTable, m.chance(80) ? m.pick(ids) : m.bytes(20),
                             m.mutate(R"({"unlocked_at":1767225600})"));
                break;
            case 2:
                // A key is an id, a slash and twelve digits, for example board/100000000123.
                // Adding less than 1000 never makes a thirteenth digit.
                store.putRow(GamesService::kScoreTable,
                             m.chance(80) ? m.pick(ids) + "/" + std::to_string(100000000000 + m.below(1000)).substr(0, 12)
                                          : m.bytes(20),
                             m.mutate(R"({"score":1200,"at":1767225600})"));
                break;
        }
    }
}

// The services read what they can: every best is the highest of its history.
void checkServices(engine::Engine& e, Report& report) {
    auto* games = engine::games::GamesService::of(e);
    if (!games) return;
    // The definitions come after the odd rows were stored, so the services meet those rows with
    // both known and unknown ids among them.
    games->define({{"ach_a", "A", ""}, {"ach_b", "B", ""}}, {{"board", "Board"}});
    games->initialise(false);
    games->activate();
    games->authenticate(true, nullptr);
    games->reportScore(5, "board", nullptr);
    games->reportProgress("ach_a", 100, nullptr);
    e.runFrame(1.f / 60);
    for (const auto& b : games->boards()) {
        const auto lb = games->leaderboard(b.id);
        // Starts at the lowest value, so that a history of negative scores still yields its true
        // highest. A board with no history is not judged.
        long long top = LLONG_MIN;
        for (const auto& sc : lb->history) top = std::max(top, sc.value);
        if (!lb->history.empty() && (!lb->best || lb->best->value != top)) report.finding("a board's best is not its highest score");
    }
}

// Damages the file itself: flipped or overwritten bytes, cut short, junk after it.
void damage(const fs::path& file, Mutator& m) {
    // With an error code the size query does not throw. A missing or empty file is left alone,
    // which also keeps the size from being a zero divisor below.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size == 0) return;
    // Opened for reading and writing together, which keeps the contents; writing alone would empty
    // the file first.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    switch (m.below(4)) {
        // Two of the four values overwrite bytes, so this happens half the time. Offsets stay
        // below the size, so the file keeps its length.
        case 0:
        case 1:
            for (int i = 0, n = 1 + m.below(16); i < n; ++i) {
                f.seekp(static_cast<std::streamoff>(m.next() % size));
                f.put(static_cast<char>(m.below(256)));
            }
            break;
        case 2:
            f.close();
            // The new length is 0 to size - 1: at least one byte is lost, and the file may end up
            // empty.
            fs::resize_file(file, m.next() % size, ec);
            break;
        case 3:
            f.seekp(0, std::ios::end);
            f << m.bytes(4096);
            break;
    }
}

}  // namespace

int fuzzSaves(const Settings& s) {
    unsetenv("SDL_VIDEODRIVER");
    engine::log::setConsoleEnabled(false);
    return run("save", s, [&](Mutator& m, Report& report) {
        // A new folder for each case, so no save carries over. It is declared before the game and
        // therefore destroyed after it, once the game has let go of its store.
        testing_support::TempDir dir;
        {
            // This store lives only inside the block: it is closed before the file is damaged and
            // before the game opens the same folder.
            std::string error;
            auto store = engine::KeyValueStore::open(dir.path(), &error);
            if (!store) return;
            oddValues(*store, m);
            if (m.chance(50)) oddServiceRows(*store, m);
        }
        const bool damaged = m.chance(30);
        if (damaged) damage(dir.path() / "save.db", m);
        // Scene and mode are drawn before begin, so that the description is complete if the run
        // dies while loading.
        const bool underwater = m.chance(50);
        const int mode = m.below(3);
        report.begin(std::string(damaged ? "damaged file, " : "") + (underwater ? "underwater" : "surface") +
                     ", mode " + std::to_string(mode));

        Game game;
        std::string error;
        // Refusing a damaged file is a valid outcome as long as a reason comes with it; the case
        // then ends here.
        if (!game.start(dir.str(), s.seed, error)) {
            if (error.empty()) report.finding("the store did not open and gave no reason");
            return;
        }
        // Set after start, which resets the static variables, and before the scene loads.
        apex::StaticVariables::m_GameMode = static_cast<apex::e_GameMode>(mode);
        game.engine->loadSceneNow(underwater ? "GamePlay_UnderWater" : "GamePlay_Surface");
        for (int i = 0; i < 5; ++i) game.engine->runFrame(1.f / 60);

        using apex::StaticVariables;
        const int cr = StaticVariables::mi_UnlockedLevelsCr, ta = StaticVariables::mi_UnlockedLevelsTa;
        if (cr < 1 || cr > 15 || ta < 1 || ta > 10) report.finding("unlock counts " + std::to_string(cr) + "/" + std::to_string(ta));
        if (StaticVariables::mi_TotalCoins < 0) report.finding("a negative balance");
        const std::string owned = StaticVariables::strUnlockedSharks;
        // The length is tested first, so the look at the first character is never made on an empty
        // string. A value passes with exactly 20 characters, all 0 or 1, the first being 1.
        if (owned.size() != 20 || owned[0] != '1' || owned.find_first_not_of("01") != std::string::npos)
            report.finding("owned sharks '" + shown(owned) + "'");
        apex::GameManager* gm = apex::GameManager::_instance;
        // The chain stops at the first thing that is absent, as the later tests read through gm.
        // Multiplayer is excused from having a level, but not from having a shark.
        if (!gm) report.finding("no session controller");
        else if (mode != static_cast<int>(apex::e_GameMode::Multiplayer) && !gm->scr_LevelInfo.get()) report.finding("no level is played");
        else if (!gm->mg_CurrentShark) report.finding("no shark is played");
        if (std::string o = game.nonFiniteObject(); !o.empty()) report.finding("\"" + o + "\" is not at a finite position");
        if (!nlohmann::json::accept(game.driver->stateJson())) report.finding("dump state is not JSON");
        // Last, because it reports a score and an achievement of its own and runs one more frame.
        checkServices(*game.engine, report);
    });
}

}  // namespace fuzz
