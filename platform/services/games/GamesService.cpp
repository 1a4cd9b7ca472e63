/*
 * Keeps a local player's sign-in, achievement unlocks and scores in memory, backed by the engine's
 * store when there is one. Control runs from definition through initialise and activate, where the
 * saved rows are read and checked against the definitions, to sign-in, which the reporting calls
 * and the screens require. Each unlock or score is written to the store before the maps in memory
 * change, so a failed write leaves both as they were. Result callbacks are posted to the
 * main-thread queue, while the presenter and announce hooks are called directly. Two flags carry
 * the sign-in: one for this run, and one for the sign-in a save remembers, which is what a silent
 * request needs.
 */
#include "platform/services/games/GamesService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/os/WallClock.h"
#include "platform/store/KeyValueStore.h"

namespace engine::games {
namespace {

// The player table has this one row: savePlayer overwrites it, and load reports a row under
// another key as damaged.
constexpr const char* kPlayerRow = "local";

// A slash is refused along with other punctuation, which lets load split a score key at its last
// slash and get the board id back whole. The bytes are read as unsigned because isalnum is
// undefined for negative values.
bool usableId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (unsigned char ch : id)
        if (!std::isalnum(ch) && ch != '_' && ch != '-') return false;
    return true;
}

// Ids in log lines come from outside the service: keep them short and printable.
std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char ch : text.substr(0, 40)) out += ch >= ' ' && ch < 127 ? static_cast<char>(ch) : '?';
    return "'" + out + "'";
}

// Zero padding makes text order equal number order for up to 12 digits: row 7 of board "arena" is
// "arena/000000000007" and sorts before "arena/000000000010". load expects exactly this width, so
// the two must change together.
std::string scoreRowKey(const std::string& board, long long n) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%012lld", n);
    return board + "/" + buf;
}

}  // namespace

GamesService::GamesService(Engine& e, WallClock& clock) : engine_(e), clock_(clock) {}

// Replaces both lists, so pointers obtained earlier from findAchievement or findBoard no longer
// hold.
void GamesService::define(const std::vector<AchievementInfo>& achievements, const std::vector<LeaderboardInfo>& boards) {
    achievementInfo_.clear();
    boardInfo_.clear();
    for (const AchievementInfo& a : achievements) {
        // The search covers the list built so far, so the first of two equal ids stays and the
        // later one is dropped.
        if (!usableId(a.id) || findAchievement(a.id)) {
            log::error("games: the achievement id " + shown(a.id) + " is not usable or is given twice; left out");
            continue;
        }
        achievementInfo_.push_back(a);
    }
    for (const LeaderboardInfo& b : boards) {
        if (!usableId(b.id) || findBoard(b.id)) {
            log::error("games: the leaderboard id " + shown(b.id) + " is not usable or is given twice; left out");
            continue;
        }
        boardInfo_.push_back(b);
    }
    // load filters saved rows by the definitions, so new definitions on a running service need the
    // rows read again.
    if (active_) load();
}

void GamesService::initialise(bool debugLog) {
    initialised_ = true;
    debug_ = debugLog;
}

// Needs initialise first; a repeated call returns before load. It signs nobody in: load only finds
// out whether a silent sign-in would be allowed.
void GamesService::activate() {
    if (!initialised_) {
        log::error("games: activate before initialise; the services stay off");
        return;
    }
    if (active_) return;
    active_ = true;
    load();
    if (debug_)
        log::info("games: active, " + std::to_string(achievementInfo_.size()) + " achievements (" +
                  std::to_string(unlocked_.size()) + " unlocked), " + std::to_string(boardInfo_.size()) + " leaderboards");
}

// The board must already be defined. A refused id leaves the earlier default in place.
void GamesService::setDefaultLeaderboard(const std::string& boardId) {
    if (!findBoard(boardId)) {
        log::error("games: no leaderboard " + shown(boardId) + " to make the default");
        return;
    }
    defaultBoard_ = boardId;
}

// The pointer leads into achievementInfo_ and holds only until define next changes that list; null
// means the id is unknown.
const AchievementInfo* GamesService::findAchievement(const std::string& id) const {
    for (const auto& a : achievementInfo_)
        if (a.id == id) return &a;
    return nullptr;
}

