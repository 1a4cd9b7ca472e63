/*
 * Runs a multiplayer match from spawning the rivals to the result page. The lists of people and
 * boats decide when it ends: onFrame drops the entries whose objects are gone, and once both lists
 * are empty Check_LCMultiplayer compares the sharks' counts, fills the standings and pays the
 * player. The done and total numbers feed the display, though a total of 0 also holds the ending
 * back. mb_MatchOver lets the result be worked out just once.
 */
#include "game/multiplayer/AIMultiPlayerSetup.h"

#include <algorithm>
#include <string>

#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "game/core/StaticVariables.h"
#include "game/core/TimerHandler.h"
#include "game/multiplayer/AISharkControlls.h"
#include "game/targets/BoatHandler.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace apex {

AIMultiPlayerSetup* AIMultiPlayerSetup::_instance = nullptr;

namespace {
std::string vecText(const glm::vec3& v) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a "literal" + string chain.
    std::string s = "(";
    s.append(std::to_string(v.x)).append(", ").append(std::to_string(v.y)).append(", ");
    return s.append(std::to_string(v.z)).append(")");
}
}  // namespace

void AIMultiPlayerSetup::onCreate() {
    _instance = this;
    bind("Set_TotalTargets", &AIMultiPlayerSetup::Set_TotalTargets);
    bind("Set_MultiplayerProperties", &AIMultiPlayerSetup::Set_MultiplayerProperties);
}

void AIMultiPlayerSetup::onFirstFrame() {
    // The level's own people and boats are listed before any spawner runs.
    Set_TotalTargets();
}

void AIMultiPlayerSetup::onRemoved() {
    if (_instance == this) _instance = nullptr;
}

// Adds mi_AICount rivals to the list without clearing it, so a repeated call adds more;
// respawnRivals clears it first. Without a start object, this object's own position and rotation
// are used.
void AIMultiPlayerSetup::Set_MultiplayerProperties() {
    engine::GameObject* start = mt_PlayerPos.get();
    const glm::vec3 at = start ? start->transform().position() : transform().position();
    const glm::quat rot = start ? start->transform().rotation() : transform().rotation();
    for (int i = 0; i < mi_AICount; ++i) {
        // The template name is the same for each rival; the loop number goes just into the
        // object's name after spawning.
        _opponentShark = "AIShark_" + std::to_string(1);
        // Only z varies, so the rivals line up through the start: from z = 100, a draw of -15
        // gives 85.
        const glm::vec3 pos = at + glm::vec3(0, 0, static_cast<float>(engine().random().range(-15, 15)));
        engine::log::info("-----Pos :::: " + vecText(pos));
        engine::GameObject* o = engine().instantiate(_opponentShark, pos, rot);
        // All rivals share one template, so if it is missing for one, trying the rest would not
        // help.
        if (!o) {
            engine::log::error("---- No rival template \"" + _opponentShark + "\": the match has no rivals");
            return;
        }
        o->setName("AIShark_" + std::to_string(i + 1));  // each rival apart in dumps
        mlist_AISharks.emplace_back(o);
    }
}

// The objects are destroyed while the list still leads to them; clearing it first would leave them
// in the scene. A count of 0 leaves the match without rivals.
void AIMultiPlayerSetup::respawnRivals(int count) {
    for (const auto& o : mlist_AISharks)
        if (engine::GameObject* g = o.get()) engine().destroyNow(*g);
    mlist_AISharks.clear();
    mi_AICount = count;
    Set_MultiplayerProperties();
}

void AIMultiPlayerSetup::Set_TotalTargets() {
    // Counts the lists as they stand: 12 people and 3 boats give 15. Called after 5 of them were
    // pruned, it would give 10 while the done count stayed, so it belongs before the hunt.
    _iTotalTargets = static_cast<int>(mlist_Humans.size() + mlist_Boats.size());
    if (InGameUIHandler* ui = InGameUIHandler::_instance) ui->UpdateTargetText_Multiplayer(_iTargetDoneCount, _iTotalTargets);
}

// Moves the shown tally alone. The end of the match depends on the lists, and the player's own
// score is mi_PlayerCount.
void AIMultiPlayerSetup::CountPerson() {
    _iTargetDoneCount += 1;
    if (InGameUIHandler* ui = InGameUIHandler::_instance) ui->UpdateTargetText_Multiplayer(_iTargetDoneCount, _iTotalTargets);
}

// Both lists are pruned before either is tested, so boats are cleaned up even while people remain.
bool AIMultiPlayerSetup::pruneTargets() {
    std::erase_if(mlist_Humans, [](const auto& h) { return !h.get(); });
    std::erase_if(mlist_Boats, [](const auto& b) { return !b.get(); });
    return mlist_Humans.empty() && mlist_Boats.empty();
}

// Leaves out rivals whose object is gone or has no AISharkControlls, so the result can be shorter
// than mlist_AISharks.
std::vector<AISharkControlls*> AIMultiPlayerSetup::rivals() const {
    std::vector<AISharkControlls*> out;
    for (const auto& o : mlist_AISharks)
        if (engine::GameObject* g = o.get())
            if (auto* r = g->getComponent<AISharkControlls>()) out.push_back(r);
    return out;
}

// A total of 0 means no targets have been counted; without that test, the empty lists at the start
// would look like a finished match. If a GameManager exists, its state must also be GamePlay.
void AIMultiPlayerSetup::onFrame() {
    // Every target gone (eaten, sunk, consumed or taken away): the match is decided.
    if (mb_MatchOver || _iTotalTargets == 0) return;
    GameManager* gm = GameManager::_instance;
    if (gm && gm->m_GameState != e_Gamestate::GamePlay) return;
    if (pruneTargets()) Check_LCMultiplayer();
}

