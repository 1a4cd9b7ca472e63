#pragma once
// The match object of a multiplayer level: spawns the AI rivals around the
// player's start, holds the people and boats still to be hunted, keeps the
// done / total tally on the HUD and, once every target is gone, shows who won.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/core/Engine.h"

namespace engine {
class Image;
class Text;
}

namespace apex {

class HumanBehaviorHandler;
class BoatHandler;
class AISharkControlls;

class AIMultiPlayerSetup : public engine::Component {
public:
    static AIMultiPlayerSetup* _instance;

    std::vector<engine::ObjectRef> mlist_AISharks;
    int mi_AICount = 4;
    engine::ObjectRef _pos;
    engine::ObjectRef mt_PlayerPos;
    std::vector<engine::Ref<HumanBehaviorHandler>> mlist_Humans;
    std::vector<engine::Ref<BoatHandler>> mlist_Boats;
    int _iTotalTargets = 0;
    int _iTargetDoneCount = 0;
    std::string _opponentShark;

    // People and boats of the match the player's shark took itself.
    int mi_PlayerCount = 0;
    bool mb_MatchOver = false;
    int mi_MatchReward = 0;
    // The result page and its standings, a row per shark (set by the scene).
    struct ResultRow {
        engine::ObjectRef row;
        engine::Ref<engine::Image> bar;
        engine::Ref<engine::Text> rank, name, count;
        engine::ObjectRef cup;  // shown on the leaders' rows
    };
    engine::ObjectRef mg_ResultPage;
    engine::Ref<engine::Text> Text_ResultTitle;
    std::vector<ResultRow> mlist_ResultRows;
    glm::vec4 PlayerRowColor{1.f}, RivalRowColor{1.f};  // the rows' bars (the game's palette)
    engine::Ref<engine::Text> Text_ResultReward;

    void Set_MultiplayerProperties();
    // Replaces the spawned rivals with `count` new ones (tests, benchmarks).
    void respawnRivals(int count);
    void Set_TotalTargets();
    void Check_LCMultiplayer();
    // A person of the match died (its first death only).
    void CountPerson();
    // Drops the people and boats whose objects are gone; true when none is left.
    bool pruneTargets();
    std::vector<AISharkControlls*> rivals() const;
    struct Standing {
        std::string name;
        int count = 0;
        bool player = false;
    };
    // Fills the result page's rows from the sharks' counts.
    void showStandings(std::vector<Standing> standings);

    void onCreate() override;
    void onRemoved() override;
    void onFirstFrame() override;
    void onFrame() override;
    const char* stateName() const override { return "AIMultiPlayerSetup"; }
    void writeState(engine::StateWriter& w) const override;
};

}  // namespace apex