const LeaderboardInfo* GamesService::findBoard(const std::string& id) const {
    for (const auto& b : boardInfo_)
        if (b.id == id) return &b;
    return nullptr;
}

// A damaged or unknown row is reported and left where it is: nothing in the
// save is thrown away because this run cannot read it.
void GamesService::load() {
    // Everything read from rows is reset first, because load can run again from define and would
    // otherwise add each score a second time.
    unlocked_.clear();
    scores_.clear();
    nextScoreRow_.clear();
    standing_ = false;
    KeyValueStore* store = engine_.store();
    if (!store) return;
    for (const auto& row : store->rows(kPlayerTable)) {
        // With exceptions turned off, bad text parses to a discarded value, for which is_object is
        // false. That test has to come before the value() calls, which throw on anything but an
        // object. A missing field yields null and so fails its type test.
        const auto j = nlohmann::json::parse(row.body, nullptr, false);
        if (row.key != kPlayerRow || !j.is_object() || !j.value("id", nlohmann::json()).is_string() ||
            !j.value("name", nlohmann::json()).is_string() || !j.value("signed_in", nlohmann::json()).is_boolean()) {
            log::error("games: the saved player " + shown(row.key) + " is damaged; signing in starts afresh");
            continue;
        }
        player_.id = j["id"].get<std::string>();
        player_.displayName = j["name"].get<std::string>();
        standing_ = j["signed_in"].get<bool>();
    }
    for (const auto& row : store->rows(kAchievementTable)) {
        const auto j = nlohmann::json::parse(row.body, nullptr, false);
        if (!j.is_object() || !j.value("unlocked_at", nlohmann::json()).is_number_integer()) {
            log::error("games: the saved achievement " + shown(row.key) + " is damaged; it counts as locked");
            continue;
        }
        // An unlock for an undefined id stays in the store, so it counts again once a later
        // definition includes that id.
        if (!findAchievement(row.key)) {
            log::error("games: the saved achievement " + shown(row.key) + " is not one of this game's; kept, not shown");
            continue;
        }
        unlocked_[row.key] = j["unlocked_at"].get<std::int64_t>();
    }
    for (const auto& row : store->rows(kScoreTable)) {
        const auto slash = row.key.rfind('/');
        const std::string board = slash == std::string::npos ? std::string() : row.key.substr(0, slash);
        long long n = -1;
        // The slash and 12 digits make 13 characters. A key of another length, or one whose number
        // cannot be parsed, leaves n at -1 and is reported as damaged below.
        if (slash != std::string::npos && row.key.size() - slash == 13) {
            try {
                n = std::stoll(row.key.substr(slash + 1));
            } catch (...) {
            }
        }
        // New rows go after every numbered one, damaged or not, so none is overwritten.
        if (n >= 0) {
            // The map entry starts at 0 and only rises: after "arena/000000000041" the next row
            // for "arena" is 42. This comes before the body is checked so that unreadable rows
            // still reserve their numbers.
            long long& next = nextScoreRow_[board];
            next = std::max(next, n + 1);
        }
        const auto j = nlohmann::json::parse(row.body, nullptr, false);
        if (n < 0 || !j.is_object() || !j.value("score", nlohmann::json()).is_number_integer() ||
            !j.value("at", nlohmann::json()).is_number_integer()) {
            log::error("games: the saved score " + shown(row.key) + " is damaged; it is skipped");
            continue;
        }
        // Rows are ordered by key, so a board's scores come oldest first.
        if (!findBoard(board)) {
            log::error("games: the saved score " + shown(row.key) + " is for a leaderboard this game does not have; kept, not shown");
            continue;
        }
        scores_[board].push_back({j["score"].get<long long>(), j["at"].get<std::int64_t>()});
    }
}

// Posting means the callback never runs inside the call that asked for it. An empty callback is
// dropped here, so callers need not test for one.
void GamesService::answer(Result done, bool ok) {
    if (!done) return;
    engine_.mainThread().post([done = std::move(done), ok] { done(ok); });
}

// Without a store this reports success, and the sign-in lasts only in memory. The flag is a
// parameter because signInNow saves before it changes the members.
bool GamesService::savePlayer(bool signedIn) {
    KeyValueStore* store = engine_.store();
    if (!store) return true;
    const nlohmann::json j = {{"id", player_.id}, {"name", player_.displayName}, {"signed_in", signedIn}};
    return store->putRow(kPlayerTable, kPlayerRow, j.dump());
}

