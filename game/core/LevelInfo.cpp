#include "game/core/LevelInfo.h"

#include "game/core/StaticVariables.h"

#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"

namespace apex {

void LevelInfo::onCreate() { bind("Check_LC", &LevelInfo::Check_LC); }

void LevelInfo::StartUp() {
    _iTargetDoneCount = 0;
    // Every direct child of a kind's group counts as one target of the kind,
    // whatever it carries. Kinds without a group keep the count the scene gave.
    _iTotatlTargets = 0;
    for (const TargetKindRow& row : targetKinds()) {
        if (row.laidOutInGroup()) {
            auto& list = this->*row.list;
            list.clear();
            if (engine::GameObject* g = (this->*row.group).get())
                for (engine::GameObject* child : g->children()) list.emplace_back(child);
            this->*row.remaining = static_cast<int>(list.size());
        }
        _iTotatlTargets += this->*row.remaining;
    }
    if (InGameUIHandler* ui = InGameUIHandler::_instance) {
        ui->Set_LevelTargets();
        ui->UpdateTargetText();
    }
}

void LevelInfo::Check_LC() {
    // A match ends when its people and boats are gone, not by the level tally.
    if (StaticVariables::m_GameMode == e_GameMode::Multiplayer) return;
    for (const TargetKindRow& row : targetKinds())
        if (this->*row.remaining > 0) return;
    GameManager* gm = GameManager::_instance;
    // A check that comes due after the level was lost (a boat's delayed check)
    // must not turn the failure into a completion.
    if (gm && gm->m_GameState == e_Gamestate::LF) {
        engine::log::info("---- Level already failed: completion check ignored");
        return;
    }
    if (gm) gm->m_GameState = e_Gamestate::LC;
    InGameUIHandler* ui = InGameUIHandler::_instance;
    if (!ui) return;
    // The page opens once: a second check finds it due or open already.
    if (ui->outcomeShown() || ui->isInvoking("Call_LC")) return;
    ui->invoke("Call_LC", 2.f);
}

int LevelInfo::remaining(TargetKind kind) const { return this->*targetKind(kind).remaining; }
int LevelInfo::destroyed(TargetKind kind) const { return this->*targetKind(kind).destroyed; }

bool LevelInfo::CountKill(TargetKind kind, float checkDelay) {
    const TargetKindRow& row = targetKind(kind);
    int& left = this->*row.remaining;
    if (left <= 0) return false;
    --left;
    ++(this->*row.destroyed);
    ++_iTargetDoneCount;
    if (InGameUIHandler* ui = InGameUIHandler::_instance) ui->UpdateTargetText();
    if (checkDelay > 0)
        invoke("Check_LC", checkDelay);
    else
        Check_LC();
    return true;
}

bool LevelInfo::ReportKill(TargetKind kind, float checkDelay) {
    GameManager* gm = GameManager::_instance;
    LevelInfo* level = gm ? gm->scr_LevelInfo.get() : nullptr;
    if (!level) {
        engine::log::error(std::string("a kill of ") + targetKindName(kind) + " was reported with no level being played");
        return false;
    }
    return level->CountKill(kind, checkDelay);
}

namespace {
template <class Count>
std::string joined(Count count) {
    std::string s;
    for (int i = 0; i < kTargetKinds; ++i) {
        if (i) s += '_';
        s += std::to_string(count(static_cast<TargetKind>(i)));
    }
    return s;
}
}  // namespace

std::string LevelInfo::remainingString() const {
    return joined([this](TargetKind k) { return remaining(k); });
}

std::string LevelInfo::destroyedString() const {
    return joined([this](TargetKind k) { return destroyed(k); });
}

void LevelInfo::writeState(engine::StateWriter& w) const {
    w.set("level", gameObject().name());
    w.set("mf_LevelTime", mf_LevelTime);
    w.set("mi_PeopleCount", mi_PeopleCount);
    w.set("mi_StarsCount", mi_StarsCount);
    w.set("mi_HuntersCount", mi_HuntersCount);
    w.set("mi_ScubaCount", mi_ScubaCount);
    w.set("mi_BoatsCount", mi_BoatsCount);
    w.set("mi_FishCount", mi_FishCount);
    w.set("mi_CurrentHunters", mi_CurrentHunters);
    w.set("mi_CurrentPeoples", mi_CurrentPeoples);
    w.set("mi_CurrentStars", mi_CurrentStars);
    w.set("mi_CurrentScubas", mi_CurrentScubas);
    w.set("mi_CurrentBoats", mi_CurrentBoats);
    w.set("mi_CurrentFish", mi_CurrentFish);
    w.set("_iTargetDoneCount", _iTargetDoneCount);
    w.set("_iTotatlTargets", _iTotatlTargets);
}

}  // namespace apex
