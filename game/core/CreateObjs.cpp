/*
 * Creates one target at the spawner's place and attaches it to the level or, in a match, to the
 * multiplayer object. onFirstFrame picks the template by type, then sets the parent, enters people
 * and boats in the match lists, passes on a starting behaviour and asks for a recount. That order
 * matters, since the later steps work on the object made and the recount follows the list entries.
 */
#include "game/core/CreateObjs.h"

#include "game/core/GameManager.h"
#include "game/core/StaticVariables.h"
#include "game/multiplayer/AIMultiPlayerSetup.h"
#include "game/targets/BoatHandler.h"
#include "game/targets/HumanBehaviorHandler.h"
#include "platform/core/Log.h"

namespace apex {

engine::GameObject* CreateObjs::levelRoot() const {
    GameManager* gm = GameManager::_instance;
    if (LevelInfo* level = gm ? gm->scr_LevelInfo.get() : nullptr) return &level->gameObject();
    // Played outside a session controller (a test scene): the level above the spawner.
    if (auto* level = gameObject().getComponentInParent<LevelInfo>()) return &level->gameObject();
    return nullptr;
}

void CreateObjs::onFirstFrame() {
    engine::Engine& e = engine();
    engine::Random& rnd = e.random();
    const glm::vec3 pos = transform().position();
    const glm::quat rot = transform().rotation();
    const bool match = StaticVariables::m_GameMode == e_GameMode::Multiplayer;
    engine::GameObject* made = nullptr;
    switch (m_ObjectType) {
        case e_ObjectType::Hunters: made = e.instantiate("Hunter", pos); break;
        case e_ObjectType::Peoples:
            // Two draws choose a person: a first draw of 1 and a second of 7 give Char_Male_7.
            if (rnd.range(0, 2) == 1)
                _str = "Char_Male_" + std::to_string(rnd.range(1, 11));
            else
                _str = "Char_FeMale_" + std::to_string(rnd.range(1, 10));
            made = e.instantiate(_str, pos);
            _people = made;
            break;
        case e_ObjectType::Scuba: made = e.instantiate("ScubaDiver", pos, rot); break;
        case e_ObjectType::Boats:
            _str = "Boat_" + std::to_string(rnd.range(1, 3));
            made = e.instantiate(_str, pos, rot);
            break;
        case e_ObjectType::Stars: made = e.instantiate("Star", pos, rot); break;
        default: engine::log::error("---- Spawner " + gameObject().name() + " has an unknown object type"); return;
    }
    created = made;
    // A failed creation ends here, before any list entry or message.
    if (!made) return;
    // Hunters, stars and scuba divers go under the level root even in a match.
    const bool toMatch = match && (m_ObjectType == e_ObjectType::Peoples || m_ObjectType == e_ObjectType::Boats);
    GameManager* gm = GameManager::_instance;
    engine::GameObject* parent = toMatch && gm ? gm->scr_Multiplayer.get() : levelRoot();
    if (parent) made->setParent(parent, true);
    if (toMatch)
        if (AIMultiPlayerSetup* setup = AIMultiPlayerSetup::_instance) {
            if (auto* h = made->getComponent<HumanBehaviorHandler>()) setup->mlist_Humans.emplace_back(h);
            if (auto* b = made->getComponent<BoatHandler>()) setup->mlist_Boats.emplace_back(b);
        }
    // SwimIdle, Run and Dead send nothing, so the person keeps the state it was made with.
    if (m_ObjectType == e_ObjectType::Peoples &&
        (m_PeopleBehaviorState == e_PeopleBehaviorState::Idle || m_PeopleBehaviorState == e_PeopleBehaviorState::Swim ||
         m_PeopleBehaviorState == e_PeopleBehaviorState::Walk))
        // The person's behaviour takes its starting state by this message.
        made->sendMessage("SetBehaviorState", static_cast<int>(m_PeopleBehaviorState));
    // In a match the set-up recounts its targets; it listens for this on its object.
    if (match && gm)
        if (engine::GameObject* setup = gm->scr_Multiplayer.get()) setup->sendMessage("Set_TotalTargets");
}

}  // namespace apex