void GamesService::authenticate(bool silent, Result done) {
    if (!active_) {
        log::error("games: sign-in before the services are active");
        answer(std::move(done), false);
        return;
    }
    if (authenticated_) {
        answer(std::move(done), true);
        return;
    }
    // A silent request looks only at standing_, an interactive one only at signInAnswer. So a
    // silent sign-in with standing_ true goes through even when signInAnswer is Decline.
    if (silent ? !standing_ : signInAnswer == SignInAnswer::Decline) {
        if (debug_) log::info(silent ? "games: no sign-in to resume on this save" : "games: the player declined to sign in");
        answer(std::move(done), false);
        return;
    }
    if (!silent && signInAnswer == SignInAnswer::Ask) {
        // One prompt answers every request made while it is up.
        waiting_.push_back(std::move(done));
        if (screen_ != Screen::SignIn) present(Screen::SignIn, "");
        return;
    }
    answer(std::move(done), signInNow(silent));
}

// The flags are set only after the save succeeds, so a failed write leaves the player signed out.
// Any announcement is made before the caller's result is posted.
bool GamesService::signInNow(bool silent) {
    if (player_.id.empty()) {
        // One id per save, so a new save is a new player.
        const std::string where = engine_.store() ? engine_.store()->file().string() : std::string("memory");
        char buf[24];
        // The result is "g" and 16 hex digits, 17 characters plus the terminator. It is derived
        // only while no id is known; afterwards the saved one is used, so the hash need not agree
        // between builds.
        std::snprintf(buf, sizeof buf, "g%016zx", std::hash<std::string>{}("player|" + where));
        player_.id = buf;
        player_.displayName = promptName();
    }
    if (!savePlayer(true)) {
        log::error("games: the sign-in could not be saved");
        return false;
    }
    standing_ = authenticated_ = true;
    log::info("games: signed in as " + player_.displayName + " (" + player_.id + (silent ? ", silently)" : ")"));
    if (announce) announce(silent ? Announcement::SignedInAgain : Announcement::SignedIn, player_.displayName);
    return true;
}

// A name already held for the player wins over displayName, so changing displayName later does not
// rename an existing player.
std::string GamesService::promptName() const {
    if (!player_.displayName.empty()) return player_.displayName;
    return displayName.empty() ? std::string("Player") : displayName;
}

bool GamesService::answerSignIn(bool accept) {
    if (screen_ != Screen::SignIn) return false;
    // The list is taken before any hook runs, so a request made from inside a hook starts a new
    // list and is not mixed with the ones being answered.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    // Closing the prompt before signing in makes a second answer return false, as no prompt is up
    // any more.
    present(Screen::None, "");
    if (!accept && debug_) log::info("games: the player declined to sign in");
    // One sign-in attempt decides for all waiting requests: if its save fails, each of them gets
    // false although the player accepted.
    const bool ok = accept && signInNow(false);
    for (Result& done : waiting) answer(std::move(done), ok);
    return true;
}

// Also acts when only standing_ is true, so a remembered sign-in can be withdrawn without signing
// in first. The player's id and name stay, and the next sign-in uses them again.
void GamesService::signOut() {
    if (!authenticated_ && !standing_) return;
    closeUI();
    authenticated_ = standing_ = false;
    savePlayer(false);
    log::info("games: signed out");
}

void GamesService::reportProgress(const std::string& achievementId, double percent, Result done) {
    const AchievementInfo* a = findAchievement(achievementId);
    std::string error;
    if (!authenticated_) error = "not signed in";
    else if (!a) error = "no achievement " + shown(achievementId);
    else if (!std::isfinite(percent) || percent < 0) error = "progress " + std::to_string(percent) + " is not a percentage";
    if (!error.empty()) {
        log::error("games: progress refused: " + error);
        answer(std::move(done), false);
        return;
    }
    if (percent < 100) {
        answer(std::move(done), true);  // a one-step achievement has nothing to show for part of it
        return;
    }
    if (auto it = unlocked_.find(achievementId); it != unlocked_.end()) {
        log::info("games: " + a->name + " was already unlocked at " + WallClock::format(it->second));
        answer(std::move(done), true);
        return;
    }
    // Read once, so the saved row, the map and the log line carry the same time.
    const std::int64_t now = clock_.now();
    KeyValueStore* store = engine_.store();
    // A failed write returns with the achievement still locked, so a later report can try again.
    if (store && !store->putRow(kAchievementTable, achievementId, nlohmann::json{{"unlocked_at", now}}.dump())) {
        log::error("games: the unlock of " + a->name + " could not be saved");
        answer(std::move(done), false);
        return;
    }
    unlocked_[achievementId] = now;
    log::info("games: unlocked " + a->name + " at " + WallClock::format(now));
    if (announce) announce(Announcement::Unlocked, a->name);
    answer(std::move(done), true);
}

