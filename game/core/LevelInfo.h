#pragma once
// One level of a gameplay scene: its time limit, the groups holding its
// targets, and the tally of targets remaining and destroyed per kind. The
// tally alone decides completion.
#include <array>
#include <string>
#include <vector>

#include "game/core/TargetKinds.h"
#include "platform/core/Engine.h"

namespace engine {
class StateWriter;
}

namespace apex {

class LevelInfo : public engine::Component {
public:
    float mf_LevelTime = 60;  // timer-attack limit, seconds
    engine::ObjectRef mg_HumansObj;
    engine::ObjectRef mg_HunterObj;
    engine::ObjectRef mg_StarsObj;
    engine::ObjectRef mg_ScubaObj;
    engine::ObjectRef mg_BoatsObj;
    // The direct children of each group, found at start. Every child counts as
    // one target whatever it carries; the target behaviours sit on them.
    std::vector<engine::ObjectRef> mlist_Humans;
    std::vector<engine::ObjectRef> mlist_Hunters;
    std::vector<engine::ObjectRef> mlist_Scubas;
    std::vector<engine::ObjectRef> mlist_Boats;
    std::vector<engine::ObjectRef> mlist_Stars;
    // Remaining.
    int mi_PeopleCount = 0;
    int mi_StarsCount = 0;
    int mi_HuntersCount = 0;
    int mi_ScubaCount = 0;
    int mi_BoatsCount = 0;
    int mi_FishCount = 0;  // set by the scene: fish are not counted at start
    // Destroyed.
    int mi_CurrentHunters = 0;
    int mi_CurrentPeoples = 0;
    int mi_CurrentStars = 0;
    int mi_CurrentScubas = 0;
    int mi_CurrentBoats = 0;
    int mi_CurrentFish = 0;
    int _iTargetDoneCount = 0;
    int _iTotatlTargets = 0;

    // Nothing left: the state becomes LC now and the level-complete page opens 2 s later.
    void Check_LC();

    // The one way a kill is counted. Only while some of the kind remain:
    // remaining - 1, destroyed + 1, the grand count + 1, the HUD redrawn, then
    // the completion check (at once, or checkDelay seconds later). Returns
    // false, changing nothing and checking nothing, when none remained.
    bool CountKill(TargetKind kind, float checkDelay = 0);
    // CountKill on the level being played; false (with a log line) when there is none.
    static bool ReportKill(TargetKind kind, float checkDelay = 0);

    int remaining(TargetKind kind) const;
    int destroyed(TargetKind kind) const;
    // Six numbers joined by "_" in kind order: the counts now remaining, and destroyed.
    std::string remainingString() const;
    std::string destroyedString() const;

    // Start-up: the lists and counts from the groups, then the HUD's rows.
    void StartUp();

    const char* stateName() const override { return "LevelInfo"; }
    void writeState(engine::StateWriter& w) const override;
    void onCreate() override;
    void onFirstFrame() override { StartUp(); }
};

}  // namespace apex
