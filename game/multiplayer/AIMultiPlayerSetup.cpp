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

void AIMultiPlayerSetup::Set_MultiplayerProperties() {
    engine::GameObject* start = mt_PlayerPos.get();
    const glm::vec3 at = start ? start->transform().position() : transform().position();
    const glm::quat rot = start ? start->transform().rotation() : transform().rotation();
    for (int i = 0; i < mi_AICount; ++i) {
        _opponentShark = "AIShark_" + std::to_string(1);
        const glm::vec3 pos = at + glm::vec3(0, 0, static_cast<float>(engine().random().range(-15, 15)));
        engine::log::info("-----Pos :::: " + vecText(pos));
        engine::GameObject* o = engine().instantiate(_opponentShark, pos, rot);
        if (!o) {
            engine::log::error("---- No rival template \"" + _opponentShark + "\": the match has no rivals");
            return;
        }
        o->setName("AIShark_" + std::to_string(i + 1));  // each rival apart in dumps
        mlist_AISharks.emplace_back(o);
    }
}

void AIMultiPlayerSetup::respawnRivals(int count) {
    for (const auto& o : mlist_AISharks)
        if (engine::GameObject* g = o.get()) engine().destroyNow(*g);
    mlist_AISharks.clear();
    mi_AICount = count;
    Set_MultiplayerProperties();
}

void AIMultiPlayerSetup::Set_TotalTargets() {
    _iTotalTargets = static_cast<int>(mlist_Humans.size() + mlist_Boats.size());
    if (InGameUIHandler* ui = InGameUIHandler::_instance) ui->UpdateTargetText_Multiplayer(_iTargetDoneCount, _iTotalTargets);
}

void AIMultiPlayerSetup::CountPerson() {
    _iTargetDoneCount += 1;
    if (InGameUIHandler* ui = InGameUIHandler::_instance) ui->UpdateTargetText_Multiplayer(_iTargetDoneCount, _iTotalTargets);
}

bool AIMultiPlayerSetup::pruneTargets() {
    std::erase_if(mlist_Humans, [](const auto& h) { return !h.get(); });
    std::erase_if(mlist_Boats, [](const auto& b) { return !b.get(); });
    return mlist_Humans.empty() && mlist_Boats.empty();
}

std::vector<AISharkControlls*> AIMultiPlayerSetup::rivals() const {
    std::vector<AISharkControlls*> out;
    for (const auto& o : mlist_AISharks)
        if (engine::GameObject* g = o.get())
            if (auto* r = g->getComponent<AISharkControlls>()) out.push_back(r);
    return out;
}

void AIMultiPlayerSetup::onFrame() {
    // Every target gone (eaten, sunk, consumed or taken away): the match is decided.
    if (mb_MatchOver || _iTotalTargets == 0) return;
    GameManager* gm = GameManager::_instance;
    if (gm && gm->m_GameState != e_Gamestate::GamePlay) return;
    if (pruneTargets()) Check_LCMultiplayer();
}

void AIMultiPlayerSetup::Check_LCMultiplayer() {
    if (!mlist_Humans.empty() || !mlist_Boats.empty() || mb_MatchOver) return;
    engine::log::info("---- MMMM Check here Who is Winner");
    mb_MatchOver = true;
    GameManager* gm = GameManager::_instance;
    if (gm) gm->m_GameState = e_Gamestate::LC;
    if (TimerHandler* timer = TimerHandler::_instance) timer->TimerCanRun = false;
    // The most targets wins; the player wins a tie only when no rival has more.
    std::string lines = "You  " + std::to_string(mi_PlayerCount);
    int best = mi_PlayerCount;
    std::string winner = "You";
    int atBest = 1;
    for (AISharkControlls* r : rivals()) {
        lines += "\n" + r->ms_SharkName + "  " + std::to_string(r->_iKilledCount);
        if (r->_iKilledCount > best) {
            best = r->_iKilledCount;
            winner = r->ms_SharkName;
            atBest = 1;
        } else if (r->_iKilledCount == best) {
            ++atBest;
        }
    }
    const std::string title = atBest > 1 ? "A draw!" : winner == "You" ? "You win!" : winner + " wins";
    // Paid as a completed level pays for the hit score.
    mi_MatchReward = std::max(0, gm ? gm->mi_DamageScore : 0);
    StaticVariables::AddTotalCoins(mi_MatchReward);
    engine::log::info("---- Match over: " + title + " (" + std::to_string(_iTargetDoneCount) + " / " +
                      std::to_string(_iTotalTargets) + "), paid " + std::to_string(mi_MatchReward));
    if (engine::Text* t = Text_ResultTitle.get()) t->text = title;
    if (engine::Text* t = Text_ResultLines.get()) t->text = lines;
    if (engine::Text* t = Text_ResultReward.get()) t->text = std::string("+").append(std::to_string(mi_MatchReward));
    if (engine::GameObject* page = mg_ResultPage.get()) page->setActive(true);
}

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