void GamesService::reportScore(long long score, const std::string& boardId, Result done) {
    std::string error;
    if (!authenticated_) error = "not signed in";
    else if (!findBoard(boardId)) error = "no leaderboard " + shown(boardId);
    if (!error.empty()) {
        log::error("games: score refused: " + error);
        answer(std::move(done), false);
        return;
    }
    const Score s{score, clock_.now()};
    // A board without rows starts at 0. The number moves on only after a successful write, so a
    // failed one leaves no gap and the next score takes the same row.
    long long& next = nextScoreRow_[boardId];
    KeyValueStore* store = engine_.store();
    if (store && !store->putRow(kScoreTable, scoreRowKey(boardId, next), nlohmann::json{{"score", s.value}, {"at", s.at}}.dump())) {
        log::error("games: the score could not be saved");
        answer(std::move(done), false);
        return;
    }
    ++next;
    scores_[boardId].push_back(s);
    if (debug_) log::info("games: score " + std::to_string(score) + " on " + boardId);
    answer(std::move(done), true);
}

std::vector<Achievement> GamesService::achievements() const {
    std::vector<Achievement> out;
    for (const AchievementInfo& info : achievementInfo_) {
        Achievement a;
        a.info = info;
        if (auto it = unlocked_.find(info.id); it != unlocked_.end()) {
            a.unlocked = true;
            a.unlockedAt = it->second;
        }
        out.push_back(std::move(a));
    }
    return out;
}

// An unknown board gives no value at all, while a known board without scores gives an empty
// history and no best.
std::optional<Leaderboard> GamesService::leaderboard(const std::string& boardId) const {
    const LeaderboardInfo* info = findBoard(boardId);
    if (!info) return std::nullopt;
    Leaderboard b;
    b.info = *info;
    if (auto it = scores_.find(boardId); it != scores_.end()) b.history = it->second;
    // The strict comparison keeps the earlier of equal scores: for 50, 80, 80 the best is the
    // first 80, with its time.
    for (const Score& s : b.history)
        if (!b.best || s.value > b.best->value) b.best = s;
    return b;
}

bool GamesService::showAchievementsUI() {
    if (!authenticated_) {
        log::error("games: the achievements screen needs a signed-in player");
        return false;
    }
    present(Screen::Achievements, "");
    return true;
}

bool GamesService::showLeaderboardUI(const std::string& boardId) {
    const std::string board = boardId.empty() ? defaultBoard_ : boardId;
    if (!authenticated_) {
        log::error("games: the leaderboard screen needs a signed-in player");
        return false;
    }
    // Checked even for the default, which may be unset or may have been dropped by a later define.
    if (!findBoard(board)) {
        log::error("games: no leaderboard " + shown(board) + " to show");
        return false;
    }
    present(Screen::Leaderboard, board);
    return true;
}

void GamesService::closeUI() {
    if (screen_ == Screen::None) return;
    // The prompt closes through answerSignIn so that the waiting requests are answered with false;
    // closing the screen alone would leave them without an answer.
    if (screen_ == Screen::SignIn) answerSignIn(false);  // closing the prompt says "not now"
    else present(Screen::None, "");
}

// The members are set before the hook runs, because the presenter receives only the screen and has
// to read the board from shownBoard. Opening one screen over another calls it once, with no
// Screen::None in between.
void GamesService::present(Screen s, const std::string& board) {
    screen_ = s;
    shownBoard_ = board;
    if (presenter) presenter(s);
}

}  // namespace engine::games