// Ranked by what each shark took, the player first among equals; equal
// counts share a rank. With more sharks than rows the player keeps the last.
void AIMultiPlayerSetup::showStandings(std::vector<Standing> standings) {
    // A stable sort keeps equal counts in the order given, so the player leads a tie because the
    // caller lists the player first.
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) { return a.count > b.count; });
    // Counts of 5, 3, 3 and 1 get ranks 1, 2, 2 and 4: a tie takes the rank above it, and the next
    // shark counts its true place.
    std::vector<int> ranks(standings.size());
    for (std::size_t i = 0; i < standings.size(); ++i)
        ranks[i] = i > 0 && standings[i].count == standings[i - 1].count ? ranks[i - 1] : static_cast<int>(i) + 1;
    const std::size_t rows = mlist_ResultRows.size();
    // With 4 rows and 5 sharks, a player in fifth place replaces the shark in row 4 but keeps the
    // rank worked out for fifth place. ranks must therefore be filled before this swap.
    if (rows > 0 && standings.size() > rows) {
        const auto you = std::find_if(standings.begin(), standings.end(), [](const Standing& s) { return s.player; });
        const auto at = static_cast<std::size_t>(you - standings.begin());
        if (you != standings.end() && at >= rows) {
            standings[rows - 1] = *you;
            ranks[rows - 1] = ranks[at];
        }
    }
    // If nobody took anything, best is 0 and no row gets a cup, so all show rank 1.
    const int best = standings.empty() ? 0 : standings.front().count;
    // Goes over the rows, not the sharks, so rows left over are hidden.
    for (std::size_t i = 0; i < rows; ++i) {
        const ResultRow& row = mlist_ResultRows[i];
        const bool shown = i < standings.size();
        if (engine::GameObject* o = row.row.get()) o->setActive(shown);
        if (!shown) continue;
        const Standing& s = standings[i];
        if (engine::Text* t = row.rank.get()) t->text = std::to_string(ranks[i]);
        if (engine::Text* t = row.name.get()) {
            t->text = s.name;
            t->bold = s.player;
        }
        if (engine::Text* t = row.count.get()) t->text = std::to_string(s.count);
        if (engine::Image* bar = row.bar.get()) bar->color = s.player ? PlayerRowColor : RivalRowColor;
        // A leader's cup stands in place of the rank.
        const bool leader = best > 0 && s.count == best;
        if (engine::GameObject* cup = row.cup.get()) cup->setActive(leader);
        if (engine::Text* t = row.rank.get()) t->gameObject().setActive(!leader);
    }
}

// Does nothing while a list still has entries, even ones whose object is gone, so pruneTargets has
// to run first. Setting mb_MatchOver early keeps a later call from paying again.
void AIMultiPlayerSetup::Check_LCMultiplayer() {
    if (!mlist_Humans.empty() || !mlist_Boats.empty() || mb_MatchOver) return;
    engine::log::info("---- MMMM Check here Who is Winner");
    mb_MatchOver = true;
    GameManager* gm = GameManager::_instance;
    if (gm) gm->m_GameState = e_Gamestate::LC;
    if (TimerHandler* timer = TimerHandler::_instance) timer->TimerCanRun = false;
    // The most targets wins; the player wins a tie only when no rival has more.
    std::vector<Standing> standings{{"You", mi_PlayerCount, true}};
    for (AISharkControlls* r : rivals()) standings.push_back({r->ms_SharkName, r->_iKilledCount, false});
    const auto byCount = [](const Standing& a, const Standing& b) { return a.count < b.count; };
    // The list holds at least the player, so there is a largest entry to refer to. top points into
    // standings, so the title has to be built before the list is moved into showStandings.
    const Standing& top = *std::max_element(standings.begin(), standings.end(), byCount);  // the first of the best
    const auto atBest = std::count_if(standings.begin(), standings.end(), [&](const Standing& s) { return s.count == top.count; });
    // Counts of 4, 4 and 2 are a draw, whether or not the player is one of the two. With 4, 3 and
    // 2 the single leader wins, and the title names a rival or says "You win!".
    const std::string title = atBest > 1 ? "A draw!" : top.player ? "You win!" : top.name + " wins";
    showStandings(std::move(standings));
    // Paid as a completed level pays for the hit score.
    mi_MatchReward = std::max(0, gm ? gm->mi_DamageScore : 0);
    // The reward is the same for a win, a draw or a loss. A negative score or a missing
    // GameManager pays 0, so the match cannot take coins away.
    StaticVariables::AddTotalCoins(mi_MatchReward);
    engine::log::info("---- Match over: " + title + " (" + std::to_string(_iTargetDoneCount) + " / " +
                      std::to_string(_iTotalTargets) + "), paid " + std::to_string(mi_MatchReward));
    if (engine::Text* t = Text_ResultTitle.get()) t->text = title;
    if (engine::Text* t = Text_ResultReward.get()) t->text = std::string("+").append(std::to_string(mi_MatchReward));
    if (engine::GameObject* page = mg_ResultPage.get()) page->setActive(true);
}

// The rivals value counts list entries, including any whose object is gone, unlike rivals().
void AIMultiPlayerSetup::writeState(engine::StateWriter& w) const {
    w.set("mi_AICount", mi_AICount);
    w.set("_iTotalTargets", _iTotalTargets);
    w.set("_iTargetDoneCount", _iTargetDoneCount);
    w.set("mlist_Humans", static_cast<int>(mlist_Humans.size()));
    w.set("mlist_Boats", static_cast<int>(mlist_Boats.size()));
    w.set("rivals", static_cast<int>(mlist_AISharks.size()));
    w.set("mi_PlayerCount", mi_PlayerCount);
    w.set("mb_MatchOver", mb_MatchOver);
}

}  // namespace apex
