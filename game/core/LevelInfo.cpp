#include "game/core/LevelInfo.h"

#include "game/core/GameManager.h"
#include "game/core/InGameUIHandler.h"
#include "platform/core/Log.h"
#include "platform/core/StateWriter.h"

namespace apex {

const char* targetKindName(TargetKind k) {
    switch (k) {
        case TargetKind::Boats: return "boats";
        case TargetKind::Hunters: return "hunters";
        case TargetKind::People: return "people";
        case TargetKind::Scuba: return "divers";
        case TargetKind::Stars: return "stars";
        case TargetKind::Fish: return "fish";
    }
    return "unknown";
}

void LevelInfo::onCreate() { bind("Check_LC", &LevelInfo::Check_LC); }

void LevelInfo::StartUp() {
    _iTargetDoneCount = 0;
    auto collect = [](const engine::ObjectRef& group, std::vector<engine::ObjectRef>& list) {
        list.clear();
        if (engine::GameObject* g = group.get())
            for (engine::GameObject* child : g->children()) list.emplace_back(child);
    };
    collect(mg_HumansObj, mlist_Humans);
    collect(mg_HunterObj, mlist_Hunters);
    collect(mg_ScubaObj, mlist_Scubas);
    collect(mg_BoatsObj, mlist_Boats);
    collect(mg_StarsObj, mlist_Stars);
    mi_PeopleCount = static_cast<int>(mlist_Humans.size());
    mi_HuntersCount = static_cast<int>(mlist_Hunters.size());
    mi_ScubaCount = static_cast<int>(mlist_Scubas.size());
    mi_BoatsCount = static_cast<int>(mlist_Boats.size());
    mi_StarsCount = static_cast<int>(mlist_Stars.size());
    _iTotatlTargets = mi_StarsCount + mi_PeopleCount + mi_HuntersCount + mi_BoatsCount + mi_ScubaCount + mi_FishCount;
    if (InGameUIHandler* ui = InGameUIHandler::_instance) {
        ui->Set_LevelTargets();
        ui->UpdateTargetText();
    }
}

void LevelInfo::Check_LC() {
    if (mi_PeopleCount > 0 || mi_StarsCount > 0 || mi_HuntersCount > 0 || mi_BoatsCount > 0 || mi_ScubaCount > 0 ||
        mi_FishCount > 0)
        return;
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

int& LevelInfo::remainingRef(TargetKind kind) {
    switch (kind) {
        case TargetKind::Boats: return mi_BoatsCount;
        case TargetKind::Hunters: return mi_HuntersCount;
        case TargetKind::People: return mi_PeopleCount;
        case TargetKind::Scuba: return mi_ScubaCount;
        case TargetKind::Stars: return mi_StarsCount;
        case TargetKind::Fish: break;
    }
    return mi_FishCount;
}

int& LevelInfo::destroyedRef(TargetKind kind) {
    switch (kind) {
        case TargetKind::Boats: return mi_CurrentBoats;
        case TargetKind::Hunters: return mi_CurrentHunters;
        case TargetKind::People: return mi_CurrentPeoples;
        case TargetKind::Scuba: return mi_CurrentScubas;
        case TargetKind::Stars: return mi_CurrentStars;
        case TargetKind::Fish: break;
    }
    return mi_CurrentFish;
}

int LevelInfo::remaining(TargetKind kind) const { return const_cast<LevelInfo*>(this)->remainingRef(kind); }
int LevelInfo::destroyed(TargetKind kind) const { return const_cast<LevelInfo*>(this)->destroyedRef(kind); }

bool LevelInfo::CountKill(TargetKind kind, float checkDelay) {
    int& left = remainingRef(kind);
    if (left <= 0) return false;
    --left;
    ++destroyedRef(kind);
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
